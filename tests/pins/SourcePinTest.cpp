#include "PinTestTypes.h"
#include "ThreadWithStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

using namespace QnHost;

using namespace PinTest;

namespace {

class SourcePin : public testing::Test {
protected:
  void SetUp() override {
    Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
    for (TIntSink*& Sink : Sinks) {
      Sink = New<TIntSink>(nullptr);
      Sink->ServedOrder = &Served;
    }
  }
  void TearDown() override {
    for (TIntSink* Sink : Sinks)
      Free(Sink);
    Free(Source);
  }
  std::vector<TQnBasicPin*> SinkOrder() {
    std::vector<TQnBasicPin*> Order;
    for (int I = 0; I < Source->GetSinkCount(); ++I)
      Order.push_back(Source->GetSinkPin(I));
    return Order;
  }
  // Sends one value and answers the sinks in the order they were served.
  std::vector<TTestSink*> Deliver(double Value = 1) {
    Served.clear();
    Source->Send(Value);
    return Served;
  }

  TTestSource* Source = nullptr;
  TIntSink* Sinks[3] = {};
  TIntSink*& A = Sinks[0];
  TIntSink*& B = Sinks[1];
  TIntSink*& C = Sinks[2];
  std::vector<TTestSink*> Served;
};

TEST_F(SourcePin, WithoutSinksNothingHappens) {
  EXPECT_EQ(Source->Send(3), 0);
  EXPECT_EQ(Source->GetSinkCount(), 0);
  EXPECT_FALSE(Source->IsConnected());
}

TEST_F(SourcePin, ServesEverySinkInOrderAndTheLastOneWithLastIteration) {
  for (TIntSink* Sink : Sinks)
    ASSERT_TRUE(Sink->Connect(Source));
  for (TIntSink* Sink : Sinks)
    EXPECT_EQ(Sink->LastState, nsNewLink | nsLastIteration) << "each new link gets the value";
  EXPECT_EQ(Deliver(7), (std::vector<TTestSink*>{A, B, C}));
  EXPECT_EQ(A->LastState, 0);
  EXPECT_EQ(B->LastState, 0);
  EXPECT_EQ(C->LastState, nsLastIteration);
  EXPECT_EQ(C->LastValue, 7);
  EXPECT_TRUE(C->LastType == IIntStream::IID);
}

TEST_F(SourcePin, SinksWhoseDataChangesDriftBehindTheOthers) {
  for (TIntSink* Sink : Sinks)
    Sink->Connect(Source);
  A->Reply = nrDataChanged;
  EXPECT_EQ(Deliver(), (std::vector<TTestSink*>{A, B, C}));
  // A's level went up by 4 and down by 1: it is served last now, and with last iteration.
  A->Reply = 0;
  EXPECT_EQ(Deliver(), (std::vector<TTestSink*>{B, C, A}));
  EXPECT_EQ(A->LastState, nsLastIteration);
  EXPECT_EQ(C->LastState, 0);
  // Its level falls by one per delivery; equal levels keep their order.
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(Deliver(), (std::vector<TTestSink*>{B, C, A}));
  B->Reply = nrDataChanged;
  Deliver();
  EXPECT_EQ(SinkOrder(), (std::vector<TQnBasicPin*>{C, A, B}));
}

TEST_F(SourcePin, ASinkLinkedAfterAnotherStaysBehindIt) {
  A->Connect(Source);
  B->ConnectAfter(Source, A);
  C->Connect(Source);
  EXPECT_EQ(Source->GetNotifyAfterPin(B), A);
  EXPECT_EQ(B->GetNotifyAfterPin(Source), A);
  A->Reply = nrDataChanged;
  Deliver();
  // A drifted to the end, and B, linked after A, moved behind it.
  EXPECT_EQ(SinkOrder(), (std::vector<TQnBasicPin*>{C, A, B}));
  EXPECT_EQ(Deliver(), (std::vector<TTestSink*>{C, A, B}));
}

// Each link publishes a new table, which keeps what the one it replaces knew of the steady sinks;
// the replaced tables are freed meanwhile, and nothing of them may be called any more.
TEST_F(SourcePin, SteadySinksKeepReceivingWhileAnotherLinksAndUnlinksAgainAndAgain) {
  A->Connect(Source);
  B->Connect(Source);
  for (int Round = 1; Round <= 12; ++Round) {
    ASSERT_TRUE(C->Connect(Source));
    EXPECT_EQ(Deliver(2 * Round), (std::vector<TTestSink*>{A, B, C})) << "round " << Round;
    C->Disconnect();
    EXPECT_EQ(Deliver(2 * Round + 1), (std::vector<TTestSink*>{A, B})) << "round " << Round;
  }
  EXPECT_EQ(A->LastValue, 25);
  EXPECT_EQ(B->LastValue, 25);
  EXPECT_EQ(B->LastState, nsLastIteration);
}

// A link that a delivery served makes a table that begins with the receivers of the one it
// replaced. Unlinks in either part, with no table built since, leave each linked sink served once
// in order, and the last of them with last iteration.
TEST_F(SourcePin, UnlinksInEitherPartOfTheTableLeaveTheLastLinkedSinkWithLastIteration) {
  struct TCase {
    const char* Name;
    std::vector<int> Unlinked; // indexes into Sinks
    std::vector<int> Served;
  };
  const TCase Cases[] = {
      {"the sink linked last", {2}, {0, 1}},
      {"a sink linked before it", {1}, {0, 2}},
      {"the first sink", {0}, {1, 2}},
      {"one sink of each part", {0, 2}, {1}},
      {"every sink", {0, 1, 2}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_TRUE(A->Connect(Source));
    ASSERT_TRUE(B->Connect(Source));
    Deliver();
    ASSERT_TRUE(C->Connect(Source));
    ASSERT_EQ(Deliver(), (std::vector<TTestSink*>{A, B, C}));
    for (int I : Case.Unlinked)
      Sinks[I]->Disconnect();
    std::vector<TTestSink*> Expected;
    for (int I : Case.Served)
      Expected.push_back(Sinks[I]);
    EXPECT_EQ(Deliver(), Expected);
    for (std::size_t I = 0; I < Case.Served.size(); ++I)
      EXPECT_EQ(Sinks[Case.Served[I]]->LastState,
                I + 1 == Case.Served.size() ? nsLastIteration : 0);
    for (TIntSink* Sink : Sinks)
      Sink->Disconnect();
  }
}

// Freeing sinks leaves the others in their order, forgets the after-pins that named the freed
// ones, and keeps deliveries right meanwhile: for a few sinks and for many, which the source
// finds through an index, freed oldest first, newest first and from the middle out.
TEST(SourcePinFreeingSinks, TheOthersKeepTheirOrderAndForgetFreedAfterPins) {
  enum TOrder { OldestFirst, NewestFirst, MiddleOut };
  for (int Count : {4, 40})
    for (TOrder Order : {OldestFirst, NewestFirst, MiddleOut}) {
      SCOPED_TRACE(testing::Message() << Count << " sinks, order " << Order);
      auto* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
      std::vector<TTestSink*> Served;
      std::vector<TIntSink*> Live;
      std::map<TQnBasicPin*, TQnBasicPin*> AfterOf;
      for (int I = 0; I < Count; ++I) {
        auto* Sink = New<TIntSink>(nullptr);
        Sink->ServedOrder = &Served;
        // Every third sink is served after the one before it.
        TIntSink* After = I % 3 == 2 ? Live.back() : nullptr;
        ASSERT_TRUE(Sink->ConnectAfter(Source, After));
        AfterOf[Sink] = After;
        Live.push_back(Sink);
      }
      std::vector<TIntSink*> ToFree = Live;
      if (Order == NewestFirst) std::reverse(ToFree.begin(), ToFree.end());
      if (Order == MiddleOut)
        std::stable_sort(ToFree.begin(), ToFree.end(), [&](TIntSink* L, TIntSink* R) {
          auto Distance = [&](TIntSink* S) {
            return std::abs(2 * int(std::find(Live.begin(), Live.end(), S) - Live.begin()) - Count);
          };
          return Distance(L) < Distance(R);
        });
      for (std::size_t Freed = 0; Freed < ToFree.size(); ++Freed) {
        TIntSink* Gone = ToFree[Freed];
        Free(Gone);
        std::erase(Live, Gone);
        for (auto& [Sink, After] : AfterOf)
          if (After == Gone) After = nullptr;
        ASSERT_EQ(Source->GetSinkCount(), int(Live.size()));
        for (int I = 0; I < Source->GetSinkCount(); ++I) {
          ASSERT_EQ(Source->GetSinkPin(I), Live[I]) << "at " << I << " after " << Freed + 1;
          EXPECT_EQ(Source->GetNotifyAfterPin(Live[I]), AfterOf[Live[I]]) << "at " << I;
        }
        if (Freed % 5 == 0) {
          Served.clear();
          Source->Send(Freed);
          EXPECT_EQ(Served, std::vector<TTestSink*>(Live.begin(), Live.end()));
        }
      }
      Free(Source);
    }
}

TEST_F(SourcePin, TheDepthLimitCutsALoopAndEveryDeliveryRestoresItsDepth) {
  // A loop that no functional dependency declares: the sink sends on through its source.
  A->Connect(Source);
  A->OnReceive = [this](TTestSink*, double Value, TQnNotifyState) { Source->Send(Value + 1); };
  for (int Round = 0; Round < 2; ++Round) {
    const int Before = A->Received;
    try {
      Source->Send(0);
      FAIL() << "the loop was not cut";
    } catch (const EQnException& E) {
      EXPECT_STREQ(E.what(),
                   "The pin depends on itself. Please protect with functional dependency.");
    }
    // The 201st nested delivery still ran; the one inside it raised. The second round sees the
    // same depth, so every delivery the exception passed restored its counter.
    EXPECT_EQ(A->Received - Before, 201);
  }
  A->OnReceive = nullptr;
  EXPECT_EQ(Deliver(5), (std::vector<TTestSink*>{A}));
}

TEST_F(SourcePin, ANewLinkMadeTooDeepInsideDeliveriesRaisesWithTheSameMessage) {
  A->Connect(Source);
  for (const auto& [Depth, Raises] : {std::pair{10, false}, std::pair{11, true}}) {
    B->Connect(nullptr);
    A->OnReceive = [&, Depth = Depth](TTestSink*, double Value, TQnNotifyState) {
      if (Value < Depth)
        Source->Send(Value + 1);
      else
        B->Connect(Source);
    };
    // Deliveries through the pin and the new-link delivery share one depth counter.
    if (Raises)
      EXPECT_THROW(Source->Send(1), EQnException);
    else
      EXPECT_NO_THROW(Source->Send(1));
  }
  A->OnReceive = nullptr;
}

TEST_F(SourcePin, IsLinkedToComparesFullNamesExactly) {
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "Form1");
  TTestComponent* Label = New<TTestComponent>(Form, "QnDemoLabel1");
  Label->InputPin->Connect(Source);
  EXPECT_TRUE(Source->IsLinkedTo("Form1.QnDemoLabel1.InputPin"));
  EXPECT_TRUE(Source->IsLinkedTo("QnDemoLabel1.InputPin"));
  EXPECT_FALSE(Source->IsLinkedTo("qndemolabel1.inputpin"));
  EXPECT_EQ(Source->GetLinkStr(0), "Form1.QnDemoLabel1.InputPin") << "on another root";
  Free(App);
  EXPECT_EQ(Source->GetSinkCount(), 0);
}

TEST_F(SourcePin, LinksMadeFromTheSourceSide) {
  EXPECT_TRUE(Source->Connect(A));
  EXPECT_EQ(A->GetSourcePin(), Source);
  TTestSource* Other = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  EXPECT_FALSE(Source->Connect(Other));
  EXPECT_FALSE(Source->ConnectAfter(nullptr, nullptr));
  EXPECT_EQ(Source->GetSinkCount(), 1);
  Free(Other);
}

// A component whose output is computed from its input.
struct TFunction {
  explicit TFunction(TComponent* Owner, const std::string& Name)
      : Component(New<TTestComponent>(Owner, Name)) {
    Component->OutputPin->FunctionSources()->Add(Component->InputPin);
  }
  TTestComponent* Component;
  TTestSource* Out() const { return Component->OutputPin; }
  TIntSink* In() const { return Component->InputPin; }
};

TEST(SourcePinLoops, ALinkThatWouldCloseALoopIsRefused) {
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "Form1");
  TFunction P(Form, "P"), Q(Form, "Q"), Label(Form, "Label");
  EXPECT_FALSE(P.In()->Connect(P.Out())) << "own output to own input";
  EXPECT_TRUE(Q.In()->Connect(P.Out()));
  EXPECT_TRUE(P.Out()->DependsOn(P.In()));
  EXPECT_TRUE(Q.Out()->DependsOn(P.In())) << "through Q's input and its source";
  EXPECT_FALSE(Q.Out()->DirectDependsOn(P.In()));
  EXPECT_FALSE(P.In()->Connect(Q.Out())) << "P -> Q -> P";
  EXPECT_FALSE(Q.Out()->Connect(P.In()));
  EXPECT_FALSE(P.In()->IsConnected());
  EXPECT_TRUE(Label.In()->Connect(Q.Out()));

  // The same sink may be listed twice; one Remove takes one occurrence out.
  TQnFunctionSinkPinList* Sources = P.Out()->FunctionSources();
  Sources->Add(P.In());
  EXPECT_EQ(Sources->Count(), 2);
  Sources->Remove(P.In());
  EXPECT_EQ(Sources->Count(), 1);
  EXPECT_TRUE(P.Out()->DependsOn(P.In()));
  Sources->Add(nullptr);
  EXPECT_EQ(Sources->Count(), 1);
  Free(App);
}

// A chain of forwarding stages: each stage's output is computed from its input, and each input
// is linked to the output of the stage before (through a converter when Converted).
class TStageChain {
public:
  TStageChain(int Stages, bool Converted) {
    for (int I = 0; I < Stages; ++I) {
      Outputs.push_back(New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID}));
      Inputs.push_back(Converted ? static_cast<TTestSink*>(New<TFloatSink>(nullptr))
                                 : New<TIntSink>(nullptr));
      Outputs.back()->FunctionSources()->Add(Inputs.back());
    }
  }
  ~TStageChain() {
    for (std::size_t I = 0; I < Inputs.size(); ++I) {
      Free(Inputs[I]);
      Free(Outputs[I]);
    }
  }
  // Links each input to the output before it, from the first stage on or from the last one
  // back; answers how many links were made.
  int Link(bool AgainstTheFlow) {
    int Linked = 0;
    const int Count = static_cast<int>(Inputs.size());
    for (int Step = 1; Step < Count; ++Step) {
      const int I = AgainstTheFlow ? Count - Step : Step;
      Linked += Inputs[I]->Connect(Outputs[I - 1]) ? 1 : 0;
    }
    return Linked;
  }
  std::vector<TTestSource*> Outputs;
  std::vector<TTestSink*> Inputs;
};

TEST(SourcePinLoops, AChainLinkedInEitherOrderRefusesExactlyTheLinksThatCloseALoop) {
  TConverterTableScope Converters;
  struct TCase {
    int Stages;
    bool AgainstTheFlow;
    bool Converted;
  };
  // Chains shorter and longer than what the check looks at down stream of a sink before it asks
  // the source's walk, and one longer than a recursion along it could take on a small stack.
  for (const TCase& Case : {TCase{2, false, false}, TCase{2, true, false}, TCase{40, false, false},
                            TCase{40, true, false}, TCase{40, false, true}, TCase{40, true, true},
                            TCase{5000, false, false}, TCase{5000, true, false}}) {
    SCOPED_TRACE(testing::Message() << Case.Stages << " stages, linked "
                                    << (Case.AgainstTheFlow ? "against" : "with") << " the flow"
                                    << (Case.Converted ? ", through converters" : ""));
    TStageChain Chain(Case.Stages, Case.Converted);
    EXPECT_EQ(Chain.Link(Case.AgainstTheFlow), Case.Stages - 1);
    const int Middle = Case.Stages / 2;
    // The refused links deliver nothing, so a stack of 512 KB holds them and the walks.
    OnThreadWithStack(std::size_t{512} << 10, [&] {
      EXPECT_FALSE(Chain.Inputs.front()->Connect(Chain.Outputs.back()));
      EXPECT_FALSE(Chain.Inputs[Middle]->Connect(Chain.Outputs.back())) << "a loop from the middle";
      EXPECT_TRUE(Chain.Outputs.back()->DependsOn(Chain.Inputs.front()));
      EXPECT_FALSE(Chain.Outputs[Middle - 1]->DependsOn(Chain.Inputs[Middle]));
    });
    EXPECT_EQ(Chain.Inputs[Middle]->GetSourcePin(), Chain.Outputs[Middle - 1]) << "kept its link";
    // Linking the last output on to a pin outside the chain closes nothing.
    TIntSink* Outside = New<TIntSink>(nullptr);
    EXPECT_TRUE(Outside->Connect(Chain.Outputs.back()));
    Free(Outside);
  }
}

TEST(SourcePinLoops, ACycleOfAfterPinsDoesNotStopThePositionCheck) {
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "Form1");
  TTestSource* Source = New<TTestSource>(Form, std::initializer_list<TGUID>{IIntStream::IID});
  TTestComponent* One = New<TTestComponent>(Form, "One");
  TTestComponent* Two = New<TTestComponent>(Form, "Two");
  TTestComponent* Three = New<TTestComponent>(Form, "Three");
  One->InputPin->Connect(Source);
  Two->InputPin->Connect(Source);
  EXPECT_TRUE(Source->CanConnectAfter(Three->InputPin, One->InputPin, true))
      << "after a sink of this source that has no after-pin";
  // Stored forms can name after-pins that form a cycle.
  Source->SetAfterPinByName(One->InputPin, "Two.InputPin");
  Source->SetAfterPinByName(Two->InputPin, "Form1.One.InputPin");
  EXPECT_EQ(Source->GetAfterPinDisplayName(One->InputPin), "Two.InputPin");
  EXPECT_FALSE(Source->CanConnectAfter(Three->InputPin, One->InputPin, true));
  EXPECT_FALSE(Source->ConnectAfter(Three->InputPin, One->InputPin));
  Source->SetAfterPinByName(One->InputPin, "No.Such.Pin");
  EXPECT_EQ(Source->GetNotifyAfterPin(One->InputPin), Two->InputPin) << "never cleared by name";
  Free(Source);
  Free(App);
}

// A sink whose first dependency question waits until another thread has asked its own.
struct TWaitingSink : TIntSink {
  using TIntSink::TIntSink;
  bool DependsOn(TQnBasicPin* OtherPin) override {
    if (!Waited.exchange(true)) {
      Inside.set_value();
      Asked.get_future().wait();
    }
    return TIntSink::DependsOn(OtherPin);
  }
  std::atomic<bool> Waited{false};
  std::promise<void> Inside, Asked;
};

TEST(SourcePinLoops, TwoThreadsAskingTheSamePinAtOnceBothGetTheRightAnswer) {
  // Source's value is computed from Waiting and Near; Near's source depends on Target.
  TTestSource* Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TTestSource* Upper = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TWaitingSink* Waiting = New<TWaitingSink>(nullptr);
  TIntSink* Near = New<TIntSink>(nullptr);
  TIntSink* Target = New<TIntSink>(nullptr);
  Source->FunctionSources()->Add(Waiting);
  Source->FunctionSources()->Add(Near);
  Upper->FunctionSources()->Add(Target);
  ASSERT_TRUE(Near->Connect(Upper));
  {
    // A stop section lets no other thread wait for the pin's lock: both questions run inside
    // the pin at the same time.
    TIntfRef<IQnLockSection> Stop = Source->Lock()->StopLock();
    std::future<bool> First =
        std::async(std::launch::async, [&] { return Source->DependsOn(Target); });
    Waiting->Inside.get_future().wait();
    const bool Second =
        std::async(std::launch::async, [&] { return Source->DependsOn(Target); }).get();
    Waiting->Asked.set_value();
    EXPECT_TRUE(Second);
    EXPECT_TRUE(First.get());
  }
  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Near, Target, Waiting, Upper, Source})
    Free(Pin);
}

} // namespace
