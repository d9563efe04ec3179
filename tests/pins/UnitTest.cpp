// Pin observers, object lists and the unit start and end.
#include "pins/core/QnCriticalSection.h"
#include "pins/core/QnLock.h"
#include "pins/core/QnObjectList.h"
#include "pins/core/internal/QnLockMonitorList.h"
#include "pins/core/internal/QnObserverList.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/unit/QnUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace QnHost;

namespace {

// Stand-ins for the pin classes: the observer interface only passes their addresses on.
TQnBasicPin* const Pin1 = reinterpret_cast<TQnBasicPin*>(0x1010);
// Each of these addresses is different, so an event that passes on the wrong pin, object, list or
// dispatcher fails the comparison in TLogObserver. They must not be dereferenced: no object lives
// there.
TQnBasicPin* const Pin2 = reinterpret_cast<TQnBasicPin*>(0x1020);
TQnPinObject* const Other = reinterpret_cast<TQnPinObject*>(0x2010);
TQnPinList* const List = reinterpret_cast<TQnPinList*>(0x3010);
TQnStateDispatcher* const Dispatcher = reinterpret_cast<TQnStateDispatcher*>(0x4010);

// Records every event as text; raises after recording when told to.
class TLogObserver : public TImplements<TInterfacedObject, IQnPinObserver> {
public:
  explicit TLogObserver(bool ARaise) : FRaise(ARaise) {}
  // One entry per event, in order of arrival. Wrong arguments add a suffix to the entry, so a
  // single comparison with AllEvents checks order, count and arguments together.
  std::vector<std::string> Log;

  void AfterCreatePin(TQnBasicPin* P) override { Note("AfterCreatePin", P == Pin1); }
  // The flag is expected true here and false in BeforeDestroyDispatcher, so a sender that passes a
  // constant instead of its argument is noticed in one of the two.
  void BeforeDestroyPin(TQnBasicPin* P, bool Flag) override {
    Note("BeforeDestroyPin", P == Pin1 && Flag);
  }
  void PinChanged(TQnBasicPin* P) override { Note("PinChanged", P == Pin1); }
  void PinConnected(TQnBasicPin* P, TQnPinObject* O) override {
    Note("PinConnected", P == Pin1 && O == Other);
  }
  // Expects a null object, unlike PinConnected: null has to reach the observer as null.
  void PinDisconnecting(TQnBasicPin* P, TQnPinObject* O) override {
    Note("PinDisconnecting", P == Pin1 && O == nullptr);
  }
  void AfterCreatePinList(TQnPinList* L) override { Note("AfterCreatePinList", L == List); }
  void BeforeDestroyPinList(TQnPinList* L) override { Note("BeforeDestroyPinList", L == List); }
  void PinListChanged(TQnPinList* L) override { Note("PinListChanged", L == List); }
  void PinListItemAdded(TQnPinList* L, TQnBasicPin* P, int I) override {
    Note("PinListItemAdded", L == List && P == Pin1 && I == 3);
  }
  void PinListItemRemoving(TQnPinList* L, TQnBasicPin* P, int I) override {
    Note("PinListItemRemoving", L == List && P == Pin2 && I == 0);
  }
  // The two indexes stand between the two pins in the parameter list. The pins differ and so do
  // the indexes 1 and 2, so exchanging either pair shows as wrong arguments.
  void PinListItemsSwapped(TQnPinList* L, TQnBasicPin* P1, int I1, int I2,
                           TQnBasicPin* P2) override {
    Note("PinListItemsSwapped", L == List && P1 == Pin1 && I1 == 1 && I2 == 2 && P2 == Pin2);
  }
  void AfterCreateDispatcher(TQnStateDispatcher* D) override {
    Note("AfterCreateDispatcher", D == Dispatcher);
  }
  void BeforeDestroyDispatcher(TQnStateDispatcher* D, bool Flag) override {
    Note("BeforeDestroyDispatcher", D == Dispatcher && !Flag);
  }
  void DispatcherChanged(TQnStateDispatcher* D) override {
    Note("DispatcherChanged", D == Dispatcher);
  }

private:
  // The entry is stored before the exception is raised. In the other order a raising observer
  // would have an empty log, and nothing would show that it was called.
  void Note(const char* Event, bool ArgumentsRight) {
    Log.push_back(std::string(Event) + (ArgumentsRight ? "" : " (wrong arguments)"));
    if (FRaise) throw std::runtime_error("observer failure");
  }
  bool FRaise;
};

// The arguments here are the ones TLogObserver compares with, and the order of the calls is the
// order of AllEvents. A new or moved event has to be changed in all three places.
void SendEveryEvent() {
  QnObservers::AfterCreatePin(Pin1);
  QnObservers::BeforeDestroyPin(Pin1, true);
  QnObservers::PinChanged(Pin1);
  QnObservers::PinConnected(Pin1, Other);
  QnObservers::PinDisconnecting(Pin1, nullptr);
  QnObservers::AfterCreatePinList(List);
  QnObservers::BeforeDestroyPinList(List);
  QnObservers::PinListChanged(List);
  QnObservers::PinListItemAdded(List, Pin1, 3);
  QnObservers::PinListItemRemoving(List, Pin2, 0);
  QnObservers::PinListItemsSwapped(List, Pin1, 1, 2, Pin2);
  QnObservers::AfterCreateDispatcher(Dispatcher);
  QnObservers::BeforeDestroyDispatcher(Dispatcher, false);
  QnObservers::DispatcherChanged(Dispatcher);
}

const std::vector<std::string> AllEvents{"AfterCreatePin",
                                         "BeforeDestroyPin",
                                         "PinChanged",
                                         "PinConnected",
                                         "PinDisconnecting",
                                         "AfterCreatePinList",
                                         "BeforeDestroyPinList",
                                         "PinListChanged",
                                         "PinListItemAdded",
                                         "PinListItemRemoving",
                                         "PinListItemsSwapped",
                                         "AfterCreateDispatcher",
                                         "BeforeDestroyDispatcher",
                                         "DispatcherChanged"};

// Has no expectation of its own: it passes when none of the calls raises or crashes. It relies on
// the other tests unregistering the observers they register.
TEST(PinObservers, NoObserverIsANoOp) {
  SendEveryEvent();
}

TEST(PinObservers, ARaisingObserverDoesNotStopTheNext) {
  // The raising observer is registered first, so each of its exceptions comes before the second
  // observer's turn. Registered last, it would have nobody behind it to cut off.
  auto* First = New<TLogObserver>(true);
  auto* Second = New<TLogObserver>(false);
  // These references keep both observers alive after they are unregistered, so that their logs can
  // still be read below.
  TIntfRef<IQnPinObserver> KeepFirst(First), KeepSecond(Second);
  RegisterPinObserver(First);
  RegisterPinObserver(Second);
  SendEveryEvent();
  UnregisterPinObserver(First);
  UnregisterPinObserver(Second);
  // A full log in the raising observer shows that it stays registered after an error: it raised at
  // the first event and still heard the rest.
  EXPECT_EQ(First->Log, AllEvents);
  EXPECT_EQ(Second->Log, AllEvents);
  QnObservers::PinChanged(Pin1); // unregistered: nobody hears it
  EXPECT_EQ(Second->Log.size(), AllEvents.size());
}

TEST(PinObservers, AnObserverRemovedDuringAnEventIsSkippedSafely) {
  // The first observer removes both: the count taken before the loop runs past the end, which
  // is caught like any observer error.
  struct TRemover : TLogObserver {
    TRemover() : TLogObserver(false) {}
    IQnPinObserver* Victim = nullptr;
    // Records the event first, then removes the victim, whose turn has not come yet, and last
    // itself. Keep1 still holds a reference, so the object outlives its own removal.
    void PinChanged(TQnBasicPin* P) override {
      TLogObserver::PinChanged(P);
      UnregisterPinObserver(Victim);
      UnregisterPinObserver(this);
    }
  };
  auto* Remover = New<TRemover>();
  auto* Victim = New<TLogObserver>(false);
  TIntfRef<IQnPinObserver> Keep1(Remover), Keep2(Victim);
  Remover->Victim = Victim;
  RegisterPinObserver(Remover);
  RegisterPinObserver(Victim);
  QnObservers::PinChanged(Pin1);
  EXPECT_EQ(Remover->Log.size(), 1u);
  EXPECT_TRUE(Victim->Log.empty());
}

TEST(ObjectList, FreedWithItsLastReferenceWithoutFreeingItsItems) {
  // The flag lies outside the object, so it can be read after the destructor has run.
  struct TProbe : TObject {
    bool* Freed;
    explicit TProbe(bool* F) : Freed(F) {}
    ~TProbe() override { *Freed = true; }
  };
  struct TProbeList : TQnObjectList {
    bool* Freed;
    explicit TProbeList(bool* F) : Freed(F) {}
    ~TProbeList() override { *Freed = true; }
  };
  bool ListFreed = false, AFreed = false, BFreed = false;
  TProbe* A = New<TProbe>(&AFreed);
  TProbe* B = New<TProbe>(&BFreed);
  {
    TIntfRef<IQnObjectList> Ref(New<TProbeList>(&ListFreed));
    Ref->Add(A);
    Ref->Add(B);
    EXPECT_EQ(Ref->GetCount(), 2);
    EXPECT_EQ(Ref->GetItem(1), B);
    // Slot 1 changes from B to A, so A now fills both slots and B is in none. A list that freed
    // its items would free A twice at its end, and one that freed replaced items would free B
    // here.
    Ref->PutItem(1, A);
    EXPECT_EQ(Ref->GetItem(1), A);
    // With two items the last valid index is 1, so 2 is the first one past the end.
    EXPECT_THROW(Ref->GetItem(2), EListError);
    TIntfRef<IQnObjectList> Copy = Ref;
    // Drops one of two references; Copy still holds the list, which is freed when Copy leaves the
    // block.
    Ref.Reset();
    EXPECT_FALSE(ListFreed);
  }
  EXPECT_TRUE(ListFreed);
  EXPECT_FALSE(AFreed);
  EXPECT_FALSE(BFreed);
  // The items still belong to the test, which frees them once the list that pointed to them is
  // gone.
  Free(A);
  Free(B);
}

TEST(Unit, StartMadeTheProcessWideObjects) {
  EXPECT_TRUE(QnPinsUnitStarted());
  EXPECT_NE(QnRegistrySection(), nullptr);
  EXPECT_NE(QnMonitorSection(), nullptr);
  EXPECT_NE(QnLockMonitorList(), nullptr);
  EXPECT_NE(QnPinObserverList(), nullptr);
  StartQnPinsUnit(); // runs once: a second call changes nothing
  TQnCriticalSection* Registry = QnRegistrySection();
  StartQnPinsUnit();
  EXPECT_EQ(QnRegistrySection(), Registry);
}

// What remains after the unit end: observers and lock monitors hear nothing, registering does
// nothing, the registry section is gone and its guard is a no-op, locks still work. Runs in a
// child process so that the rest of the tests keep a started unit.
TEST(UnitDeathTest, AfterTheEndNothingIsDeliveredAndNothingRaises) {
  // The statement runs in the child, where a failed expectation would not be counted by the
  // parent, so the results are gathered in Clean and handed over as the exit code: 0 when all
  // held. The observer is registered before the unit ends, so its empty log covers both a
  // registration made before the end and one tried after it.
  EXPECT_EXIT(
      {
        auto* Observer = New<TLogObserver>(false);
        TIntfRef<IQnPinObserver> Keep(Observer);
        RegisterPinObserver(Observer);
        EndQnPinsUnit();
        SendEveryEvent();
        RegisterPinObserver(Observer);
        SendEveryEvent();
        UnregisterPinObserver(Observer);
        bool Clean = Observer->Log.empty() && !QnPinsUnitStarted() && !QnRegistrySection() &&
                     !QnMonitorSection() && !QnLockMonitorList() && !QnPinObserverList();
        { TQnCriticalSectionGuard Late(QnRegistrySection()); }
        ActivateLockMonitors();
        {
          TIntfRef<IQnLock> Lock(New<TQnLock>());
          TQnWriteLockGuard Guard(Lock->Instance());
          Clean = Clean && Guard.Locked() && Lock->ReadLock();
        }
        DeactivateLockMonitors();
        EndQnPinsUnit();          // once only
        std::exit(Clean ? 0 : 1); // the end at exit does nothing now
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
