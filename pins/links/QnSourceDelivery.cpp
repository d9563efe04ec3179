// The delivery path of source pins: Notify to every sink, the new-link delivery, and the order of
// the sinks after each delivery. This is the hot path of every program on the framework. A
// delivery holds the source's current table through its frame (plain stores) and calls each
// receiver with no section of the source held; it allocates nothing, executes no locked
// instruction, and takes the source's write section only when the records changed since the
// table was built or a sink's reply changed the order.
#include "pins/core/QnException.h"
#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnDeliveryTrace.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnFanOutTable.h"
#include "pins/links/internal/QnTraceDelivery.h"

#include <optional>

using namespace QnHost;

namespace {

// Levels only grow while below this, so they never exceed it by more than one step.
constexpr int32_t MaxModificationLevel = 10000;
constexpr int32_t ChangedDataStep = 4;

// The owner's lock is let go for the calls when this thread holds it, so that a receiver can
// take its own locks; one load when it does not.
class TOwnerLockRelease {
public:
  explicit TOwnerLockRelease(TQnLock* AOwnerLock) {
    if (AOwnerLock && AOwnerLock->OwningThread() == QnCurrentThreadId()) Release(AOwnerLock);
  }

private:
  [[gnu::noinline]] void Release(TQnLock* AOwnerLock) { FReleased.emplace(AOwnerLock); }

  std::optional<TQnUnlockAllGuard> FReleased;
};

// The class of an operation that is not the object itself (or of no operation): no entry of a
// table names it, so such operations take the general call.
constexpr TClassInfo NoOperationClass{"", nullptr, nullptr, {}};

// Holds the operation for the span of the delivery. One its sender holds throughout (the
// standard sources' values) needs nothing; one fresh from New is this thread's alone until a
// receiver takes a reference: it is counted, and freed at the end, with no locked instruction.
class TOperationHold {
public:
  explicit TOperationHold(IQnNotifyOperation* AOperation) : FOperation(AOperation) {
    if (!FOperation) return;
    TQnNotifyOperation* Object = FOperation->Instance();
    if (Object != FOperation) {
      FOperation->_AddRef();
      return;
    }
    FObject = Object;
    if (const TClassInfo* Sent = Object->HeldBySender()) {
      FClass = Sent;
      FOperation = nullptr;
      return;
    }
    FClass = Object->ClassType();
    if (Object->TakeFirstReference())
      FFirst = Object;
    else
      FOperation->_AddRef();
  }
  ~TOperationHold() {
    if (FFirst)
      FFirst->DropFirstReference();
    else if (FOperation)
      FOperation->_Release();
  }
  TOperationHold(const TOperationHold&) = delete;
  TOperationHold& operator=(const TOperationHold&) = delete;

  // The operation when it is the object itself (else null), and its class (else one that no
  // table entry names).
  TQnNotifyOperation* Object() const { return FObject; }
  const TClassInfo* Class() const { return FClass; }

private:
  IQnNotifyOperation* FOperation;
  TQnNotifyOperation* FFirst = nullptr;
  TQnNotifyOperation* FObject = nullptr;
  const TClassInfo* FClass = &NoOperationClass;
};

// A sink that reported changed data moves towards the end of the order.
void RaiseLevel(PQnPinEntry Record) {
  const int32_t Level = Record->ModificationLevel.load(std::memory_order_relaxed);
  if (!Record->Unlinked.load(std::memory_order_relaxed) && Level < MaxModificationLevel)
    Record->ModificationLevel.store(Level + ChangedDataStep, std::memory_order_relaxed);
}

// Serves one receiver that Frame announces with Call(Entry) while it is still linked; false when
// the sender's destruction has begun (a receiver's event freed its component), and then nothing
// of the sender is touched any more. Made inline in each loop, so that a loop does not compare
// each receiver with the last.
template <class TCall>
[[gnu::always_inline]] inline bool ServeEntry(TQnDeliveryFrame& Frame, const TQnFanOutTable& Table,
                                              const TQnFanOutEntry& Entry, bool& AnyChanged,
                                              TCall&& Call) {
  // Announced before the check: an unlink on another thread either sees this call and waits for
  // it, or is seen here and the receiver is skipped. The check also sees the sender going.
  Frame.EnterCall(Entry.Receiver);
  if (!Table.StillLinked(Entry)) {
    Frame.LeaveCall();
    return !Table.SenderGone();
  }
  const TQnNotifyResult Reply = Call(Entry);
  Frame.LeaveCall();
  // The table holds the record, so this touches nothing of a pin that went in the call.
  if (Reply & nrDataChanged) {
    RaiseLevel(Table.Record(Entry, 0));
    AnyChanged = true;
  }
  return true;
}

} // namespace

inline TQnFanOutTable* TQnFanOutSlot::Acquire(TQnDeliveryFrame& AFrame) {
  return static_cast<TQnFanOutTable*>(AFrame.Hold(FWord));
}

inline const TQnFanOutTable& TQnSourcePin::HeldTable(TQnDeliveryFrame& Frame) {
  TQnFanOutTable* Held = FTable.Acquire(Frame);
  if (!Held || Held->OlderThan(FRecordsVersion.load(std::memory_order_acquire)))
    Held = UpToDateTable(Frame);
  return *Held;
}

inline void TQnSourcePin::FinishDelivery(bool AnyChanged) {
  // With every level at 0 and the after-pins in place, the order stands.
  if (AnyChanged || FLevelsActive.load(std::memory_order_relaxed) ||
      FOrderDirty.load(std::memory_order_relaxed))
    AdjustOrder();
}

void TQnSourcePin::TraceEntry(const TQnFanOutTable& Table, const TQnFanOutEntry& Entry,
                              IQnNotifyOperation* Operation) {
  const TQnFanOutDetail& Detail = Table.Detail(Entry);
  for (int32_t R = 0; R < Detail.RecordCount; ++R)
    QnTraceDelivery(this, Entry.Receiver, Table.Record(Entry, R)->RealPin, Detail.ConnectedID,
                    Operation);
}

TQnNotifyResult TQnSourcePin::Notify(IQnNotifyOperation* Operation) {
  const TOperationHold Keep(Operation);
  TQnDeliveryFrame Frame(this);
  const TQnFanOutTable& Table = HeldTable(Frame);
  Table.NoteServed();

  TQnNotifyResult Result = 0;
  bool AnyChanged = false;
  try {
    if (Frame.SenderNesting() > MaxSendingDepth) throw EQnException(QnPinDependsOnItselfMessage);
    // The state link first; without one that fan-out has nothing to do. A member's event may
    // have freed this pin's component; without a call made, a destruction on another thread
    // waits for this delivery, and the first receiver's check sees it.
    if (FDispatcher) {
      Result = TQnStreamPin::Notify(Operation);
      if (Table.SenderGone()) return Result;
    }
    TOwnerLockRelease OwnerReleased(OwnerLockInstance());
    TQnNotifyOperation* const Object = Keep.Object();
    // While deliveries are traced every call takes the general path, which traces it; the call
    // for the operation's class is the same call without the receiver's look at that class.
    const bool Tracing = QnTracing();
    const TClassInfo* const Class = Tracing ? &NoOperationClass : Keep.Class();
    // Serves one receiver, the last one linked with nsLastIteration (the receivers after it are
    // unlinked, and stay so: they are not served); false when this pin's destruction has begun.
    auto Serve = [&](const TQnFanOutEntry& Entry, const TQnFanOutDetail& Detail,
                     bool LastLinked) __attribute__((always_inline)) -> bool {
      const TQnNotifyState State = LastLinked ? nsLastIteration : 0;
      if (!Detail.Deliver) return true;
      return ServeEntry(Frame, Table, Entry, AnyChanged, [&](const TQnFanOutEntry& Receiver) {
        if (Detail.OperationClass == Class) return Detail.DeliverOperation(Object, State);
        if (Tracing) TraceEntry(Table, Receiver, Operation);
        return Detail.Deliver(&Detail.ConnectedID, Operation, State);
      });
    };
    if (!Table.ServeUpToLastLinked(Serve)) return Result;
    // The last call may have begun this pin's destruction.
    if (Table.SenderGone()) return Result;
  } catch (...) {
    if (!Table.SenderGone()) FinishDelivery(AnyChanged);
    throw;
  }
  FinishDelivery(AnyChanged);
  return Result;
}

bool TQnSourcePin::ServeValue(const void* Value, const TClassInfo* Class) {
  // A state link's fan-out and a trace take the operation.
  if (FDispatcher || QnTracing()) return false;
  TQnDeliveryFrame Frame(this);
  // A table whose records changed serves no values (MarkOutdated): the version needs no check
  // unless the table does not serve them. It may also have changed since its mark was read.
  const TQnFanOutTable* Held = FTable.Acquire(Frame);
  if (!Held || !Held->ServesValuesOf(Class)) {
    Held = UpToDateTable(Frame);
    if (!Held->ServesValuesOf(Class)) return false;
  }
  const TQnFanOutTable& Table = *Held;
  Table.NoteServed();

  bool AnyChanged = false;
  try {
    if (Frame.SenderNesting() > MaxSendingDepth) throw EQnException(QnPinDependsOnItselfMessage);
    TOwnerLockRelease OwnerReleased(OwnerLockInstance());
    // No receiver looks at the state, so the last one linked need not be found: those after it
    // are skipped as unlinked.
    auto Serve = [&](const TQnFanOutEntry& Entry) __attribute__((always_inline)) {
      auto Call = [Value](const TQnFanOutEntry& Receiver) __attribute__((always_inline)) {
        return Receiver.DeliverValue(Value);
      };
      return ServeEntry(Frame, Table, Entry, AnyChanged, Call);
    };
    if (!Table.ServeEach(Serve)) return true;
    // The last call may have begun this pin's destruction.
    if (Table.SenderGone()) return true;
  } catch (...) {
    if (!Table.SenderGone()) FinishDelivery(AnyChanged);
    throw;
  }
  FinishDelivery(AnyChanged);
  return true;
}

void TQnSourcePin::RecordsChanged() {
  if (TQnFanOutTable* Current = FTable.Current()) Current->MarkOutdated();
  FRecordsVersion.store(FRecordsVersion.load(std::memory_order_relaxed) + 1,
                        std::memory_order_release);
}

void TQnSourcePin::RecordRetyped() {
  if (TQnFanOutTable* Current = FTable.Current()) Current->StopSharing();
  RecordsChanged();
}

void TQnSourcePin::RecordsChangedPublishing() {
  const TQnFanOutTable* Current = FTable.Current();
  if (!Current || !Current->Served()) return RecordsChanged();
  // Published before the version says that the records changed: a delivery meanwhile finds
  // either the old table with the old version or the new table, never a table it must rebuild.
  const uint32_t Version = FRecordsVersion.load(std::memory_order_relaxed) + 1;
  FTable.Publish(NewTable(Version));
  FRecordsVersion.store(Version, std::memory_order_release);
}

TQnFanOutTable* TQnSourcePin::UpToDateTable(TQnDeliveryFrame& Frame) {
  // The version may have been raised right after the table it names was published.
  TQnFanOutTable* Held = FTable.Acquire(Frame);
  if (Held && !Held->OlderThan(FRecordsVersion.load(std::memory_order_acquire))) return Held;
  RebuildTable();
  return FTable.Acquire(Frame);
}

void TQnSourcePin::RecordUnlinked(const TQnPinEntry* Record) {
  // A table built before it checks the records' marks; one built after needs not. An unlink
  // alone builds no new table.
  FTable.NoteUnlink(Record);
}

void TQnSourcePin::RebuildTable() {
  auto Write = WriteSection();
  const uint32_t Version = FRecordsVersion.load(std::memory_order_relaxed);
  // Another delivery may have rebuilt it meanwhile.
  if (const TQnFanOutTable* Current = FTable.Current(); Current && !Current->OlderThan(Version))
    return;
  FTable.Publish(NewTable(Version));
}

TQnFanOutTable* TQnSourcePin::NewTable(uint32_t Version) {
  return new TQnFanOutTable(this, FSinkPins, PinDestroyLock()->Gone(), Version, FTable.Current());
}

TQnBinding TQnSourcePin::BindSubmit(TQnBasicPin*, const TGUID&, TQnSubmit) {
  return {};
}

void TQnSourcePin::AdjustOrder() {
  auto Write = WriteSection();
  if (FInDisconnect) return;
  // An order that moved may move again (after-pins can form a cycle): the next delivery looks
  // once more, and only an order that stood is settled.
  const bool Moved = ReorderSinks();
  FOrderDirty.store(Moved, std::memory_order_relaxed);
  if (!Moved) return;
  RecordsChangedPublishing();
}

void TQnSourcePin::SendNewLink(TQnBasicPin* Sink, TQnSubmit SubmitFunction) {
  if (!SubmitFunction) return;
  TQnDeliveryFrame Frame(this);
  if (Frame.SenderNesting() > MaxNewLinkDepth) throw EQnException(QnPinDependsOnItselfMessage);
  // Announced while the caller may still hold this pin's section, before it is let go below: an
  // unlink of the sink, which takes that section, then waits for the call.
  Frame.EnterCall(Sink);
  const TGUID DataTypeID = NegotiateDataType(Sink, true, false).DataTypeID;
  // Kept for the call: a call that frees this pin's component must not end in freed memory.
  const TIntfRef<IQnDestroyLock> Life(PinDestroyLockIntf());
  auto Finish = [&] {
    if (Life->Instance()->Gone()) return;
    auto Write = WriteSection();
    QnObservers::PinChanged(this);
  };
  try {
    if (!Life->Instance()->Gone()) {
      TQnUnlockAllGuard OwnReleased(Lock());
      TOwnerLockRelease OwnerReleased(OwnerLockInstance());
      TIntfRef<IQnNotifyOperation> Operation(New<TQnNotifyOperation>());
      SubmitFunction(Sink, &DataTypeID, Operation.Get(), nsNewLink | nsLastIteration);
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

bool TQnSourcePin::ReorderSinks() {
  // With every level at 0 the order stands, and without after-pins nothing moves behind one.
  bool AnyLevel = false;
  bool AnyAfterPin = false;
  for (int I = 0; I < FSinkPins.Count(); ++I) {
    TQnPinEntry& Record = *FSinkPins[I];
    int32_t Level = Record.ModificationLevel.load(std::memory_order_relaxed);
    if (Level > 0) Record.ModificationLevel.store(--Level, std::memory_order_relaxed);
    AnyLevel = AnyLevel || Level > 0;
    AnyAfterPin = AnyAfterPin || Record.NotifyAfterPin;
  }
  FLevelsActive.store(AnyLevel, std::memory_order_relaxed);
  bool Moved = AnyLevel && FSinkPins.SortByModificationLevel();
  if (!AnyAfterPin) return Moved;
  // One pass: a record with an after-pin moves right behind that pin's record when it comes
  // later; the index advances whether or not a record moved.
  const int Count = FSinkPins.Count();
  for (int I = 0; I < Count; ++I) {
    TQnBasicPin* After = FSinkPins[I]->NotifyAfterPin;
    if (!After) continue;
    for (int J = I + 1; J < Count; ++J)
      if (FSinkPins[J]->RealPin == After) {
        FSinkPins.Move(I, J);
        Moved = true;
        break;
      }
  }
  return Moved;
}
