#include "pins/persist/QnLoadReport.h"

#include "pins/links/QnBasicPin.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnStoredLinks.h"

#include "host/classes/Reader.h"
#include "host/system/Startup.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

using namespace QnHost;

namespace {

struct TRecord {
  uint64_t Serial;  // the record's own number
  uint64_t Read;    // the read that noted it, so that a failed read takes its records back
  TQnBasicPin* Pin; // compared only, never followed: the pin may be gone
  TQnStoredLinkIssue Issue;
};

std::mutex ReportSection;
std::vector<TRecord>& Records() {
  static std::vector<TRecord> List;
  return List;
}
// The size after the last pruning: pruning runs again once the list has doubled, so that noting
// stays linear in the number of links read.
std::size_t PrunedSize = 0;
uint64_t LastSerial = 0;
std::atomic<bool> StartupWarnings{true};

// Whether a waiting link still waits: a placeholder of the stored name is still there and still
// holds the link (a notify-after placeholder holds no link; its being there is enough).
bool StillWaits(const TRecord& Record) {
  TQnBasicPinList* Placeholders = QnPlaceholderList();
  TQnBasicPin* Found =
      Placeholders ? Placeholders->GetByIdentName(nullptr, Record.Issue.StoredName) : nullptr;
  return Found && (Record.Issue.AfterPin || Found->IsConnectedTo(Record.Pin));
}

// A placeholder hands its links to the pin of its name when that pin loads (or to a placeholder
// of the other direction that a pin-list entry puts in its place), and the pins may refuse the
// link then. Such a link is refused (with the reason the two pins give now) when the noted pin is
// still the one of its name and the pin now of the stored name is not linked to it.
bool RefusedAtHandOver(TRecord& Record) {
  TQnInternalPinList* Registry = QnPinRegistry();
  if (Record.Issue.AfterPin || !Registry) return false;
  if (Registry->GetByDisplayName(nullptr, Record.Issue.PinName) != Record.Pin) return false;
  TQnBasicPin* Named = Registry->GetByIdentName(nullptr, Record.Issue.StoredName);
  if (!Named || Record.Pin->IsConnectedTo(Named)) return false;
  Record.Issue.Reason = QnLinkRefusal(Record.Pin, Named);
  Record.Issue.Refused = static_cast<bool>(Record.Issue.Reason);
  return Record.Issue.Refused;
}

// What tells one refusal from another: where it was read, the two pins and the reason.
std::string RefusalKey(const TQnStoredLinkIssue& Issue) {
  return Issue.Place() + '\n' + Issue.PinName + '\n' + Issue.Property + '\n' + Issue.StoredName +
         (Issue.AfterPin ? "\nafter\n" : "\n") + Issue.Reason.Text;
}

// Drops the waiting records whose placeholder was resolved and marks those refused at hand-over.
// The pins are asked without ReportSection, which a reader takes while it holds a pin's section.
void Prune() {
  std::vector<TRecord> Settled;
  {
    std::lock_guard Guard(ReportSection);
    for (const TRecord& R : Records())
      if (!R.Issue.Refused) Settled.push_back(R);
  }
  std::erase_if(Settled, [](TRecord& R) { return StillWaits(R); });
  // Settled now holds the records that no longer wait: refused at hand-over, or gone.
  for (TRecord& R : Settled)
    RefusedAtHandOver(R);
  // Both lists are in the order of the serial numbers: one walk matches them.
  std::lock_guard Guard(ReportSection);
  auto Next = Settled.begin();
  for (TRecord& Kept : Records()) {
    while (Next != Settled.end() && Next->Serial < Kept.Serial)
      ++Next;
    if (Next != Settled.end() && Next->Serial == Kept.Serial) Kept.Issue = Next->Issue;
  }
  // What neither waits nor was refused is gone, and so is a refusal noted before: a form read
  // again (a dialog opened each time it is shown) reports the same refusal once.
  std::unordered_set<std::string> RefusalsKept;
  std::erase_if(Records(), [&](const TRecord& Kept) {
    if (Kept.Issue.Refused) return !RefusalsKept.insert(RefusalKey(Kept.Issue)).second;
    return std::binary_search(Settled.begin(), Settled.end(), Kept,
                              [](const TRecord& A, const TRecord& B) {
                                return A.Serial < B.Serial;
                              });
  });
  PrunedSize = Records().size();
}

// One read of a form: its number, and the part that takes its records back when it fails.
class TReportedRead : public TReadUndoPart {
public:
  static uint64_t NumberOf(TReader* Reader) {
    if (Current && Current->FReader == Reader) return Current->FNumber;
    auto Part = std::make_unique<TReportedRead>(Reader);
    Current = Part.get();
    Reader->AddUndoPart(std::move(Part));
    return Current->FNumber;
  }

  explicit TReportedRead(TReader* Reader) : FReader(Reader), FNumber(++LastNumber) {}
  ~TReportedRead() override {
    if (Current == this) Current = nullptr;
  }
  void Undo() noexcept override {
    std::lock_guard Guard(ReportSection);
    std::erase_if(Records(), [this](const TRecord& R) { return R.Read == FNumber; });
    PrunedSize = std::min(PrunedSize, Records().size());
  }

private:
  static inline thread_local TReportedRead* Current = nullptr;
  static inline std::atomic<uint64_t> LastNumber{0};
  TReader* FReader;
  uint64_t FNumber;
};

void WarnWaitingLinks() {
  if (!StartupWarnings.load(std::memory_order_relaxed)) return;
  for (const TQnStoredLinkIssue& Issue : QnLoadReport())
    if (!Issue.Refused) std::cerr << Issue.Place() << ": warning: " << Issue.Message() << '\n';
}

} // namespace

std::string TQnStoredLinkIssue::Place() const {
  return Form + ":" + std::to_string(Line) + ":" + std::to_string(Column);
}

std::string TQnStoredLinkIssue::Message() const {
  const std::string Link = "the stored link of " + PinName + " (" + Property + ")";
  if (Refused) return Link + " to " + StoredName + " is refused: " + Reason.Text;
  return Link + " waits for " + (AfterPin ? "its notify-after pin " : "") + StoredName +
         ": no loaded form has a pin of that name; check the name, or load the form that holds "
         "the pin";
}

std::vector<TQnStoredLinkIssue> QnLoadReport() {
  Prune();
  std::lock_guard Guard(ReportSection);
  std::vector<TQnStoredLinkIssue> Issues;
  for (const TRecord& Record : Records())
    Issues.push_back(Record.Issue);
  return Issues;
}

void QnSetStartupWarnings(bool On) {
  StartupWarnings.store(On, std::memory_order_relaxed);
}

void QnNoteStoredLink(TReader* Reader, TQnBasicPin* APin, const char* Property,
                      const TQnStoredPinRef& Ref, TQnBasicPin* Other, TQnBasicPin* After,
                      bool Linked) {
  if (!Other) return;
  auto Issue = [&](TQnBasicPin* Named) {
    TQnStoredLinkIssue I;
    I.Form = Reader->SourceName().empty() ? APin->GetRootName() : Reader->SourceName();
    I.Line = Ref.Line;
    I.Column = Ref.Column;
    I.PinName = APin->GetFullName(true);
    I.Property = Property;
    I.StoredName = Named->GetFullIdentName(true);
    return I;
  };
  std::vector<TQnStoredLinkIssue> Noted;
  if (!Linked) {
    Noted.push_back(Issue(Other));
    Noted.back().Refused = true;
    Noted.back().Reason = QnLinkRefusal(APin, Other, After);
    if (!Noted.back().Reason)
      Noted.back().Reason = {lrRefused, "the connect of " + APin->GetFullName(true) +
                                            " did not make the link"};
  } else {
    if (!Other->GetIsRealPin()) Noted.push_back(Issue(Other));
    if (After && !After->GetIsRealPin()) {
      Noted.push_back(Issue(After));
      Noted.back().AfterPin = true;
    }
  }
  if (Noted.empty()) return;
  const uint64_t Read = TReportedRead::NumberOf(Reader);
  static std::once_flag Registered;
  std::call_once(Registered, [] { AddStartupEndHandler(WarnWaitingLinks); });
  bool Grown;
  {
    std::lock_guard Guard(ReportSection);
    for (TQnStoredLinkIssue& I : Noted)
      Records().push_back({++LastSerial, Read, APin, std::move(I)});
    Grown = Records().size() > 2 * PrunedSize + 64;
  }
  if (Grown) Prune();
}
