// The lists that serve the links of source pins: TQnSinkPinEntryList, the owning list of a source's
// connection records, and TQnSinkPinList with its two kinds, the sinks of the same component that
// a source's value (function sources) or data type (data type sources) follows. Adding a sink to
// either kind also records the source in the sink, so both sides can be cleaned up. A component
// writer fills the two kinds through a source's FunctionSources() and DataTypeSources(); the
// records and their list are the framework's own, public because the source pin holds them.
#pragma once

#include "pins/core/QnCompactVector.h"
#include "pins/core/QnNotifyOperation.h"

#include "host/system/Lists.h"

#include <atomic>
#include <memory>
#include <vector>

class TQnBasicPin;
class TQnSinkPin;
class TQnSourcePin;

// One connection record of a source pin. The delivery tables of the source share it, so it is
// counted: the source's list holds one reference and every table that serves it one more.
struct TQnPinEntry {
  friend class TQnSinkPinEntryList;

private:
  // First, a cache line away from Unlinked: the count changes as the tables of a source are built
  // and freed on a linking thread, while deliveries on other threads read Unlinked.
  std::atomic<int32_t> FRefs{1};
  // Where the record lies in its list's slots; -1 once out of the list.
  int32_t FSlot = -1;

public:
  // The pin that receives the deliveries: the sink, or the input pin of a converter before it.
  TQnBasicPin* ConnectionPin = nullptr;
  // The sink pin the link was made with; changed only through the list (SetRealPin), which
  // finds records by it.
  TQnBasicPin* RealPin = nullptr;
  // Another sink of the same source to be served before this one, or null; changed only through
  // the list (SetNotifyAfterPin), which finds records by it.
  TQnBasicPin* NotifyAfterPin = nullptr;
  QnHost::TGUID ConnectedID;
  TQnSubmit SubmitFunction;
  // Ordering weight: sinks whose data keeps changing drift towards the end. Deliveries on
  // several threads change it without a lock; it only steers the order.
  std::atomic<int32_t> ModificationLevel{0};
  // Set when the link is dropped: deliveries still serving an older table skip the record.
  std::atomic<bool> Unlinked{false};

  // One more holder, and one fewer: the record goes with its last holder.
  void AddRef() { FRefs.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last frees the record.
  void Release() {
    if (FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};
// A connection record passed by address.
using PQnPinEntry = TQnPinEntry*;

// The records of one source pin (or placeholder), in delivery order; holds a reference to each.
// A record is found by its sink, and the records naming a pin as their after-pin are found, in
// O(1) on average, so that freeing one of many sinks costs no walk over the others: a list of
// more than a few records keeps a hash index of both, and there a removed record leaves a hole
// that the next access by position closes, so that removing many records costs no shifting per
// removal.
// No lock of its own: it lives inside a pin and is used under that pin's sections.
class TQnSinkPinEntryList {
public:
  TQnSinkPinEntryList();
  ~TQnSinkPinEntryList();
  TQnSinkPinEntryList(const TQnSinkPinEntryList&) = delete;
  TQnSinkPinEntryList& operator=(const TQnSinkPinEntryList&) = delete;

  // The number of records, and the record at Index (EListError out of bounds).
  int Count() const;
  PQnPinEntry operator[](int Index) const;

  // A new record at the end for the sink ARealPin served after ANotifyAfterPin; the caller fills
  // the other fields.
  PQnPinEntry Add(TQnBasicPin* ARealPin, TQnBasicPin* ANotifyAfterPin = nullptr);
  // Takes a record of this list out and marks it unlinked; null does nothing.
  void Remove(PQnPinEntry Item);
  // Remove for the record at Index.
  void Delete(int Index);
  // Removes every record.
  void Clear();
  // Appends a copy of every record of AList, in order.
  void CopyFromList(const TQnSinkPinEntryList& AList);
  // The first record whose RealPin is APin, or null.
  PQnPinEntry GetItemByPin(const TQnBasicPin* APin) const;
  // The index of that record, or -1.
  int IndexOfPin(const TQnBasicPin* APin) const;
  // Gives a record of this list another sink, or another after-pin.
  void SetRealPin(PQnPinEntry Item, TQnBasicPin* APin);
  void SetNotifyAfterPin(PQnPinEntry Item, TQnBasicPin* APin);
  // Every record whose NotifyAfterPin is APin (none for null), in no particular order.
  std::vector<PQnPinEntry> RecordsAfter(const TQnBasicPin* APin) const;

  // Moves the record at From to To; the records in between move one place.
  void Move(int From, int To);
  // Orders the records by ascending ModificationLevel; records of equal level keep their order.
  // Answers whether any record moved.
  bool SortByModificationLevel();

private:
  struct TIndexes;
  // The index of the first record Matches takes, looking from both ends at once; -1 when none.
  template <class TMatches> int FindFromBothEnds(TMatches&& Matches) const;
  // Closes the holes, so that slots are positions again.
  void Compact() const;
  void Index(PQnPinEntry Item);
  void Unindex(PQnPinEntry Item);

  // The records in order; in an indexed list removed ones leave null holes until the next
  // Compact.
  mutable TQnCompactVector<PQnPinEntry> FItems;
  // Made once the list holds more than a few records; it counts the holes too.
  std::unique_ptr<TIndexes> FIndexes;
};

// Sinks of the owner source's component that the source follows; the same pin may occur more
// than once. Every access takes the owner's sections.
class TQnSinkPinList : public QnHost::TObject {
  QN_CLASS(TQnSinkPinList)
public:
  // The list of the source AOwner.
  explicit TQnSinkPinList(TQnSourcePin* AOwner) : FOwner(AOwner) {}

  // The number of entries, and the sink at Index (EListError out of bounds).
  int Count() const;
  TQnSinkPin* operator[](int Index) const;
  // Whether the pin is a member.
  bool Contains(const TQnSinkPin* APin) const;
  // Appends the sink (also when it is a member already); null is ignored.
  void Add(TQnSinkPin* APin);
  // Takes the first occurrence out.
  virtual void Remove(TQnSinkPin* APin);

protected:
  QnHost::TList<TQnSinkPin*> FList; // guarded by FOwner->Lock()
  // The source pin whose sinks these are.
  TQnSourcePin* FOwner;
};
QN_DEFINE_CLASS(TQnSinkPinList, QnHost::TObject);

// The sinks the source's value is computed from: a sink refuses to link a source that depends
// on it, which is how loops are found when links are made.
class TQnFunctionSinkPinList : public TQnSinkPinList {
  QN_CLASS(TQnFunctionSinkPinList)
public:
  using TQnSinkPinList::TQnSinkPinList;
  // Appends the sink and records the source as its function dependant; null is ignored.
  void Add(TQnSinkPin* APin);
  // Takes the first occurrence out and drops the record in the sink.
  void Remove(TQnSinkPin* APin) override;
};
QN_DEFINE_CLASS(TQnFunctionSinkPinList, TQnSinkPinList);

// The sinks whose data types limit the source's data types.
class TQnDataTypeSinkPinList : public TQnSinkPinList {
  QN_CLASS(TQnDataTypeSinkPinList)
public:
  using TQnSinkPinList::TQnSinkPinList;
  // Appends the sink and records the source as its data type dependant (null is ignored);
  // ShareLock is accepted and not acted upon.
  void Add(TQnSinkPin* APin, bool ShareLock = false);
  // Takes the first occurrence out and drops the record in the sink.
  void Remove(TQnSinkPin* APin) override;
};
QN_DEFINE_CLASS(TQnDataTypeSinkPinList, TQnSinkPinList);
