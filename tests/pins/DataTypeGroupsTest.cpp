#include "StateTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// The test types: A is the int stream, B the float stream, C the real stream.
const TGUID A = IIntStream::IID;
const TGUID B = IFloatStream::IID;
const TGUID C = IRealStream::IID;

std::vector<TGUID> TypesOf(const TQnPinStreamType& Types) {
  std::vector<TGUID> Result;
  for (int I = 0; I < Types.Count(); ++I)
    Result.push_back(Types.GetID(I));
  return Result;
}

// A pass-through component on a form, with sources and sinks of the form around it.
class DataTypeGroups : public testing::Test {
protected:
  void SetUp() override {
    App = New<TTestApplication>();
    Form = New<TTestForm>(App, "Form1");
    Pass = New<TPassThrough>(Form);
  }
  void TearDown() override {
    for (TQnBasicPin* Pin : Loose)
      Free(Pin);
    Free(App);
  }
  template <class T, class... TArgs> T* Make(TArgs&&... Args) {
    T* Pin = New<T>(Form, std::forward<TArgs>(Args)...);
    Loose.push_back(Pin);
    return Pin;
  }
  TTestSource* MakeSource(std::initializer_list<TGUID> Types) { return Make<TTestSource>(Types); }
  // The candidates the pass-through output offers a new sink.
  std::vector<TGUID> Candidates() {
    TQnPinTypeRestricted Types;
    Pass->Output->CollectDownStreamTypes(&Types, Pass->Output);
    return TypesOf(Types);
  }

  TTestApplication* App = nullptr;
  TTestForm* Form = nullptr;
  TPassThrough* Pass = nullptr;
  std::vector<TQnBasicPin*> Loose;
};

TEST_F(DataTypeGroups, APinOutsideAGroupOffersExactlyItsOwnTypes) {
  TTestSource* Plain = MakeSource({C, A, B});
  TQnPinTypeRestricted Types;
  Plain->CollectDownStreamTypes(&Types, Plain);
  EXPECT_EQ(TypesOf(Types), (std::vector<TGUID>{C, A, B}));
  for (const TGUID& ID : {A, B, C, GUID_NULL}) {
    EXPECT_EQ(Plain->CheckDownStreamType(ID), S_OK);
    EXPECT_EQ(Plain->CheckUpStreamType(ID), S_OK);
  }
}

TEST_F(DataTypeGroups, ThePassThroughOffersOnlyWhatCanTravelFromItsSourceToItsSinks) {
  EXPECT_EQ(Candidates(), (std::vector<TGUID>{A, B, C}))
      << "an input with no source narrows nothing";

  ASSERT_TRUE(Pass->Input->Connect(MakeSource({A, B})));
  EXPECT_EQ(Candidates(), (std::vector<TGUID>{A, B})) << "C cannot come from the source";

  ASSERT_TRUE(Make<TFloatRealSink>()->Connect(Pass->Output));
  EXPECT_EQ(Candidates(), std::vector<TGUID>{B}) << "and A cannot go on to the sink";
  EXPECT_EQ(Pass->Output->GetSinkConnectionID(0), B);

  // The input refuses what its output's sinks cannot take.
  EXPECT_FALSE(Pass->Input->AcceptsDataType(A));
  EXPECT_TRUE(Pass->Input->AcceptsDataType(B));
  EXPECT_NE(Pass->Input->CheckDownStreamType(A), S_OK);

  TIntFloatRealSink* Next = Make<TIntFloatRealSink>();
  ASSERT_TRUE(Next->Connect(Pass->Output));
  EXPECT_EQ(Pass->Output->GetSinkConnectionID(1), B) << "a new sink of all three gets B";
}

TEST_F(DataTypeGroups, UpStreamTheOutputTakesOnlyWhatItsInputCanSendBack) {
  TTestSink* Input = Pass->Input;
  Input->AddStreamType(A, {});
  Input->AddStreamType(B, {});
  EXPECT_EQ(Pass->Output->CheckUpStreamType(A), S_OK);
  EXPECT_NE(Pass->Output->CheckUpStreamType(C), S_OK);
  EXPECT_TRUE(Pass->Output->AcceptsDataType(B));
  EXPECT_FALSE(Pass->Output->AcceptsDataType(C));

  TIntSink* Asking = Make<TIntSink>();
  auto UpStreamCandidates = [&] {
    TQnPinTypeRestricted Types;
    Pass->Output->CollectUpStreamTypes(&Types, Asking);
    return TypesOf(Types);
  };
  EXPECT_EQ(UpStreamCandidates(), (std::vector<TGUID>{A, B}));
  Input->SetIgnoreUpstream(true);
  EXPECT_EQ(UpStreamCandidates(), (std::vector<TGUID>{A, B, C})) << "up stream is off there";
}

TEST_F(DataTypeGroups, TheGroupPrefersTheTypeItsTopSourceListsLast) {
  struct TCase {
    std::initializer_list<TGUID> TopTypes;
    TGUID Chosen;
  };
  for (const TCase& Case : {TCase{{B, A}, A}, TCase{{A, B}, B}}) {
    TTestSource* Top = MakeSource(Case.TopTypes);
    ASSERT_TRUE(Pass->Input->Connect(Top));
    TIntFloatSink* Sink = Make<TIntFloatSink>();
    ASSERT_TRUE(Sink->Connect(Pass->Output));
    EXPECT_EQ(Pass->Output->GetConnectionID(Sink), Case.Chosen);
    Sink->Connect(nullptr);
  }
}

TEST_F(DataTypeGroups, ANewLinkSendsTheCurrentValueAgainOnlyOverLinksOfAnotherType) {
  TTestSource* Source = MakeSource({A, B});
  Source->Value = 5;
  TIntSink* First = Make<TIntSink>();
  ASSERT_TRUE(First->Connect(Source));
  EXPECT_EQ(First->Received, 1);

  TFloatSink* Second = Make<TFloatSink>();
  ASSERT_TRUE(Second->Connect(Source)); // a float link: the int link is negotiated again
  EXPECT_EQ(Second->Received, 1);
  EXPECT_EQ(First->Received, 2);
  EXPECT_EQ(First->LastValue, 5);
  EXPECT_EQ(Source->GetConnectionID(First), A);

  TIntSink* Third = Make<TIntSink>();
  ASSERT_TRUE(Third->Connect(Source)); // an int link: only the float link again
  EXPECT_EQ(Third->Received, 1);
  EXPECT_EQ(First->Received, 2);
  EXPECT_EQ(Second->Received, 2);
  EXPECT_EQ(Second->LastType, B);
}

TEST_F(DataTypeGroups, ALinkOfTheTypeEverySinkHasStillRenegotiatesTheGroupsBehindThoseSinks) {
  // Middle passes the type of its input on to its output; Middle's input is one of several
  // sinks of Source, which all have the same type. A new sink of that type leaves every link of
  // Source as it is, but narrows what can travel through Middle: the link behind it is
  // negotiated again and has the type a negotiation gives now.
  for (const bool FollowsLater : {false, true}) {
    SCOPED_TRACE(FollowsLater ? "Middle's output follows its input once both are linked"
                              : "Middle's output follows its input from the start");
    TTestSource* Source = MakeSource({B, A});
    for (int I = 0; I < 3; ++I)
      ASSERT_TRUE(Make<TIntFloatSink>()->Connect(Source));
    TIntFloatSink* MiddleInput = Make<TIntFloatSink>();
    TTestSource* MiddleOutput = MakeSource({A, B});
    // Linked from the start, Middle prefers A like Source: a sink behind it that takes B only
    // shows the narrowing.
    TTestSink* Behind = FollowsLater ? static_cast<TTestSink*>(Make<TIntFloatSink>())
                                     : Make<TFloatSink>();
    if (!FollowsLater) MiddleOutput->DataTypeSources()->Add(MiddleInput);
    ASSERT_TRUE(MiddleInput->Connect(Source));
    ASSERT_TRUE(Behind->Connect(MiddleOutput));
    if (FollowsLater) MiddleOutput->DataTypeSources()->Add(MiddleInput);
    const TGUID Before = MiddleOutput->GetConnectionID(Behind);

    TIntSink* Narrowing = Make<TIntSink>();
    ASSERT_TRUE(Narrowing->Connect(Source));
    EXPECT_EQ(Source->GetConnectionID(Narrowing), A);
    const TGUID After = MiddleOutput->NegotiateDataType(Behind, true, false).DataTypeID;
    EXPECT_NE(After, Before) << "the new sink narrows the group";
    EXPECT_EQ(MiddleOutput->GetConnectionID(Behind), After);
  }
}

// A link that narrows a group changes the types of links already delivered over: the next
// delivery sends each of them in the type it has now, not in the one the last delivery used.
TEST_F(DataTypeGroups, ADeliveryAfterALinkNarrowedTheGroupSendsTheTypesTheLinksHaveNow) {
  TTestSource* Source = MakeSource({B, A});
  TIntFloatSink* MiddleInput = Make<TIntFloatSink>();
  TTestSource* MiddleOutput = MakeSource({A, B});
  TIntFloatSink* Behind = Make<TIntFloatSink>();
  TIntFloatSink* Beside = Make<TIntFloatSink>();
  ASSERT_TRUE(MiddleInput->Connect(Source));
  ASSERT_TRUE(Behind->Connect(MiddleOutput));
  ASSERT_TRUE(Beside->Connect(MiddleOutput));
  MiddleOutput->DataTypeSources()->Add(MiddleInput);
  MiddleOutput->Send(1);
  const TGUID Before = Behind->LastType;

  ASSERT_TRUE(Make<TIntSink>()->Connect(Source));
  const TGUID After = MiddleOutput->GetConnectionID(Behind);
  ASSERT_NE(After, Before) << "the new sink narrows the group";
  MiddleOutput->Send(2);
  EXPECT_EQ(Behind->LastValue, 2);
  EXPECT_EQ(Behind->LastType, After);
  EXPECT_EQ(Beside->LastType, MiddleOutput->GetConnectionID(Beside));
}

TEST_F(DataTypeGroups, APassThroughLinkedBackIntoItselfEnds) {
  // Its output follows its input's type and feeds it: every walk and the renegotiation come
  // back to where they started.
  ASSERT_TRUE(Pass->Input->Connect(Pass->Output));
  EXPECT_EQ(Pass->Input->GetSourcePin(), Pass->Output);
  EXPECT_EQ(Candidates(), (std::vector<TGUID>{A, B, C}));
  TIntSink* Other = Make<TIntSink>();
  ASSERT_TRUE(Other->Connect(Pass->Output));
  EXPECT_EQ(Pass->Output->GetConnectionID(Other), A);
}

} // namespace
