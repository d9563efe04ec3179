/*
 * Tests how state pins answer questions and move values when unlinked, linked, or refused a link.
 * Each test gets a fresh application with one form and two components, whose pins A and B start
 * without a link. Tests join pins through ConnectByState, then read membership, compatibility and
 * values back from the pins themselves. TearDown frees only the application, as everything else
 * was created under an owner.
 */
#include "StateTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// Form1 with the components State1 and State2, each publishing an integer state pin.
class StatePin : public testing::Test {
protected:
  // The names given here matter: they make up the full names the tests compare, such as
  // Form1.State1.StatePin.
  void SetUp() override {
    App = New<TTestApplication>();
    Form = New<TTestForm>(App, "Form1");
    A = New<TStateComponent>(Form, "State1")->StatePin;
    B = New<TStateComponent>(Form, "State2")->StatePin;
  }
  void TearDown() override { Free(App); }

  TTestApplication* App = nullptr;
  TTestForm* Form = nullptr;
  TTestStatePin* A = nullptr;
  TTestStatePin* B = nullptr;
};

TEST_F(StatePin, WithoutALinkItHasNoMembersAndNoDataType) {
  EXPECT_EQ(A->GetPinType(), ptState);
  EXPECT_EQ(A->PinCount(), 0);
  EXPECT_EQ(A->GetPin(0), nullptr);
  // Even its own full name counts as not linked while there is no link; once linked, the same
  // question is answered with true.
  EXPECT_FALSE(A->IsLinkedTo(A->GetFullName(true)));
  EXPECT_TRUE(A->GetConnectionID(B).IsNull());
  EXPECT_FALSE(A->DependsOn(A));
}

TEST_F(StatePin, InALinkItKnowsAndDependsOnExactlyTheMembers) {
  ASSERT_TRUE(A->ConnectByState(B));
  // Same form, class and data type as the members, so only membership can tell it apart.
  TTestStatePin* Outsider = New<TStateComponent>(Form, "State3")->StatePin;

  // The count includes the pin that is asked.
  EXPECT_EQ(A->PinCount(), 2);
  EXPECT_EQ(A->GetPin(1), B);
  EXPECT_EQ(A->GetConnectionID(B), IIntStream::IID);
  EXPECT_TRUE(A->GetConnectionID(Outsider).IsNull());
  EXPECT_TRUE(A->IsLinkedTo("Form1.State1.StatePin")) << "its own name";
  EXPECT_TRUE(A->IsLinkedTo("Form1.State2.StatePin"));
  EXPECT_FALSE(A->IsLinkedTo("State2.StatePin")) << "names are compared whole";
  EXPECT_FALSE(A->IsLinkedTo("Form1.State2.statepin")) << "and with case";
  for (TQnBasicPin* Member : {A, B}) {
    EXPECT_TRUE(A->DependsOn(Member));
    EXPECT_TRUE(A->DirectDependsOn(Member));
  }
  EXPECT_FALSE(A->DependsOn(Outsider));
}

TEST_F(StatePin, CompatibilityFollowsTheDirectionsDataFlows) {
  TConverterTableScope Converters; // int to float, float to double, int to real
  TIntSink* IntSink = New<TIntSink>(Form);
  TFloatSink* FloatSink = New<TFloatSink>(Form);
  TDoubleSink* DoubleSink = New<TDoubleSink>(Form);
  TTestSource* IntSource = New<TTestSource>(Form, std::initializer_list<TGUID>{IIntStream::IID});
  TTestSource* FloatSource =
      New<TTestSource>(Form, std::initializer_list<TGUID>{IFloatStream::IID});
  struct TCase {
    TQnBasicPin* Other;
    bool WithConverters, WithoutConverters;
  };
  // For a sink, A's integers must become the sink's type; for a source, its type must become
  // integer.
  const TCase Cases[] = {
      {B, true, true},
      {IntSink, true, true},
      {FloatSink, true, false},   // through the int to float converter
      {DoubleSink, false, false}, // only through two converters in a row
      {IntSource, true, true},
      {FloatSource, false, false}, // a state pin is reached through no converter
      {nullptr, true, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Other ? Case.Other->ClassName() : "null");
    EXPECT_EQ(A->IsCompatible(Case.Other, true), Case.WithConverters);
    EXPECT_EQ(A->IsCompatible(Case.Other, false), Case.WithoutConverters);
    // Null is left out here because the two calls differ on it: IsCompatible accepts null,
    // CanConnectTo refuses it.
    if (Case.Other) {
      EXPECT_EQ(A->CanConnectTo(Case.Other, true), Case.WithConverters);
    }
  }
  for (TQnBasicPin* Pin :
       std::initializer_list<TQnBasicPin*>{IntSink, FloatSink, DoubleSink, IntSource, FloatSource})
    Free(Pin);
}

TEST_F(StatePin, APinOfAFormBeingDesignedDoesNotJoinARunningOne) {
  TTestForm* Designed = New<TTestForm>(App, "Form2");
  TTestStatePin* OnDesigned = New<TStateComponent>(Designed, "State1")->StatePin;
  Designed->SetDesigning(true);
  EXPECT_FALSE(A->CanConnectTo(OnDesigned, true));
  EXPECT_FALSE(A->ConnectByState(OnDesigned));
  // A refused connection must leave no half-made link behind on A.
  EXPECT_EQ(A->PinCount(), 0);
  EXPECT_FALSE(A->CanConnectTo(nullptr, true));
}

TEST_F(StatePin, JoiningALinkOfStatePinsAdoptsItsValueAndKeepsEveryoneInStep) {
  // Written straight to the fields, so nothing is sent; the different values show which pin wins.
  A->Value = 1;
  B->Value = 2;
  ASSERT_TRUE(A->ConnectByState(B));
  EXPECT_EQ(B->Value, 1) << "the pin that made the link sends its value";
  EXPECT_EQ(A->Value, 1);

  TTestStatePin* C = New<TStateComponent>(Form, "State3")->StatePin;
  // C makes the call, but B is already linked, so 9 must be replaced by 1 and never reach A or B.
  C->Value = 9;
  ASSERT_TRUE(C->ConnectByState(B));
  EXPECT_EQ(B->GetPinCount(), 3);
  EXPECT_EQ(C->Value, 1) << "a newcomer adopts the link's value";
  EXPECT_EQ(A->Value, 1);

  C->SetValue(5);
  EXPECT_EQ(A->Value, 5);
  EXPECT_EQ(B->Value, 5);
}

} // namespace
