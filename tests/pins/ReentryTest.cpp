// What a receiver may do from inside a delivery on its own thread: unlink itself or another sink,
// link a new sink, free its own component or the sender's, leave or join a state link, and send
// into the same source again. Each case ends without a hang (a watchdog guards it), a leak or a
// dangling record; the result of each is written in its row. And a chain of forwarding pins
// longer than the stack can hold ends in the framework's exception instead of a crash.
#include "PinTestTypes.h"
#include "ThreadWithStack.h"
#include "Watchdog.h"

#include "tests/support/PinHolders.h"

#include "pins/state/QnStateDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QnHost;
using namespace PinTest;

namespace {

// Counts the values it receives (a new-link delivery is not one) and then runs its action. The
// action may free the sink: nothing of the sink is touched after it.
class TActionSink : public TImplements<TQnSinkPin, IIntStream, IFloatStream> {
  QN_CLASS(TActionSink)
public:
  using TImplements::TImplements;
  TQnNotifyResult Receive(PDataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) override {
    if (State & nsNewLink) return 0;
    auto* Carried = ObjectAs<TValueOperation>(Operation->Instance());
    ++Count;
    LastValue = Carried ? Carried->Value : 0;
    const std::function<void(double)> Run = Action;
    if (Run) Run(Carried ? Carried->Value : 0);
    return 0;
  }
  int Count = 0;
  double LastValue = 0;
  std::function<void(double)> Action;
};
QN_DEFINE_CLASS(TActionSink, TQnSinkPin);

// A source whose component can be freed, two sinks A and B linked in this order (each in a
// component of its own), and the converter table for sinks that take floats only.
struct TReentry {
  TReentry() {
    SourceHolder = New<TPinHolder>();
    Source = New<TTestSource>(SourceHolder, std::initializer_list<TGUID>{IIntStream::IID});
    SourceHolder->Pin = Source;
    A = MakeSink();
    B = MakeSink();
    A->Connect(Source);
    B->Connect(Source);
  }
  ~TReentry() {
    Free(FloatOnly);
    Free(SecondFloat);
    Holders.FreeAll();
    Free(SourceHolder);
  }
  TActionSink* MakeSink() { return Holders.Make<TActionSink>(); }
  // Frees the component of a sink made by MakeSink.
  void FreeSink(TActionSink* Sink) { Holders.FreeHolderOf(Sink); }
  void FreeSource() {
    Free(SourceHolder);
    SourceHolder = nullptr;
  }

  TConverterTableScope Converters;
  TPinHolder* SourceHolder;
  TTestSource* Source;
  TActionSink* A;
  TActionSink* B;
  TPinHolders Holders;
  // A sink that takes floats only, so it is linked behind a converter.
  TFloatSink* FloatOnly = nullptr;
  int FloatValues = 0;
  // A second such sink, behind the same converter.
  TFloatSink* SecondFloat = nullptr;
};

struct TReentryCase {
  const char* Name;
  // Gives A (or another pin) its action; may link more.
  std::function<void(TReentry&)> Arrange;
  // Runs after Send(1) returned, and again after Send(2) when the source still lives.
  std::function<void(TReentry&, int Sends)> Check;
};

const TReentryCase ReentryCases[] = {
    {"a sink's event unlinks itself",
     [](TReentry& R) { R.A->Action = [&R](double) { R.A->Connect(nullptr); }; },
     [](TReentry& R, int Sends) {
       EXPECT_EQ(R.A->Count, 1) << "the current call ends, no later one starts";
       EXPECT_EQ(R.B->Count, Sends);
       EXPECT_EQ(R.Source->GetSinkCount(), 1);
     }},
    {"a sink's event unlinks another sink of the same source",
     [](TReentry& R) { R.A->Action = [&R](double) { R.B->Connect(nullptr); }; },
     [](TReentry& R, int Sends) {
       EXPECT_EQ(R.A->Count, Sends);
       EXPECT_EQ(R.B->Count, 0) << "unlinked before its turn";
       EXPECT_EQ(R.Source->GetSinkCount(), 1);
     }},
    {"a sink's event links a new sink to the same source",
     [](TReentry& R) {
       TActionSink* Late = R.MakeSink();
       R.A->Action = [&R, Late](double) {
         if (!Late->IsConnected()) Late->Connect(R.Source);
       };
     },
     [](TReentry& R, int Sends) {
       TActionSink* Late = static_cast<TActionSink*>(R.Holders.Last());
       EXPECT_EQ(Late->Count, Sends - 1) << "served from the next delivery on";
       EXPECT_EQ(R.B->Count, Sends);
       EXPECT_EQ(R.Source->GetSinkCount(), 3);
     }},
    {"a sink's event frees its own component",
     [](TReentry& R) { R.A->Action = [&R](double) { R.FreeSink(R.A); }; },
     [](TReentry& R, int Sends) {
       EXPECT_EQ(R.B->Count, Sends) << "the delivery goes on to the next sink";
       EXPECT_EQ(R.Source->GetSinkCount(), 1);
     }},
    {"a sink's event frees the source's component",
     [](TReentry& R) { R.A->Action = [&R](double) { R.FreeSource(); }; },
     [](TReentry& R, int) {
       EXPECT_EQ(R.A->Count, 1);
       EXPECT_EQ(R.B->Count, 0) << "the delivery serves no further sink";
       EXPECT_FALSE(R.B->IsConnected());
     }},
    {"a sink's event joins a state link and leaves it",
     [](TReentry& R) {
       R.A->Action = [&R](double) {
         R.A->JoinStateByName("ReentryJoined");
         R.A->Disconnect();
       };
     },
     [](TReentry& R, int Sends) {
       EXPECT_EQ(R.A->Count, 1) << "leaving drops its source link too";
       EXPECT_EQ(R.B->Count, Sends);
       EXPECT_EQ(TQnStateDispatcher::GetByName("ReentryJoined", false), nullptr);
     }},
    {"a state member's event leaves the link the source sends through",
     [](TReentry& R) {
       TActionSink* Member = R.MakeSink();
       Member->JoinStateByName("ReentryLink");
       R.Source->JoinStateByName("ReentryLink");
       Member->Action = [Member](double) { Member->Disconnect(); };
     },
     [](TReentry& R, int Sends) {
       TActionSink* Member = static_cast<TActionSink*>(R.Holders.Last());
       EXPECT_EQ(Member->Count, 1);
       EXPECT_EQ(R.A->Count, Sends);
       EXPECT_FALSE(R.Source->IsStateConnected()) << "the link of two dissolved";
       EXPECT_EQ(TQnStateDispatcher::GetByName("ReentryLink", false), nullptr);
     }},
    {"a sink behind a converter unlinks itself",
     [](TReentry& R) {
       R.FloatOnly = New<TFloatSink>(nullptr);
       R.FloatOnly->Connect(R.Source);
       R.FloatOnly->OnReceive = [&R](TTestSink*, double, TQnNotifyState State) {
         if (State & nsNewLink) return;
         ++R.FloatValues;
         R.FloatOnly->Connect(nullptr);
       };
     },
     [](TReentry& R, int Sends) {
       EXPECT_EQ(R.FloatValues, 1) << "the first value, and no later one";
       EXPECT_FALSE(R.FloatOnly->IsConnected());
       EXPECT_EQ(R.Source->ConverterCount(), 0) << "the converter went with its last sink";
       EXPECT_EQ(R.B->Count, Sends);
     }},
    {"a sink's event unlinks the first of two sinks behind a converter",
     [](TReentry& R) {
       R.FloatOnly = New<TFloatSink>(nullptr);
       R.SecondFloat = New<TFloatSink>(nullptr);
       R.FloatOnly->Connect(R.Source);
       R.SecondFloat->Connect(R.Source);
       R.SecondFloat->OnReceive = [&R](TTestSink*, double, TQnNotifyState State) {
         if (!(State & nsNewLink)) ++R.FloatValues;
       };
       R.A->Action = [&R](double) { R.FloatOnly->Connect(nullptr); };
     },
     [](TReentry& R, int Sends) {
       EXPECT_FALSE(R.FloatOnly->IsConnected());
       EXPECT_EQ(R.FloatValues, Sends) << "the converter still serves its other sink";
       EXPECT_EQ(R.Source->ConverterCount(), 1);
     }},
};

class Reentry : public testing::TestWithParam<TReentryCase> {};

TEST_P(Reentry, EndsWithoutAHangAndLeavesNoDanglingRecord) {
  const TReentryCase& Case = GetParam();
  TWatchdog Watchdog(Case.Name, std::chrono::seconds(60));
  TReentry R;
  Case.Arrange(R);
  R.Source->Send(1);
  Case.Check(R, 1);
  if (!R.SourceHolder) return;
  R.Source->Send(2);
  Case.Check(R, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reentry, testing::ValuesIn(ReentryCases),
                         [](const testing::TestParamInfo<TReentryCase>& Info) {
                           return CaseName(Info.param.Name);
                         });

// Sending into the same source from its sink's event is cut by the depth rule: the 201st nested
// delivery still runs, the next raises, every delivery on the way out ends normally, and the
// source delivers again afterwards.
TEST(ReentryDepth, SendingIntoTheSameSourceFromItsEventIsCutByTheDepthRule) {
  TWatchdog Watchdog("the depth rule", std::chrono::seconds(60));
  TReentry R;
  R.A->Action = [&R](double Value) { R.Source->Send(Value + 1); };
  try {
    R.Source->Send(1);
    ADD_FAILURE() << "no exception";
  } catch (const EQnException& Error) {
    EXPECT_STREQ(Error.what(), QnPinDependsOnItselfMessage);
  }
  EXPECT_EQ(R.A->Count, TQnSourcePin::MaxSendingDepth + 1);
  R.A->Action = nullptr;
  const int Before = R.B->Count;
  R.Source->Send(1000);
  EXPECT_EQ(R.B->Count, Before + 1);
  EXPECT_EQ(R.B->LastValue, 1000);
}

// Stages of a source feeding a sink whose event sends the value on from the next stage's source.
struct TChain {
  explicit TChain(int Stages) {
    for (int I = 0; I <= Stages; ++I)
      Sources.push_back(New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID}));
    for (int I = 0; I < Stages; ++I) {
      Sinks.push_back(New<TActionSink>(nullptr));
      Sinks.back()->Connect(Sources[I]);
      TTestSource* Next = Sources[I + 1];
      Sinks.back()->Action = [Next](double Value) { Next->Send(Value); };
    }
    Last = New<TActionSink>(nullptr);
    Last->Connect(Sources.back());
  }
  ~TChain() {
    Free(Last);
    for (TActionSink* Sink : Sinks)
      Free(Sink);
    for (TTestSource* Source : Sources)
      Free(Source);
  }
  std::vector<TTestSource*> Sources;
  std::vector<TActionSink*> Sinks;
  TActionSink* Last;
};

TEST(ReentryDepth, AChainLongerThanTheStackEndsInTheFrameworksException) {
  TWatchdog Watchdog("a long chain of forwarding pins", std::chrono::seconds(120));
  {
    TChain Chain(300);
    Chain.Sources.front()->Send(7);
    EXPECT_EQ(Chain.Last->LastValue, 7) << "a few hundred stages still deliver";
  }
  TChain Chain(3000);
  const std::string Message = FrameworkErrorOnSmallStack([&] { Chain.Sources.front()->Send(7); });
  EXPECT_NE(Message.find("more than its stack can hold"), std::string::npos) << Message;
  EXPECT_EQ(Chain.Last->Count, 0);
  Chain.Sinks[0]->Action = nullptr;
  Chain.Sources.front()->Send(8);
  EXPECT_EQ(Chain.Sinks[0]->LastValue, 8) << "the chain delivers again once it is cut";
}

} // namespace
