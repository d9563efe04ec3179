// Deliveries under load: eight threads send on four sources whose steady sinks (direct, behind a
// shared converter, and members of the sources' state links) stay linked, while two threads link,
// unlink and free other sinks, converters and components of the same sources, and two more join
// and leave the same state links by name. Every steady sink must end with exactly the values its
// source sent: none lost, none twice. A watchdog turns a deadlock into a failure with the stacks.
// QNPINS_STRESS_SECONDS sets how long the load runs (2 s by default; `make stress` runs longer).
#include "PinTestTypes.h"
#include "StateTestTypes.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace QnHost;
using namespace PinTest;
using namespace StateTest;

namespace {

// Counts the values it receives and adds them up, from any number of threads. A new-link delivery
// brings the sender's current value again (to a sink just linked, and to the other sinks behind a
// converter when a sink joins behind it), which is not a value sent: it is not counted.
template <class TStream> class TTallySink : public TImplements<TQnSinkPin, TStream> {
public:
  using TImplements<TQnSinkPin, TStream>::TImplements;
  TQnNotifyResult Receive(PDataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) override {
    if (State & nsNewLink) return 0;
    auto* Value = ObjectAs<TValueOperation>(Operation->Instance());
    Count.fetch_add(1, std::memory_order_relaxed);
    Sum.fetch_add(Value ? static_cast<int64_t>(Value->Value) : 0, std::memory_order_relaxed);
    return 0;
  }
  void Reset() {
    Count.store(0);
    Sum.store(0);
  }
  std::atomic<int64_t> Count{0};
  std::atomic<int64_t> Sum{0};
};

class TIntTally : public TTallySink<IIntStream> {
  QN_CLASS(TIntTally)
public:
  using TTallySink::TTallySink;
};
QN_DEFINE_CLASS(TIntTally, TQnSinkPin);

class TFloatTally : public TTallySink<IFloatStream> {
  QN_CLASS(TFloatTally)
public:
  using TTallySink::TTallySink;
};
QN_DEFINE_CLASS(TFloatTally, TQnSinkPin);

// An integer-to-float converter that passes on the values its source sends. (The converter of
// the other tests also passes on the current value that a new-link delivery brings, as a value
// of its own, which would count here as a value sent twice.)
class TStressConverter : public TTestConverter {
  QN_CLASS(TStressConverter)
public:
  TStressConverter() {
    MakePins<TIntSink>(IFloatStream::IID);
    auto* Output = static_cast<TTestSource*>(OutputPin());
    static_cast<TTestSink*>(InputPin())->OnReceive = [Output](TTestSink*, double Value,
                                                              TQnNotifyState State) {
      if (!(State & nsNewLink)) Output->Send(Value);
    };
  }
};
QN_DEFINE_CLASS(TStressConverter, TTestConverter);

// The stress converter is the only one registered while it lives.
struct TStressConverterScope {
  TStressConverterScope() {
    RegisterTypeConverter(IIntStream::IID, IFloatStream::IID, &TStressConverter::ClassInfo);
  }
  ~TStressConverterScope() { ClearDataTypeTables(); }
};

double StressSeconds() {
  const char* Text = std::getenv("QNPINS_STRESS_SECONDS");
  const double Seconds = Text ? std::atof(Text) : 0;
  return Seconds > 0 ? Seconds : 2;
}

constexpr int SourceCount = 4;

struct TSteadySource {
  TTestSource* Source;
  std::vector<TIntTally*> Direct;
  TFloatTally* BehindConverter;
  std::vector<TIntTally*> Members; // of the source's state link
  std::string LinkName;
  std::atomic<int64_t> SentCount{0};
  std::atomic<int64_t> SentSum{0};
};

TEST(DeliveryStress, SteadySinksReceiveEveryValueWhileOtherLinksChurn) {
  TStressConverterScope Converters;
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "StressForm");
  TSteadySource Sources[SourceCount];
  for (int I = 0; I < SourceCount; ++I) {
    TSteadySource& S = Sources[I];
    S.Source = New<TTestSource>(Form, std::initializer_list<TGUID>{IIntStream::IID});
    S.LinkName = "Steady" + std::to_string(I);
    for (int K = 0; K < 2; ++K) {
      S.Direct.push_back(New<TIntTally>(Form));
      ASSERT_TRUE(S.Direct.back()->Connect(S.Source));
      S.Members.push_back(New<TIntTally>(Form));
      S.Members.back()->JoinStateByName(S.LinkName);
    }
    S.BehindConverter = New<TFloatTally>(Form);
    ASSERT_TRUE(S.BehindConverter->Connect(S.Source));
    ASSERT_NE(S.BehindConverter->GetFormatConverter(), nullptr);
    S.Source->JoinStateByName(S.LinkName);
  }
  for (TSteadySource& S : Sources) {
    for (TIntTally* Sink : S.Direct)
      Sink->Reset();
    for (TIntTally* Sink : S.Members)
      Sink->Reset();
    S.BehindConverter->Reset();
  }

  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(StressSeconds());
  auto Running = [&] { return std::chrono::steady_clock::now() < Deadline; };
  TWatchdog Watchdog("the delivery stress test",
                     std::chrono::seconds(static_cast<int>(StressSeconds()) + 120));

  auto Send = [&](int SourceIndex, int64_t First) {
    TSteadySource& S = Sources[SourceIndex];
    int64_t Count = 0;
    int64_t Sum = 0;
    for (int64_t Value = First; Running(); ++Value) {
      S.Source->Send(static_cast<double>(Value));
      ++Count;
      Sum += Value;
    }
    S.SentCount.fetch_add(Count);
    S.SentSum.fetch_add(Sum);
  };

  std::atomic<int64_t> ChurnSteps{0};
  auto ChurnLinks = [&](int Thread) {
    for (int Round = 0; Running(); ++Round) {
      TTestSource* Source = Sources[(Round + Thread) % SourceCount].Source;
      switch (Round % 5) {
      case 0: { // another direct sink linked and unlinked
        Watchdog.Step("direct sink linked and unlinked");
        TIntTally* Sink = New<TIntTally>(Form);
        Sink->Connect(Source);
        Sink->Connect(nullptr);
        Free(Sink);
        break;
      }
      case 1: { // a sink behind the shared converter linked and unlinked
        Watchdog.Step("converter sink linked and unlinked");
        TFloatTally* Sink = New<TFloatTally>(Form);
        Sink->Connect(Source);
        Sink->Connect(nullptr);
        Free(Sink);
        break;
      }
      case 2: { // a new sink freed while linked
        Watchdog.Step("sink freed while linked");
        TIntTally* Sink = New<TIntTally>(Form);
        Sink->Connect(Source);
        Free(Sink);
        break;
      }
      case 3: { // a component with pins freed while its input is linked
        Watchdog.Step("component freed while linked");
        TTestComponent* Part = New<TTestComponent>(nullptr, "");
        Part->InputPin->Connect(Source);
        Free(Part);
        break;
      }
      case 4: { // a separate state link made and freed
        Watchdog.Step("separate state link made and freed");
        TTestStatePin* X = New<TTestStatePin>(Form);
        TTestStatePin* Y = New<TTestStatePin>(Form);
        X->ConnectByState(Y);
        Free(X);
        Free(Y);
        break;
      }
      }
      ChurnSteps.fetch_add(1, std::memory_order_relaxed);
    }
  };

  auto ChurnStates = [&](int Thread) {
    for (int Round = 0; Running(); ++Round) {
      const std::string& Name = Sources[(Round + Thread) % SourceCount].LinkName;
      switch (Round % 3) {
      case 0: { // a member joins and leaves by name
        Watchdog.Step("member joins and leaves by name");
        TIntTally* Member = New<TIntTally>(Form);
        Member->JoinStateByName(Name);
        Member->Disconnect();
        Free(Member);
        break;
      }
      case 1: { // a member freed while joined
        Watchdog.Step("member freed while joined");
        TIntTally* Member = New<TIntTally>(Form);
        Member->JoinStateByName(Name);
        Free(Member);
        break;
      }
      case 2: { // links made and freed by name on pins nobody sends from, by both threads
        Watchdog.Step("idle links by name");
        const std::string Idle = "Idle" + std::to_string(Round % 4);
        TTestSource* Source = New<TTestSource>(Form, std::initializer_list<TGUID>{IIntStream::IID});
        TIntTally* Member = New<TIntTally>(Form);
        Source->JoinStateByName(Idle);
        Member->JoinStateByName(Idle);
        Free(Source);
        Free(Member);
        break;
      }
      }
      ChurnSteps.fetch_add(1, std::memory_order_relaxed);
    }
  };

  std::vector<std::thread> Threads;
  for (int I = 0; I < 2 * SourceCount; ++I)
    Threads.emplace_back(Send, I % SourceCount, int64_t{1} + (int64_t{I} << 40));
  for (int T = 0; T < 2; ++T) {
    Threads.emplace_back(ChurnLinks, T);
    Threads.emplace_back(ChurnStates, T);
  }
  for (std::thread& Thread : Threads)
    Thread.join();

  EXPECT_GT(ChurnSteps.load(), 20);
  for (TSteadySource& S : Sources) {
    EXPECT_GT(S.SentCount.load(), 0);
    for (TIntTally* Sink : S.Direct) {
      EXPECT_EQ(Sink->Count.load(), S.SentCount.load()) << "a direct sink of " << S.LinkName;
      EXPECT_EQ(Sink->Sum.load(), S.SentSum.load()) << "a direct sink of " << S.LinkName;
    }
    for (TIntTally* Sink : S.Members) {
      EXPECT_EQ(Sink->Count.load(), S.SentCount.load()) << "a member of " << S.LinkName;
      EXPECT_EQ(Sink->Sum.load(), S.SentSum.load()) << "a member of " << S.LinkName;
    }
    EXPECT_EQ(S.BehindConverter->Count.load(), S.SentCount.load())
        << "the converter sink of " << S.LinkName;
    EXPECT_EQ(S.BehindConverter->Sum.load(), S.SentSum.load())
        << "the converter sink of " << S.LinkName;
    EXPECT_EQ(S.Source->GetSinkCount(), 3) << "only the steady links are left";
  }
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(TQnStateDispatcher::GetByName("Idle" + std::to_string(I), false), nullptr);
  for (TSteadySource& S : Sources) {
    for (TQnBasicPin* Pin : S.Direct)
      Free(Pin);
    for (TQnBasicPin* Pin : S.Members)
      Free(Pin);
    Free(S.BehindConverter);
    Free(S.Source);
  }
  Free(App);
  for (int I = 0; I < SourceCount; ++I)
    EXPECT_EQ(TQnStateDispatcher::GetByName("Steady" + std::to_string(I), false), nullptr);
}

// Two threads that join one new name at once end in one link.
TEST(DeliveryStress, TwoThreadsJoiningOneNewNameEndInOneLink) {
  TWatchdog Watchdog("joining one new name", std::chrono::seconds(120));
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "JoinForm");
  for (int Round = 0; Round < 200; ++Round) {
    const std::string Name = "Race" + std::to_string(Round);
    TIntTally* Pins[2] = {New<TIntTally>(Form), New<TIntTally>(Form)};
    std::atomic<int> Ready{0};
    auto Join = [&](int I) {
      Ready.fetch_add(1);
      while (Ready.load() < 2)
        std::this_thread::yield();
      Pins[I]->JoinStateByName(Name);
    };
    std::thread A(Join, 0), B(Join, 1);
    A.join();
    B.join();
    TQnStateDispatcher* Link = TQnStateDispatcher::GetByName(Name, false);
    ASSERT_NE(Link, nullptr);
    EXPECT_EQ(Pins[0]->GetConnectedDispatcher(0), Link) << Name;
    EXPECT_EQ(Pins[1]->GetConnectedDispatcher(0), Link) << Name;
    EXPECT_EQ(Link->GetPinCount(), 2) << Name;
    Free(Pins[0]);
    Free(Pins[1]);
    EXPECT_EQ(TQnStateDispatcher::GetByName(Name, false), nullptr) << Name;
  }
  Free(App);
}

} // namespace
