// A standard source sends its values to standard sinks of exactly their class with no operation
// made. That path must keep what a receiver may do on its own thread (unlink, link, free its own
// component or the sender's, send again into the same source), the depth rules, the owner's lock
// given up for the calls, and it must give way to the operation as soon as a receiver, a state
// link or a trace needs one.
#include "StdTestPins.h"
#include "tests/pins/ThreadWithStack.h"
#include "tests/pins/Watchdog.h"
#include "tests/support/PinHolders.h"

#include "pins/core/QnException.h"
#include "pins/core/QnLockMonitors.h"
#include "pins/links/QnDeliveryTrace.h"
#include "pins/state/QnStateDispatcher.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace QnHost;
using PinTest::CaseName;
using PinTest::FrameworkErrorOnSmallStack;
using PinTest::TPinHolder;
using PinTest::TPinHolders;
using PinTest::TWatchdog;

namespace {

// The change event of a standard sink: counts the values and runs the action, which may free the
// sink (nothing of the receiver is touched after it).
struct TValueReceiver {
  void Changed(TQnPin*, int32_t AValue) {
    ++Count;
    Last = AValue;
    const std::function<void(int32_t)> Run = Action;
    if (Run) Run(AValue);
  }
  int Count = 0;
  int32_t Last = 0;
  std::function<void(int32_t)> Action;
};

// A standard integer source in a component of its own (with AOwnerLock as the owner's lock), and
// standard sinks A and B linked to it in this order, each in a component of its own.
struct TValueFanOut {
  explicit TValueFanOut(IQnLock* AOwnerLock = nullptr) : OwnerLock(AOwnerLock) {
    SourceHolder = New<TPinHolder>();
    Source = New<TQnIntegerSourcePin>(SourceHolder, AOwnerLock);
    SourceHolder->Pin = Source;
    A = MakeSink(&ReceiverA);
    B = MakeSink(&ReceiverB);
    A->Connect(Source);
    B->Connect(Source);
    // Only the values sent from here on count, not the new links' deliveries.
    ReceiverA.Count = ReceiverB.Count = 0;
  }
  ~TValueFanOut() {
    Sinks.FreeAll();
    Free(SourceHolder);
  }
  TQnIntegerSinkPin* MakeSink(TValueReceiver* Receiver) {
    return Sinks.Make<TQnIntegerSinkPin>(
        TQnIntegerChangeEvent::Of<&TValueReceiver::Changed>(Receiver), nullptr);
  }
  void FreeSource() {
    Free(SourceHolder);
    SourceHolder = nullptr;
  }

  TIntfRef<IQnLock> OwnerLock; // goes after the source
  TPinHolder* SourceHolder;
  TQnIntegerSourcePin* Source;
  TValueReceiver ReceiverA, ReceiverB, ReceiverLate;
  TPinHolders Sinks;
  TQnIntegerSinkPin* A;
  TQnIntegerSinkPin* B;
};

struct TValueReentryCase {
  const char* Name;
  std::function<void(TValueFanOut&)> Arrange;
  // Runs after SetValue(1) returned, and again after SetValue(2) when the source still lives.
  std::function<void(TValueFanOut&, int Sends)> Check;
};

const TValueReentryCase ValueReentryCases[] = {
    {"a sink's event unlinks itself",
     [](TValueFanOut& F) { F.ReceiverA.Action = [&F](int32_t) { F.A->Connect(nullptr); }; },
     [](TValueFanOut& F, int Sends) {
       EXPECT_EQ(F.ReceiverA.Count, 1) << "the current call ends, no later one starts";
       EXPECT_EQ(F.ReceiverB.Count, Sends);
       EXPECT_EQ(F.Source->GetSinkCount(), 1);
     }},
    {"a sink's event unlinks another sink of the same source",
     [](TValueFanOut& F) { F.ReceiverA.Action = [&F](int32_t) { F.B->Connect(nullptr); }; },
     [](TValueFanOut& F, int Sends) {
       EXPECT_EQ(F.ReceiverA.Count, Sends);
       EXPECT_EQ(F.ReceiverB.Count, 0) << "unlinked before its turn";
       EXPECT_EQ(F.Source->GetSinkCount(), 1);
     }},
    {"a sink's event links a new sink to the same source",
     [](TValueFanOut& F) {
       TQnIntegerSinkPin* Late = F.MakeSink(&F.ReceiverLate);
       F.ReceiverA.Action = [&F, Late](int32_t) {
         if (!Late->IsConnected()) Late->Connect(F.Source);
       };
     },
     [](TValueFanOut& F, int Sends) {
       // The new link's own delivery, then every value from the next delivery on.
       EXPECT_EQ(F.ReceiverLate.Count, Sends);
       EXPECT_EQ(F.ReceiverLate.Last, Sends);
       EXPECT_EQ(F.ReceiverB.Count, Sends);
       EXPECT_EQ(F.Source->GetSinkCount(), 3);
     }},
    {"a sink's event frees its own component",
     [](TValueFanOut& F) { F.ReceiverA.Action = [&F](int32_t) { F.Sinks.FreeHolderOf(F.A); }; },
     [](TValueFanOut& F, int Sends) {
       EXPECT_EQ(F.ReceiverB.Count, Sends) << "the delivery goes on to the next sink";
       EXPECT_EQ(F.Source->GetSinkCount(), 1);
     }},
    {"a sink's event frees the source's component",
     [](TValueFanOut& F) { F.ReceiverA.Action = [&F](int32_t) { F.FreeSource(); }; },
     [](TValueFanOut& F, int) {
       EXPECT_EQ(F.ReceiverA.Count, 1);
       EXPECT_EQ(F.ReceiverB.Count, 0) << "the delivery serves no further sink";
       EXPECT_FALSE(F.B->IsConnected());
     }},
    {"a sink's event throws",
     [](TValueFanOut& F) {
       F.ReceiverA.Action = [](int32_t Value) {
         if (Value == 1) throw std::runtime_error("refused");
       };
     },
     [](TValueFanOut& F, int Sends) {
       EXPECT_EQ(F.ReceiverA.Count, Sends);
       EXPECT_EQ(F.ReceiverB.Count, Sends - 1) << "the exception ends the delivery";
       EXPECT_EQ(F.B->Value(), Sends == 1 ? 0 : 2);
     }},
};

class ValueReentry : public testing::TestWithParam<TValueReentryCase> {};

TEST_P(ValueReentry, EndsWithoutAHangAndLeavesNoDanglingRecord) {
  const TValueReentryCase& Case = GetParam();
  TWatchdog Watchdog(Case.Name, std::chrono::seconds(60));
  TValueFanOut F;
  Case.Arrange(F);
  for (int32_t Value : {1, 2}) {
    try {
      F.Source->SetValue(Value);
    } catch (const std::runtime_error& Error) {
      EXPECT_STREQ(Error.what(), "refused");
    }
    Case.Check(F, Value);
    if (!F.SourceHolder) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueReentry, testing::ValuesIn(ValueReentryCases),
                         [](const testing::TestParamInfo<TValueReentryCase>& Info) {
                           return CaseName(Info.param.Name);
                         });

TEST(ValueDelivery, SettingTheSameSourceFromItsEventIsCutByTheDepthRule) {
  TWatchdog Watchdog("the depth rule", std::chrono::seconds(60));
  TValueFanOut F;
  F.ReceiverA.Action = [&F](int32_t Value) { F.Source->SetValue(Value + 1); };
  try {
    F.Source->SetValue(1);
    ADD_FAILURE() << "no exception";
  } catch (const EQnException& Error) {
    EXPECT_STREQ(Error.what(), QnPinDependsOnItselfMessage);
  }
  EXPECT_EQ(F.ReceiverA.Count, TQnSourcePin::MaxSendingDepth + 1);
  F.ReceiverA.Action = nullptr;
  F.Source->SetValue(1000);
  EXPECT_EQ(F.ReceiverB.Last, 1000) << "the source delivers again afterwards";
}

// Standard stages: each sink's event sets the next stage's source.
struct TValueChain {
  explicit TValueChain(int Stages) : Receivers(static_cast<std::size_t>(Stages) + 1) {
    for (int I = 0; I <= Stages; ++I)
      Sources.push_back(New<TQnIntegerSourcePin>(nullptr));
    for (int I = 0; I <= Stages; ++I) {
      TValueReceiver& Receiver = Receivers[static_cast<std::size_t>(I)];
      Sinks.push_back(New<TQnIntegerSinkPin>(
          nullptr, TQnIntegerChangeEvent::Of<&TValueReceiver::Changed>(&Receiver), nullptr));
      Sinks.back()->Connect(Sources[static_cast<std::size_t>(I)]);
      if (I < Stages) {
        TQnIntegerSourcePin* Next = Sources[static_cast<std::size_t>(I) + 1];
        Receiver.Action = [Next](int32_t Value) { Next->SetValue(Value); };
      }
      Receiver.Count = 0; // the new link's delivery is no value sent
    }
  }
  ~TValueChain() {
    for (TQnIntegerSinkPin* Sink : Sinks)
      Free(Sink);
    for (TQnIntegerSourcePin* Source : Sources)
      Free(Source);
  }
  std::vector<TQnIntegerSourcePin*> Sources;
  std::vector<TQnIntegerSinkPin*> Sinks;
  std::vector<TValueReceiver> Receivers;
};

TEST(ValueDelivery, AChainLongerThanTheStackEndsInTheFrameworksException) {
  TWatchdog Watchdog("a long chain of standard stages", std::chrono::seconds(120));
  {
    TValueChain Chain(300);
    Chain.Sources.front()->SetValue(7);
    EXPECT_EQ(Chain.Receivers.back().Last, 7) << "a few hundred stages still deliver";
  }
  TValueChain Chain(20000);
  const std::string Message =
      FrameworkErrorOnSmallStack([&] { Chain.Sources.front()->SetValue(7); });
  EXPECT_NE(Message.find("more than its stack can hold"), std::string::npos) << Message;
  EXPECT_EQ(Chain.Receivers.back().Count, 0);
}

// Counts the unlock-all sections taken on the watched locks.
class TUnlockAllCounter : public TImplements<TInterfacedObject, IQnLockMonitor> {
public:
  void LockEvent(TQnLock* ALock, TObject*, uint32_t, uint8_t Event) override {
    if (Event == leUnlockAllTaken && ALock == Watched) ++Count;
  }
  TQnLock* Watched = nullptr;
  int Count = 0;
};

// The owner's lock is given up once for the calls, and only when the sending thread holds it.
TEST(ValueDelivery, TheOwnersLockIsGivenUpForTheCallsWhenTheSenderHoldsIt) {
  for (bool HoldingOwner : {false, true}) {
    TValueFanOut F(New<TQnLock>());
    F.Source->SetValue(1);
    TQnLock* OwnerLock = F.OwnerLock->Instance();
    bool HeldInCall = true;
    F.ReceiverA.Action = [&](int32_t) {
      HeldInCall = OwnerLock->OwningThread() == QnCurrentThreadId();
    };
    TIntfRef<TUnlockAllCounter> Counter(New<TUnlockAllCounter>());
    Counter->Watched = OwnerLock;
    std::optional<TQnWriteLockGuard> Owner;
    if (HoldingOwner) Owner.emplace(OwnerLock);
    RegisterLockMonitor(Counter.Get());
    ActivateLockMonitors();
    F.Source->SetValue(2);
    DeactivateLockMonitors();
    UnregisterLockMonitor(Counter.Get());
    EXPECT_EQ(Counter->Count, HoldingOwner ? 1 : 0) << HoldingOwner;
    EXPECT_FALSE(HeldInCall) << HoldingOwner;
    EXPECT_EQ(F.ReceiverB.Last, 2);
  }
}

// Sinks linked one after another with no value sent between them: the links after the first
// leave the table for the next delivery to rebuild, and that delivery, with no operation, reaches
// every sink once.
TEST(ValueDelivery, SinksLinkedWithNoValueBetweenAllGetTheNextValue) {
  for (const int Linked : {1, 2, 3}) {
    SCOPED_TRACE(Linked);
    TValueFanOut F;
    F.Source->SetValue(1);
    std::vector<TValueReceiver> Late(static_cast<std::size_t>(Linked));
    for (TValueReceiver& Receiver : Late)
      ASSERT_TRUE(F.MakeSink(&Receiver)->Connect(F.Source));
    F.Source->SetValue(2);
    for (const TValueReceiver& Receiver : Late) {
      EXPECT_EQ(Receiver.Count, 2) << "the new link's value and the next one";
      EXPECT_EQ(Receiver.Last, 2);
    }
    EXPECT_EQ(F.ReceiverA.Count, 2);
    EXPECT_EQ(F.ReceiverB.Count, 2);
  }
}

// Whatever joins or leaves a source whose values went with no operation, each value still
// reaches everyone: a sink that needs the operation gets one, a state link's members get the
// value, and a trace sees each delivery; once they are gone the plain sinks go on receiving.
TEST(ValueDelivery, AReceiverThatNeedsTheOperationGetsOneWheneverItJoins) {
  TValueFanOut F;
  F.Source->SetValue(1);
  auto Recording = Make<TIdRecordingSinkPin>();
  ASSERT_TRUE(Recording->Connect(F.Source));
  F.Source->SetValue(2);
  EXPECT_EQ(Recording->Ids.size(), 2u) << "the new link's value and the next one";
  EXPECT_EQ(Recording->Value(), 2);
  Recording->Connect(nullptr);

  TChangeLog<int32_t> MemberLog;
  auto Member = Make<TQnIntegerSinkPin>(nullptr, MemberLog.Event<TQnIntegerChangeEvent>(), nullptr);
  Member->JoinStateByName("ValueDeliveryLink");
  F.Source->JoinStateByName("ValueDeliveryLink");
  F.Source->SetValue(3);
  EXPECT_EQ(MemberLog.Values.back(), 3);
  Member->Disconnect();
  ASSERT_FALSE(F.Source->IsStateConnected()) << "the link of two dissolved";

  static int Traced = 0;
  QnSetTraceCallback([](const std::string&) { ++Traced; });
  QnSetTrace("1");
  F.Source->SetValue(4);
  QnSetTrace("");
  QnSetTraceCallback(nullptr);
  EXPECT_EQ(Traced, 2) << "both sinks";

  F.Source->SetValue(5);
  EXPECT_EQ(Recording->Value(), 2);
  EXPECT_EQ(F.ReceiverA.Count, 5);
  EXPECT_EQ(F.ReceiverB.Count, 5);
  EXPECT_EQ(F.B->Value(), 5);
}

// Counts the values its change event reports and adds them up, from any number of threads.
struct TValueTally {
  void Changed(TQnPin*, int32_t AValue) {
    Count.fetch_add(1, std::memory_order_relaxed);
    Sum.fetch_add(AValue, std::memory_order_relaxed);
  }
  std::atomic<int64_t> Count{0};
  std::atomic<int64_t> Sum{0};
};

// Two threads send on one source with two steady standard sinks, while another thread links,
// unlinks and frees further standard sinks and a sink that needs the operation, so that the
// deliveries switch between the two ways of sending. QNPINS_STRESS_SECONDS sets how long (1 s by
// default; `make stress` runs longer).
TEST(ValueDelivery, SteadySinksReceiveEveryValueWhileOtherSinksComeAndGo) {
  TWatchdog Watchdog("values sent while sinks come and go", std::chrono::seconds(600));
  const char* Text = std::getenv("QNPINS_STRESS_SECONDS");
  const double Seconds = Text && std::atof(Text) > 0 ? std::atof(Text) : 1;
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  TValueTally Steady[2];
  std::vector<TOwned<TQnIntegerSinkPin>> SteadySinks;
  for (TValueTally& Tally : Steady) {
    SteadySinks.push_back(Make<TQnIntegerSinkPin>(
        nullptr, TQnIntegerChangeEvent::Of<&TValueTally::Changed>(&Tally), nullptr));
    ASSERT_TRUE(SteadySinks.back()->Connect(Source.get()));
    Tally.Count = 0; // the new link's delivery is no value sent
    Tally.Sum = 0;
  }
  std::atomic<bool> Stop{false};
  std::atomic<int64_t> SentCount{0}, SentSum{0};
  std::vector<std::thread> Threads;
  for (int32_t Sender = 0; Sender < 2; ++Sender)
    Threads.emplace_back([&, Sender] {
      // Each thread's values differ from the other's and from each other, so each is a change.
      for (int32_t Value = 2 + Sender; !Stop.load(std::memory_order_relaxed); Value += 2) {
        Source->SetValue(Value);
        SentCount.fetch_add(1, std::memory_order_relaxed);
        SentSum.fetch_add(Value, std::memory_order_relaxed);
      }
    });
  Threads.emplace_back([&] {
    TValueTally Other;
    for (int Round = 0; !Stop.load(std::memory_order_relaxed); ++Round) {
      auto Plain = Make<TQnIntegerSinkPin>(
          nullptr, TQnIntegerChangeEvent::Of<&TValueTally::Changed>(&Other), nullptr);
      Plain->Connect(Source.get());
      if (Round % 4 == 0) {
        auto Recording = Make<TIdRecordingSinkPin>();
        Recording->Connect(Source.get());
        std::this_thread::yield();
        Recording->Connect(nullptr);
      }
      std::this_thread::yield();
      if (Round % 2) Plain->Connect(nullptr); // else freed while linked
    }
  });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (std::thread& Thread : Threads)
    Thread.join();
  ASSERT_GT(SentCount.load(), 0);
  for (const TValueTally& Tally : Steady) {
    EXPECT_EQ(Tally.Count.load(), SentCount.load()) << "none lost, none twice";
    EXPECT_EQ(Tally.Sum.load(), SentSum.load());
  }
}

} // namespace
