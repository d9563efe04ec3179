#include "PinTestTypes.h"
#include "Watchdog.h"

#include "pins/links/internal/QnPinRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

using namespace QnHost;

using namespace PinTest;

namespace {

TEST(PinLifetime, DestroyingASinkLeavesNothingOfItInItsSource) {
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* First = New<TIntSink>(nullptr);
  TIntSink* Second = New<TIntSink>(nullptr);
  First->Connect(Source);
  Second->ConnectAfter(Source, First);
  Source->FunctionSources()->Add(First);
  Source->DataTypeSources()->Add(First);
  Free(First);
  EXPECT_EQ(Source->GetSinkCount(), 1);
  EXPECT_EQ(Source->GetNotifyAfterPin(Second), nullptr);
  EXPECT_EQ(Source->FunctionSources()->Count(), 0);
  EXPECT_EQ(Source->DataTypeSources()->Count(), 0);
  Source->Send(2);
  EXPECT_EQ(Second->LastValue, 2);
  Free(Source);
  EXPECT_EQ(Second->GetSourcePin(), nullptr) << "a destroyed source leaves its sinks free";
  EXPECT_FALSE(Second->IsConnected());
  Free(Second);
}

// A pin's lock and its destroy lock are one counted object: a reference to either, held past the
// pin, keeps both, and the destroy lock then says the pin is gone.
TEST(PinLifetime, APinsLockAndDestroyLockOutliveThePinWhileEitherIsHeld) {
  for (const bool HoldDestroyLock : {true, false}) {
    SCOPED_TRACE(HoldDestroyLock ? "destroy lock held" : "lock held");
    TIntSink* Sink = New<TIntSink>(nullptr);
    TIntfRef<IQnDestroyLock> DestroyLock(HoldDestroyLock ? Sink->PinDestroyLockIntf() : nullptr);
    TIntfRef<IQnLock> Lock(HoldDestroyLock ? nullptr : Sink->Lock());
    {
      // A counted section held as the pin goes: the lock object takes the pin's hold over.
      TIntfRef<IQnLockSection> Section = Sink->WriteLock();
      EXPECT_FALSE(Sink->PinDestroyLock()->Gone());
      Free(Sink);
    }
    if (Lock) {
      EXPECT_TRUE(Lock->WriteLock()) << "the lock still works";
      EXPECT_EQ(Lock->Instance()->OwningThread(), 0u);
      DestroyLock = Supports<IQnDestroyLock>(Lock.Get());
      ASSERT_TRUE(DestroyLock);
    }
    TQnDestroyLockState* State = DestroyLock->Instance();
    EXPECT_TRUE(State->Gone());
    EXPECT_EQ(State->LockCounter(), 0);
    EXPECT_TRUE(DestroyLock->Lock()) << "a use section is granted once the destruction is over";
  }
}

// A freed pin tells the pins it was ever linked with, not only those linked now: an after-pin
// that was unlinked first is still dropped from its source's records.
TEST(PinLifetime, AnAfterPinUnlinkedBeforeItIsFreedIsDroppedFromTheSource) {
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* First = New<TIntSink>(nullptr);
  TIntSink* Second = New<TIntSink>(nullptr);
  First->Connect(Source);
  Second->ConnectAfter(Source, First);
  First->Disconnect();
  ASSERT_EQ(Source->GetNotifyAfterPin(Second), First);
  Free(First);
  EXPECT_EQ(Source->GetNotifyAfterPin(Second), nullptr);
  Source->Send(3);
  EXPECT_EQ(Second->LastValue, 3);
  Free(Source);
  Free(Second);
}

TEST(PinLifetime, DestroyingEitherEndOfAConvertedLink) {
  TConverterTableScope Converters;
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TFloatSink* Sink = New<TFloatSink>(nullptr);
  Sink->Connect(Source);
  Free(Sink);
  EXPECT_EQ(Source->GetSinkCount(), 0);
  EXPECT_EQ(Source->ConverterCount(), 0) << "the converter went with its only sink";

  Sink = New<TFloatSink>(nullptr);
  Sink->Connect(Source);
  Free(Source);
  EXPECT_EQ(Sink->GetSourcePin(), nullptr);
  EXPECT_EQ(Sink->GetFormatConverter(), nullptr);
  Free(Sink);
}

TEST(PinLifetime, ASinkDroppedByItsSourceKeepsItsNextLinkWhenTheSourceGoes) {
  // The source's converters outlive its own Disconnect; they must not name the sink any more.
  TConverterTableScope Converters;
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TTestSource* Next = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IFloatStream::IID});
  TFloatSink* Sink = New<TFloatSink>(nullptr);
  Sink->Connect(Source);
  Source->Disconnect();
  EXPECT_EQ(Source->ConverterCount(), 1);
  EXPECT_EQ(Sink->GetSourcePin(), nullptr);
  Sink->Connect(Next);
  Free(Source);
  EXPECT_EQ(Sink->GetSourcePin(), Next);
  Next->Send(8);
  EXPECT_EQ(Sink->LastValue, 8);
  Free(Sink);
  Free(Next);
}

TEST(PinLifetime, ClosingADesignedFormKeepsItsLinksAsPlaceholders) {
  TTestApplication* App = New<TTestApplication>();
  auto DesignedForm = [App](const std::string& Name) {
    TTestForm* Form = New<TTestForm>(App, Name);
    New<TTestComponent>(Form, "C");
    Form->SetDesigning(true);
    return static_cast<TTestComponent*>(Form->FindComponent("C"));
  };
  // The source's form closes: the sink on the other form keeps a placeholder that names it.
  TTestComponent* Closing = DesignedForm("Form1");
  TTestComponent* Staying = DesignedForm("Form2");
  ASSERT_TRUE(Staying->InputPin->Connect(Closing->OutputPin));
  Free(Closing->Owner());
  TQnBasicPin* Kept = Staying->InputPin->GetSourcePin();
  ASSERT_TRUE(IsUnloadedPin(Kept));
  EXPECT_EQ(Kept->GetPinType(), ptSource);
  EXPECT_TRUE(Kept->IsConnectedTo(Staying->InputPin));

  // The sink's form closes: the source keeps a placeholder among its sinks.
  Closing = DesignedForm("Form3");
  Staying->OutputPin->ConnectAfter(Closing->InputPin, nullptr);
  ASSERT_EQ(Staying->OutputPin->GetSinkCount(), 1);
  Free(Closing->Owner());
  ASSERT_EQ(Staying->OutputPin->GetSinkCount(), 1);
  Kept = Staying->OutputPin->GetSinkPin(0);
  ASSERT_TRUE(IsUnloadedPin(Kept));
  EXPECT_EQ(Kept->GetPinType(), ptSink);
  Free(App);
}

TEST(PinLifetime, PinsLiveInTheRegistryInCreationOrder) {
  TTestSource* First = New<TTestSource>(nullptr, std::initializer_list<TGUID>{});
  TIntSink* Second = New<TIntSink>(nullptr);
  TQnInternalPinList* Registry = QnPinRegistry();
  ASSERT_NE(Registry, nullptr);
  const int At = Registry->IndexOf(First);
  ASSERT_GE(At, 0);
  EXPECT_EQ(Registry->IndexOf(Second), At + 1);
  std::vector<TQnBasicPin*> Visited;
  ForEachRegisteredPin([&](TQnBasicPin* Pin) { Visited.push_back(Pin); });
  EXPECT_EQ(static_cast<int>(Visited.size()), Registry->Count());
  EXPECT_EQ(Visited[static_cast<std::size_t>(At)], First);
  Free(First);
  // The freed pin is listed no more; the registry finds a pin through the pin itself, so the
  // freed one is looked for among the listed pins instead.
  Visited.clear();
  ForEachRegisteredPin([&](TQnBasicPin* Pin) { Visited.push_back(Pin); });
  EXPECT_EQ(std::count(Visited.begin(), Visited.end(), static_cast<TQnBasicPin*>(First)), 0);
  EXPECT_EQ(Registry->Add(Second), Registry->IndexOf(Second)) << "not added twice";
  Free(Second);

  // An owning pin list frees what it holds.
  TQnBasicPinList* Owning = New<TQnBasicPinList>(true);
  Owning->Add(New<TIntSink>(nullptr));
  const int Before = Registry->Count();
  Free(Owning);
  EXPECT_EQ(Registry->Count(), Before - 1);
}

TEST(PinLifetime, PinsDestroyedAfterTheFrameworkEndedAreSafe) {
  EXPECT_EXIT(
      {
        TTestSource* Source =
            New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
        TIntSink* Sink = New<TIntSink>(nullptr);
        Sink->Connect(Source);
        EndQnPinsUnit();
        Source->Send(1);
        Free(Sink);
        Free(Source);
        std::exit(QnPinRegistry() == nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Records the observer events, naming pins by the names the test gives them.
class TRecorder : public TImplements<TInterfacedObject, IQnPinObserver> {
public:
  std::map<const TQnPinObject*, std::string> Names;
  std::vector<std::string> Events;

  std::string NameOf(const TQnPinObject* Object) {
    auto It = Names.find(Object);
    return It == Names.end() ? "?" : It->second;
  }
  void AfterCreatePin(TQnBasicPin* APin) override {
    Events.push_back("AfterCreatePin " + NameOf(APin));
  }
  void BeforeDestroyPin(TQnBasicPin* APin, bool Flag) override {
    Events.push_back("BeforeDestroyPin " + NameOf(APin) + (Flag ? " true" : " false"));
  }
  void PinChanged(TQnBasicPin* APin) override { Events.push_back("PinChanged " + NameOf(APin)); }
  void PinConnected(TQnBasicPin* APin, TQnPinObject* AOther) override {
    Events.push_back("PinConnected " + NameOf(APin) + " " + NameOf(AOther));
  }
  void PinDisconnecting(TQnBasicPin* APin, TQnPinObject* AOther) override {
    Events.push_back("PinDisconnecting " + NameOf(APin) + " " + (AOther ? NameOf(AOther) : "null"));
  }
  void AfterCreatePinList(TQnPinList*) override {}
  void BeforeDestroyPinList(TQnPinList*) override {}
  void PinListChanged(TQnPinList*) override {}
  void PinListItemAdded(TQnPinList*, TQnBasicPin*, int) override {}
  void PinListItemRemoving(TQnPinList*, TQnBasicPin*, int) override {}
  void PinListItemsSwapped(TQnPinList*, TQnBasicPin*, int, int, TQnBasicPin*) override {}
  void AfterCreateDispatcher(TQnStateDispatcher*) override {}
  void BeforeDestroyDispatcher(TQnStateDispatcher*, bool) override {}
  void DispatcherChanged(TQnStateDispatcher*) override {}
};

TEST(PinObservers, EventsOfALinkAndAnUnlinkInOrder) {
  TIntfRef<TRecorder> Recorder(New<TRecorder>());
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* Sink = New<TIntSink>(nullptr);
  Recorder->Names = {{Source, "S"}, {Sink, "K"}};
  RegisterPinObserver(Recorder.Get());

  Sink->Connect(nullptr);
  EXPECT_TRUE(Recorder->Events.empty()) << "dropping no link tells nobody";
  Sink->Connect(Source);
  EXPECT_EQ(Recorder->Events,
            (std::vector<std::string>{"PinChanged S", "PinConnected K S", "PinChanged K"}));
  Recorder->Events.clear();
  Sink->Connect(nullptr);
  EXPECT_EQ(Recorder->Events,
            (std::vector<std::string>{"PinChanged S", "PinDisconnecting K S", "PinChanged K"}));

  // A source destroyed while linked drops its sink before it says it goes.
  Sink->Connect(Source);
  Recorder->Events.clear();
  Free(Source);
  EXPECT_EQ(Recorder->Events,
            (std::vector<std::string>{"PinDisconnecting S null", "PinChanged S",
                                      "PinDisconnecting S K", "BeforeDestroyPin S false",
                                      "PinDisconnecting S null", "PinChanged S"}));
  UnregisterPinObserver(Recorder.Get());
  Free(Sink);
}

TEST(PinObservers, CreationAndTheFlagOfADesignedFormBeingDestroyed) {
  TIntfRef<TRecorder> Recorder(New<TRecorder>());
  RegisterPinObserver(Recorder.Get());
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "Form1");
  TTestComponent* Component = New<TTestComponent>(Form, "C");
  Recorder->Names = {{Component->OutputPin, "Out"}};
  EXPECT_EQ(std::count(Recorder->Events.begin(), Recorder->Events.end(), "AfterCreatePin ?"), 3);
  Form->SetDesigning(true);
  Recorder->Events.clear();
  Free(Form);
  EXPECT_NE(
      std::find(Recorder->Events.begin(), Recorder->Events.end(), "BeforeDestroyPin Out true"),
      Recorder->Events.end());
  UnregisterPinObserver(Recorder.Get());
  Free(App);
}

TEST(PinThreads, DeliveriesWhileAnotherThreadLinksAndUnlinksSinks) {
  TConverterTableScope Converters;
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* Steady = New<TIntSink>(nullptr);
  TIntSink* Direct = New<TIntSink>(nullptr);
  TFloatSink* Converted = New<TFloatSink>(nullptr);
  Steady->Connect(Source);
  std::atomic<bool> Done{false};
  std::atomic<int> Links{0};
  std::thread Linker([&] {
    while (!Done.load()) {
      Direct->Connect(Source);
      Converted->Connect(Source);
      Direct->Connect(nullptr);
      Converted->Connect(nullptr);
      ++Links;
    }
  });
  for (int I = 1; I <= 3000 || Links.load() < 20; ++I)
    Source->Send(I);
  Done = true;
  Linker.join();
  EXPECT_EQ(Source->GetSinkCount(), 1);
  EXPECT_EQ(Source->ConverterCount(), 0);
  // A call that meets an unlinking in progress is skipped; the others arrive.
  EXPECT_GT(Steady->Received, 0);
  Source->Send(-1);
  EXPECT_EQ(Steady->LastValue, -1);
  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Converted, Direct, Steady, Source})
    Free(Pin);
}

TEST(PinThreads, AnUnlinkReturnsWithNoCallIntoTheSinkLeftWhileASenderKeepsSending) {
  // Unlinks come microseconds apart, as from a thread that links and unlinks in a loop.
  TWatchdog Watch("a sink linked and unlinked beside a sender", std::chrono::seconds(60));
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* Steady = New<TIntSink>(nullptr);
  TIntSink* Churned = New<TIntSink>(nullptr);
  Steady->Connect(Source);
  std::atomic<bool> Unlinked{true};
  std::atomic<bool> InCall{false};
  std::atomic<int> Late{0};
  Churned->OnReceive = [&](TTestSink*, double, TQnNotifyState) {
    InCall = true;
    if (Unlinked) ++Late;
    std::this_thread::yield(); // a call long enough for an unlink to meet it
    InCall = false;
  };
  const int ReceivedBefore = Steady->Received;
  std::atomic<bool> Done{false};
  int Sent = 0;
  std::thread Sender([&] {
    while (!Done.load())
      Source->Send(++Sent);
  });
  for (int Round = 0; Round < 5000; ++Round) {
    Unlinked = false;
    Churned->Connect(Source);
    Churned->Connect(nullptr);
    Unlinked = true;
    if (InCall) ++Late;
  }
  Done = true;
  Sender.join();
  EXPECT_EQ(Late.load(), 0) << "calls into the sink ran after its unlink returned";
  EXPECT_EQ(Steady->Received - ReceivedBefore, Sent);
  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Churned, Steady, Source})
    Free(Pin);
}

TEST(PinThreads, AnUnlinkEndsWhileADeliveryWaitsInAnotherSinkForALockTheUnlinkerHolds) {
  // The delivery on the other thread is inside a call into Blocked, which waits for a lock that
  // this thread keeps until its unlinks of other sinks of the same source have returned.
  TWatchdog Watch("unlinks beside a delivery that waits for the unlinker", std::chrono::seconds(60));
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TIntSink* Blocked = New<TIntSink>(nullptr);
  TIntSink* Later = New<TIntSink>(nullptr);
  TIntSink* Churned = New<TIntSink>(nullptr);
  Blocked->Connect(Source);
  Later->Connect(Source);
  std::mutex Held;
  std::atomic<bool> Entered{false};
  Blocked->OnReceive = [&](TTestSink*, double Value, TQnNotifyState) {
    if (Value != 1) return;
    Entered = true;
    const std::lock_guard Wait(Held);
  };
  const int LaterBefore = Later->Received;
  std::unique_lock Holding(Held);
  std::thread Sender([&] { Source->Send(1); });
  while (!Entered.load())
    std::this_thread::yield();
  // Unlinks in quick succession, so that the last ones find the delivery's table.
  for (int Round = 0; Round < 3; ++Round) {
    Watch.Step("unlinking a sink linked meanwhile");
    Churned->Connect(Source);
    Churned->Connect(nullptr);
  }
  Watch.Step("unlinking the sink the delivery has still to serve");
  Later->Connect(nullptr);
  Holding.unlock();
  Sender.join();
  EXPECT_EQ(Later->Received, LaterBefore) << "the delivery served a sink unlinked meanwhile";
  EXPECT_EQ(Blocked->LastValue, 1);
  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Churned, Later, Blocked, Source})
    Free(Pin);
}

TEST(PinThreads, TheRegistrySectionAfterAPinSectionDoesNotBlockDestruction) {
  // One thread holds a pin's write section and then enters the registry section (as joining a
  // state link by name does); another destroys pins, which tells every registered pin.
  TIntSink* Held = New<TIntSink>(nullptr);
  std::atomic<bool> Done{false};
  std::atomic<int> Rounds{0};
  std::thread Joiner([&] {
    while (!Done.load()) {
      auto Section = Held->WriteSection();
      TQnCriticalSectionGuard Registry(QnRegistrySection());
      std::this_thread::yield();
      ++Rounds;
    }
  });
  for (int I = 0; I < 300 || Rounds.load() < 300; ++I)
    Free(New<TIntSink>(nullptr));
  Done = true;
  Joiner.join();
  Free(Held);
}

TEST(PinThreads, SinksOfOneSourceDestroyedOnSeveralThreadsAtOnce) {
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  constexpr int PerThread = 40;
  auto Churn = [&] {
    for (int I = 0; I < PerThread; ++I) {
      TIntSink* Sink = New<TIntSink>(nullptr);
      Sink->Connect(Source);
      Source->FunctionSources()->Add(Sink);
      Free(Sink);
    }
  };
  std::thread A(Churn), B(Churn);
  Churn();
  A.join();
  B.join();
  EXPECT_EQ(Source->GetSinkCount(), 0);
  EXPECT_EQ(Source->FunctionSources()->Count(), 0);
  Free(Source);
}

} // namespace
