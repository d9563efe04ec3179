/*
 * Checks how a sink pin links to a source and what crosses that link in both directions. Linking
 * delivers the source's current value at once, so a test can read LastValue or Received right
 * after Connect without a send. The fixture's integer sink has no owner, and its two sources let a
 * test move the sink from one to the other. The last test does without the fixture and sends
 * values from sink to source, through a pair of classes made for that.
 */
#include "PinTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;

namespace {

// A source that also takes integer operations sent back up from its sinks.
class TTwoWaySource : public TImplements<TTestSource, IIntStream> {
  QN_CLASS(TTwoWaySource)
public:
  TTwoWaySource() : TImplements(nullptr, std::initializer_list<TGUID>{IIntStream::IID}) {}
  // Keeps what arrived for the test to compare. The cast relies on the operation being a
  // TValueOperation, as those sent up stream here are, and the nrDataChanged answer comes back out
  // of the sink's Notify.
  TQnNotifyResult Receive(PDataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) override {
    UpValue = ObjectAs<TValueOperation>(Operation->Instance())->Value;
    UpState = State;
    return nrDataChanged;
  }
  double UpValue = 0;
  TQnNotifyState UpState = 0;
};
QN_DEFINE_CLASS(TTwoWaySource, TTestSource);

// A sink that can send integers up stream through its own submit function.
class TTwoWaySink : public TIntSink {
  QN_CLASS(TTwoWaySink)
public:
  TTwoWaySink() : TIntSink(nullptr) {
    // The submit function registered with the type is what Notify needs to send up stream. A plain
    // TIntSink linked to the same source answers 0 and delivers nothing.
    AddStreamType(IIntStream::IID, TQnSubmit(nullptr, DeliverUp));
  }

private:
  static TQnNotifyResult DeliverUp(void*, IQnStream* Handler, PDataTypeID DataTypeID,
                                   IQnNotifyOperation* Operation, TQnNotifyState State) {
    return DeliverTo(Handler, DataTypeID, Operation, State);
  }
};
QN_DEFINE_CLASS(TTwoWaySink, TIntSink);

class SinkPin : public testing::Test {
protected:
  void SetUp() override {
    Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
    Other = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
    Sink = New<TIntSink>(nullptr);
  }
  // The sink goes first, so neither source is freed while this sink is still linked to it.
  void TearDown() override {
    Free(Sink);
    Free(Other);
    Free(Source);
  }
  TTestSource* Source = nullptr;
  TTestSource* Other = nullptr;
  TIntSink* Sink = nullptr;
};

TEST_F(SinkPin, LinkingTwiceToTheSameSourceKeepsOneRecord) {
  Source->Value = 42;
  EXPECT_TRUE(Sink->Connect(Source));
  EXPECT_EQ(Sink->LastValue, 42) << "the current value comes over the new link";
  // Repeating the link succeeds but adds no second entry: the source still counts one sink.
  EXPECT_TRUE(Sink->Connect(Source));
  EXPECT_EQ(Source->GetSinkCount(), 1);
  EXPECT_EQ(Sink->GetSourcePin(), Source);
  EXPECT_TRUE(Sink->IsConnectedTo(Source));
  EXPECT_FALSE(Sink->IsConnectedByConverterTo(Source));
  EXPECT_EQ(Sink->GetFormatConverter(), nullptr);
  EXPECT_TRUE(Sink->GetDownStreamID() == IIntStream::IID);
  EXPECT_EQ(Sink->GetDownStreamLinkName(), DataTypeText(IIntStream::IID));
  EXPECT_EQ(Sink->GetUpStreamLinkName(), "") << "no up-stream type for a sink without types";
}

TEST_F(SinkPin, LinkingToAnotherSourceDropsTheFirstLink) {
  Sink->Connect(Source);
  EXPECT_TRUE(Sink->Connect(Other));
  EXPECT_EQ(Source->GetSinkCount(), 0);
  EXPECT_EQ(Other->GetSinkCount(), 1);
  // The old source no longer reaches the sink. Linking to Source and then to Other delivered one
  // value each, and this send must not add a third.
  Source->Send(1);
  EXPECT_EQ(Sink->Received, 2) << "the two new-link deliveries only";
}

TEST_F(SinkPin, RefusedLinksChangeNothing) {
  TIntSink* Second = New<TIntSink>(nullptr);
  // A float sink shares no type with an integer source, and no converter table is set up in this
  // test to bridge them.
  TFloatSink* Float = New<TFloatSink>(nullptr);
  EXPECT_FALSE(Sink->Connect(Second)) << "a sink is no source";
  EXPECT_FALSE(Sink->CanConnectAfter(Second, nullptr, true)) << "answered, without recursing";
  EXPECT_FALSE(Float->Connect(Source)) << "no common type and no converter class";
  Sink->Connect(Source);
  // A refusal must also leave an existing link alone, so the old source is still there afterwards.
  EXPECT_FALSE(Sink->Connect(Second));
  EXPECT_EQ(Sink->GetSourcePin(), Source);
  Free(Float);
  Free(Second);
}

TEST_F(SinkPin, DesigningAndRunningPinsDoNotLinkUnlessOneBelongsToAConverter) {
  TComponent* Designed = New<TComponent>(nullptr);
  // The source takes its design mode from this owner, while the fixture's sink has no owner and
  // counts as running.
  Designed->SetDesigning(true);
  TTestSource* DesignedSource =
      New<TTestSource>(Designed, std::initializer_list<TGUID>{IIntStream::IID});
  EXPECT_FALSE(Sink->Connect(DesignedSource));
  TIntToFloatConverter* Converter = New<TIntToFloatConverter>();
  // A converter's input pin is exempt from the mode check, so it links to the very source the
  // plain sink could not.
  EXPECT_TRUE(Converter->InputPin()->Connect(DesignedSource));
  Free(Converter);
  Free(DesignedSource);
  Free(Designed);
}

TEST_F(SinkPin, DroppingTheLink) {
  EXPECT_TRUE(Sink->Connect(nullptr)) << "a free sink";
  Sink->Connect(Source);
  EXPECT_TRUE(Sink->Connect(nullptr));
  EXPECT_FALSE(Sink->IsConnected());
  EXPECT_EQ(Source->GetSinkCount(), 0);
  Sink->Connect(Source);
  Sink->Disconnect();
  EXPECT_EQ(Sink->GetSourcePin(), nullptr);
  EXPECT_EQ(Source->GetSinkCount(), 0);
}

TEST_F(SinkPin, ANewPositionIsNotTakenByLinkingTheSameSourceAgain) {
  TIntSink* First = New<TIntSink>(nullptr);
  TIntSink* Second = New<TIntSink>(nullptr);
  First->Connect(Source);
  Second->Connect(Source);
  Sink->ConnectAfter(Source, First);
  // True means that the sink is linked to Source, not that it moved: its after-pin stays First
  // although Second was asked for.
  EXPECT_TRUE(Sink->ConnectAfter(Source, Second));
  EXPECT_EQ(Sink->GetNotifyAfterPin(Source), First);
  EXPECT_TRUE(Sink->CanConnectAfter(nullptr, nullptr, true));
  Free(Second);
  Free(First);
}

TEST_F(SinkPin, AssignCopiesTheLinkOfAnotherSink) {
  TIntSink* Copy = New<TIntSink>(nullptr);
  Sink->Connect(Source);
  Copy->Assign(Sink);
  EXPECT_EQ(Copy->GetSourcePin(), Source);
  EXPECT_EQ(Sink->GetSourcePin(), Source) << "the other sink stays linked";
  EXPECT_EQ(Source->GetSinkCount(), 2);
  // Null drops the link, while an object that is no sink raises EConvertError.
  Copy->Assign(nullptr);
  EXPECT_EQ(Copy->GetSourcePin(), nullptr);
  TTestPinHolder* NotASink = New<TTestPinHolder>();
  EXPECT_THROW(Copy->Assign(NotASink), EConvertError);
  Free(NotASink);
  Free(Copy);
}

TEST(SinkPinUpStream, AnOperationSentUpStreamReachesTheSource) {
  TTwoWaySource* Source = New<TTwoWaySource>();
  TTestSource* OneWay = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  TTwoWaySink* TwoWay = New<TTwoWaySink>();
  TIntSink* Plain = New<TIntSink>(nullptr);
  TwoWay->Connect(Source);
  Plain->Connect(OneWay);
  EXPECT_TRUE(TwoWay->GetUpStreamID() == IIntStream::IID);
  EXPECT_EQ(TwoWay->GetUpStreamLinkName(), DataTypeText(IIntStream::IID));
  // The value runs from Notify through DeliverUp and DeliverTo into Receive, whose answer comes
  // back as the result. With a single source to serve, the first delivery is also the last, hence
  // nsLastIteration.
  EXPECT_EQ(TwoWay->Notify(New<TValueOperation>(9)), nrDataChanged);
  EXPECT_EQ(Source->UpValue, 9);
  EXPECT_EQ(Source->UpState, nsLastIteration);
  // A source that takes nothing gives no up-stream type; a sink without types of its own has no
  // submit function for one.
  EXPECT_TRUE(Plain->GetUpStreamID().IsNull());
  EXPECT_EQ(Plain->Notify(New<TValueOperation>(3)), 0);
  Plain->Connect(Source);
  EXPECT_TRUE(Plain->GetUpStreamID() == IIntStream::IID);
  // The up-stream type exists now because Source takes integers, but Plain has no submit function
  // for it, so UpValue keeps the 9 that TwoWay sent.
  EXPECT_EQ(Plain->Notify(New<TValueOperation>(3)), 0);
  EXPECT_EQ(Source->UpValue, 9);
  // After the link goes the up-stream type is hidden but still answered as the connection ID.
  TwoWay->Connect(nullptr);
  EXPECT_TRUE(TwoWay->GetUpStreamID().IsNull());
  EXPECT_TRUE(TwoWay->GetConnectionID(nullptr) == IIntStream::IID);
  EXPECT_EQ(TwoWay->Notify(New<TValueOperation>(4)), 0);
  Free(Plain);
  Free(TwoWay);
  Free(OneWay);
  Free(Source);
}

} // namespace
