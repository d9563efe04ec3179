#include "pins/persist/internal/QnLoadSession.h"

#include "pins/core/QnCriticalSection.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/lists/QnPinList.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnUnloadedPin.h"
#include "pins/state/QnStateDispatcher.h"

#include "host/classes/Writer.h"
#include "host/system/Exceptions.h"

#include <algorithm>
#include <memory>

using namespace QnHost;

namespace {
thread_local TQnLoadSession* GInnermost = nullptr;

bool IsListed(TQnBasicPinList* (*List)(), const TQnBasicPin* APin) {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  TQnBasicPinList* Pins = List();
  return Pins && Pins->Contains(APin);
}

TQnBasicPinList* Registry() {
  return QnPinRegistry();
}
} // namespace

void TQnLoadSession::Enter(TReader* Reader, TQnBasicPin* AReadingPin) {
  if (!Reader || !Reader->Root()) return;
  TQnLoadSession* Session = GInnermost;
  while (Session && Session->FReader != Reader)
    Session = Session->FOuter;
  if (!Session) {
    auto Made = std::make_unique<TQnLoadSession>(Reader, GInnermost);
    Session = Made.get();
    Reader->AddUndoPart(std::move(Made));
  }
  if (AReadingPin && !Session->FRestoring) Session->Note(AReadingPin);
}

TQnLoadSession* TQnLoadSession::Active() {
  return GInnermost && !GInnermost->FRestoring ? GInnermost : nullptr;
}

void TQnLoadSession::Touch(TQnBasicPin* APin) {
  if (TQnLoadSession* Session = Active()) Session->Note(APin);
}

void TQnLoadSession::TouchLink(TQnStateDispatcher* ALink) {
  if (TQnLoadSession* Session = Active()) Session->NoteLink(ALink);
}

void TQnLoadSession::PlaceholderMade(TQnUnloadedPin* APlaceholder) {
  if (TQnLoadSession* Session = Active()) Session->FPlaceholders.push_back(APlaceholder);
}

void TQnLoadSession::ListEntryMade(TQnPinList* AList, TQnUnloadedPin* APlaceholder) {
  if (TQnLoadSession* Session = Active(); Session && !Session->MadeByRead(AList->Owner()))
    Session->FListEntries.push_back({AList, APlaceholder});
}

void TQnLoadSession::PlaceholderLinkMoved(TQnUnloadedPin* AHolder, TQnUnloadedPin* AResolved) {
  TQnLoadSession* Session = Active();
  if (!Session || std::find(Session->FPlaceholders.begin(), Session->FPlaceholders.end(),
                            AHolder) != Session->FPlaceholders.end())
    return;
  TMovedLink Moved{AHolder,
                   AResolved->Root(),
                   AResolved->GetPinType(),
                   AResolved->GetFullIdentName(true),
                   AResolved->GetFullName(true),
                   AResolved->CreatedFrom(),
                   {}};
  for (const auto& [Linked, After] : AHolder->RecordedLinks())
    if (Linked == AResolved && After) Moved.AfterName = After->GetFullIdentName(true);
  Session->FMovedLinks.push_back(std::move(Moved));
}

TQnLoadSession::TQnLoadSession(TReader* AReader, TQnLoadSession* AOuter)
    : FReader(AReader), FRoot(AReader->Root()), FOuter(AOuter) {
  GInnermost = this;
}

TQnLoadSession::~TQnLoadSession() {
  TQnLoadSession** Link = &GInnermost;
  while (*Link && *Link != this)
    Link = &(*Link)->FOuter;
  if (*Link) *Link = FOuter;
}

// Components the read made carry the loading flag until their Loaded has run; the root that is
// read into carries it too but was there before.
bool TQnLoadSession::MadeByRead(TComponent* AComponent) const {
  for (TComponent* C = AComponent; C && C != FRoot; C = C->Owner())
    if (C->IsLoading()) return true;
  return false;
}

// Placeholders are never noted (those the read made are freed), and neither are pins without an
// owner or the pins of format converters, which no stored link names.
bool TQnLoadSession::MadeByRead(TQnBasicPin* APin) const {
  TComponent* Owner = APin->GetOwner();
  return !Owner || IsUnloadedPin(APin) || ObjectAs<TQnFormatConverter>(Owner) || MadeByRead(Owner);
}

void TQnLoadSession::Note(TQnBasicPin* APin) {
  if (!APin || MadeByRead(APin)) return;
  if (FNotedPins.count(APin)) return;
  // The pin's connection properties as it would write them; a writer that writes no root keeps
  // the state links' saved-form record as it is. A link that no stored form can hold (to a pin
  // without a path) cannot be put back, and does not keep the read from going on.
  struct TRecorder : TFiler {
    std::vector<TStoredProperty> Properties;
    void DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData,
                        bool HasData) override {
      if (!HasData || !WriteData) return;
      TWriter Writer;
      try {
        WriteData(&Writer);
      } catch (const EWriteError&) {
        return;
      }
      Properties.push_back({Name, Writer.Text()});
    }
  } Recorder;
  APin->DefineProperties(&Recorder);
  std::string LoadFormName;
  {
    auto Section = APin->ReadSection();
    LoadFormName = APin->FLoadFormName.Str();
  }
  FNotedPins.insert(APin);
  FPins.push_back({APin, std::move(LoadFormName), std::move(Recorder.Properties)});
  NoteLink(APin->GetConnectedDispatcher(0));
  // A sink linked again takes a new place among its source's sinks.
  if (auto* Sink = ObjectAs<TQnSinkPin>(APin)) Note(Sink->GetSourcePin());
}

// Members of a link that a pin of the read joins or leaves lose their link when it dissolves.
void TQnLoadSession::NoteLink(TQnStateDispatcher* ALink) {
  if (!ALink || !FNotedLinks.insert(ALink).second) return;
  for (int I = 0; I < ALink->GetPinCount(); ++I)
    Note(ALink->GetPin(I));
}

void TQnLoadSession::Undo() noexcept {
  FRestoring = true;
  try {
    FreeMadePlaceholders();
  } catch (...) {
  }
  // Which noted pins are alive is settled before anything new is made, so that no pin made here
  // is taken for one that went.
  std::vector<const TPinLinks*> Alive;
  for (const TPinLinks& Noted : FPins)
    if (IsListed(Registry, Noted.Pin)) Alive.push_back(&Noted);
  // Every noted pin is linked afresh from what it stored: links the read made between pins it did
  // not make go, and sources get their sinks back in their stored order, before their sinks are
  // read (which finds the links in place).
  for (const TPinLinks* Noted : Alive)
    try {
      Noted->Pin->Disconnect();
    } catch (...) {
    }
  for (bool Sources : {true, false})
    for (const TPinLinks* Noted : Alive)
      if (StoresSinks(*Noted) == Sources) try {
          RestoreLinks(*Noted);
        } catch (...) {
        }
  try {
    RelinkMovedLinks();
  } catch (...) {
  }
}

void TQnLoadSession::RelinkMovedLinks() {
  for (const TMovedLink& Moved : FMovedLinks) {
    if (!IsListed(QnPlaceholderList, Moved.Holder)) continue;
    TQnBasicPin* Other = FindOrMakePin(Moved.Root, Moved.Type, Moved.IdentName, Moved.DisplayName,
                                       Moved.CreatedFrom);
    TQnBasicPin* After = Moved.AfterName.empty()
                             ? nullptr
                             : FindOrMakePin(Moved.Root, ptSink, Moved.AfterName, Moved.AfterName,
                                             Moved.CreatedFrom);
    Moved.Holder->ConnectAfter(Other, After);
  }
}

void TQnLoadSession::FreeMadePlaceholders() {
  for (const TListEntry& Entry : FListEntries)
    if (IsListed(QnPlaceholderList, Entry.Placeholder)) Entry.List->Remove(Entry.Placeholder);
  for (TQnUnloadedPin* Placeholder : FPlaceholders)
    if (IsListed(QnPlaceholderList, Placeholder)) Free(Placeholder);
}

bool TQnLoadSession::StoresSinks(const TPinLinks& Links) {
  return std::any_of(Links.Properties.begin(), Links.Properties.end(),
                     [](const TStoredProperty& Stored) { return Stored.Name == "SinkPins"; });
}

// Reads each noted property back into the pin.
void TQnLoadSession::RestoreLinks(const TPinLinks& Links) {
  struct TRestorer : TFiler {
    const std::vector<TStoredProperty>* Properties;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) override {
      for (const TStoredProperty& Stored : *Properties)
        if (Stored.Name == Name && ReadData) {
          TReader Reader(Stored.Value);
          ReadData(&Reader);
        }
    }
  } Restorer;
  Restorer.Properties = &Links.Properties;
  Links.Pin->DefineProperties(&Restorer);
  auto Section = Links.Pin->WriteSection();
  Links.Pin->FLoadFormName = Links.LoadFormName;
}
