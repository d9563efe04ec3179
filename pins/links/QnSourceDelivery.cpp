// The delivery path of source pins: Notify to every sink, the new-link delivery, and the order of
// the sinks after each delivery. This is the hot path of every program on the framework: one
// delivery to a few sinks allocates nothing and takes only the sections it must.
#include "pins/core/QnException.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/QnSourcePin.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

namespace {

struct TDeliveryCopy {
  TQnBasicPin* ConnectionPin = nullptr;
  TQnBasicPin* RealPin = nullptr;
  TGUID ConnectedID;
  TQnSubmit SubmitFunction;
  int RecordIndex = 0;
  bool Changed = false;
};

static_assert(std::is_trivially_destructible_v<TDeliveryCopy>);

// The records as they were when a delivery started: the delivery serves them even while other
// threads link and unlink sinks. On the stack for the usual small number of sinks.
class TDeliverySnapshot {
public:
  explicit TDeliverySnapshot(const TQnSinkPinEntryList& Records) : FCount(Records.Count()) {
    if (FCount > InlineCount) {
      // Raw storage as well: clearing it first would cost a pass over every copy.
      FHeap.reset(new std::byte[static_cast<std::size_t>(FCount) * sizeof(TDeliveryCopy)]);
      FItems = reinterpret_cast<TDeliveryCopy*>(FHeap.get());
    }
    for (int I = 0; I < FCount; ++I) {
      const TQnPinEntry& Record = *Records[I];
      TDeliveryCopy* Copy = new (&FItems[I]) TDeliveryCopy;
      Copy->ConnectionPin = Record.ConnectionPin;
      Copy->RealPin = Record.RealPin;
      Copy->ConnectedID = Record.ConnectedID;
      Copy->SubmitFunction = Record.SubmitFunction;
      Copy->RecordIndex = I;
    }
    // A converter shared by several sinks is served once; it serves its own sinks.
    for (int I = FCount - 1; I >= 0; --I)
      if (FItems[I].ConnectionPin != FItems[I].RealPin && ServedEarlier(I)) Remove(I);
  }
  TDeliverySnapshot(const TDeliverySnapshot&) = delete;
  TDeliverySnapshot& operator=(const TDeliverySnapshot&) = delete;

  int Count() const { return FCount; }
  TDeliveryCopy& operator[](int Index) { return FItems[Index]; }

private:
  static constexpr int InlineCount = 8;

  bool ServedEarlier(int Index) const {
    for (int J = 0; J < Index; ++J)
      if (FItems[J].ConnectionPin == FItems[Index].ConnectionPin) return true;
    return false;
  }
  void Remove(int Index) {
    for (int J = Index; J + 1 < FCount; ++J)
      FItems[J] = FItems[J + 1];
    --FCount;
  }

  // Left uninitialised: only the copies made are constructed.
  union TInline {
    TInline() {}
    TDeliveryCopy Items[InlineCount];
  } FInline;
  std::unique_ptr<std::byte[]> FHeap;
  TDeliveryCopy* FItems = FInline.Items;
  int FCount;
};

// Levels only grow while below this, so they never exceed it by more than one step.
constexpr int32_t MaxModificationLevel = 10000;
constexpr int32_t ChangedDataStep = 4;

} // namespace

TQnNotifyResult TQnSourcePin::Notify(IQnNotifyOperation* Operation) {
  TIntfRef<IQnNotifyOperation> Keep(Operation);
  std::optional<TQnReadLockGuard> Read(std::in_place, Lock(), SectionSlaveLock());
  TDeliverySnapshot Snapshot(FSinkPins);
  bool Counted = false;

  // Also when an exception leaves the delivery: the changed sinks gain weight, the sinks are
  // re-ordered and the depth is restored.
  auto Finish = [&] {
    auto Write = WriteSection();
    for (int I = 0; I < Snapshot.Count(); ++I) {
      if (!Snapshot[I].Changed) continue;
      const int At = Snapshot[I].RecordIndex;
      PQnPinEntry Record = At < FSinkPins.Count() && FSinkPins[At]->RealPin == Snapshot[I].RealPin
                               ? FSinkPins[At]
                               : FSinkPins.GetItemByPin(Snapshot[I].RealPin);
      if (Record && Record->ModificationLevel < MaxModificationLevel)
        Record->ModificationLevel += ChangedDataStep;
    }
    if (!FInDisconnect) ReorderSinks();
    if (Counted) FInSending.fetch_sub(1, std::memory_order_relaxed);
  };

  // Whether a record still delivers to the copy's receiver; under the read section.
  auto StillReceives = [this](const TDeliveryCopy& Copy) {
    const int At = Copy.RecordIndex;
    if (At < FSinkPins.Count() && FSinkPins[At]->ConnectionPin == Copy.ConnectionPin) return true;
    for (int I = 0; I < FSinkPins.Count(); ++I)
      if (FSinkPins[I]->ConnectionPin == Copy.ConnectionPin) return true;
    return false;
  };

  TQnNotifyResult Result = 0;
  try {
    if (FInSending.load(std::memory_order_relaxed) > MaxSendingDepth) {
      Read.reset();
      throw EQnException(QnPinDependsOnItselfMessage);
    }
    FInSending.fetch_add(1, std::memory_order_relaxed);
    Counted = true;
    // The state link first; without one that fan-out has nothing to do.
    if (FDispatcher) {
      Read.reset();
      Result = TQnStreamPin::Notify(Operation);
      Read.emplace(Lock(), SectionSlaveLock());
    }
    TQnLock* OwnerLock = OwnerLockInstance();
    for (int I = 0; I < Snapshot.Count(); ++I) {
      TDeliveryCopy& Copy = Snapshot[I];
      if (!Copy.SubmitFunction) continue;
      const TQnNotifyState State = I == Snapshot.Count() - 1 ? nsLastIteration : 0;
      // Another thread may have unlinked the receiver since the snapshot was taken, and freed it
      // (a converter goes with its last sink): only a receiver still linked is called. The use
      // section, taken before the read section goes, makes the unlinking wait for the call.
      if (!StillReceives(Copy)) continue;
      {
        TQnDestroyUseGuard Use(PinDestroyLock());
        // No section of this pin during the call, and the owner's lock is let go, so that the
        // receiver can take its own locks.
        Read.reset();
        if (Use.Granted()) {
          TQnUnlockAllGuard OwnerReleased(OwnerLock);
          if (Copy.SubmitFunction(Copy.ConnectionPin, &Copy.ConnectedID, Operation, State) &
              nrDataChanged)
            Copy.Changed = true;
        }
      }
      Read.emplace(Lock(), SectionSlaveLock());
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return Result;
}

void TQnSourcePin::SendNewLink(TQnBasicPin* Sink, TQnSubmit SubmitFunction) {
  if (!SubmitFunction) return;
  TGUID DataTypeID;
  {
    auto Write = WriteSection();
    if (FInSending.load(std::memory_order_relaxed) > MaxNewLinkDepth)
      throw EQnException(QnPinDependsOnItselfMessage);
    FInSending.fetch_add(1, std::memory_order_relaxed);
    DataTypeID = NegotiateDataType(Sink, true, false).DataTypeID;
  }
  auto Finish = [&] {
    auto Write = WriteSection();
    QnObservers::PinChanged(this);
    FInSending.fetch_sub(1, std::memory_order_relaxed);
  };
  try {
    TQnUnlockAllGuard OwnReleased(Lock());
    TQnDestroyUseGuard Use(PinDestroyLock());
    if (Use.Granted()) {
      TQnUnlockAllGuard OwnerReleased(OwnerLockInstance());
      TIntfRef<IQnNotifyOperation> Operation(New<TQnNotifyOperation>());
      SubmitFunction(Sink, &DataTypeID, Operation.Get(), nsNewLink | nsLastIteration);
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TQnSourcePin::ReorderSinks() {
  // With every level at 0 the order stands, and without after-pins nothing moves behind one.
  bool AnyLevel = false;
  bool AnyAfterPin = false;
  for (int I = 0; I < FSinkPins.Count(); ++I) {
    TQnPinEntry& Record = *FSinkPins[I];
    if (Record.ModificationLevel > 0) --Record.ModificationLevel;
    AnyLevel = AnyLevel || Record.ModificationLevel > 0;
    AnyAfterPin = AnyAfterPin || Record.NotifyAfterPin;
  }
  if (AnyLevel) FSinkPins.SortByModificationLevel();
  if (!AnyAfterPin) return;
  // One pass: a record with an after-pin moves right behind that pin's record when it comes
  // later; the index advances whether or not a record moved.
  const int Count = FSinkPins.Count();
  for (int I = 0; I < Count; ++I) {
    TQnBasicPin* After = FSinkPins[I]->NotifyAfterPin;
    if (!After) continue;
    for (int J = I + 1; J < Count; ++J)
      if (FSinkPins[J]->RealPin == After) {
        FSinkPins.Move(I, J);
        break;
      }
  }
}
