#include "PinTestTypes.h"

#include <gtest/gtest.h>

using namespace QnHost;

using namespace PinTest;

namespace {

class FormatConverter : public testing::Test {
protected:
  void SetUp() override {
    Source = New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID});
  }
  void TearDown() override { Free(Source); }

  // The converter's input pin, as the test sink it is.
  static TTestSink* InputOf(TQnFormatConverter* Converter) {
    return static_cast<TTestSink*>(Converter->InputPin());
  }

  TConverterTableScope Converters;
  TTestSource* Source = nullptr;
};

TEST_F(FormatConverter, SinksOfAnotherTypeShareOneConverterThatGoesWithTheLast) {
  TIntSink* Direct = New<TIntSink>(nullptr);
  TFloatSink* First = New<TFloatSink>(nullptr);
  TFloatSink* Second = New<TFloatSink>(nullptr);
  ASSERT_TRUE(Direct->Connect(Source));
  EXPECT_EQ(Source->ConverterCount(), 0);
  EXPECT_EQ(Direct->GetFormatConverter(), nullptr);

  ASSERT_TRUE(First->Connect(Source));
  ASSERT_TRUE(Second->Connect(Source));
  EXPECT_EQ(Source->ConverterCount(), 1);
  TQnFormatConverter* Converter = First->GetFormatConverter();
  ASSERT_NE(Converter, nullptr);
  EXPECT_EQ(Converter->ClassType(), &TIntToFloatConverter::ClassInfo);
  EXPECT_EQ(Second->GetFormatConverter(), Converter);
  EXPECT_EQ(Converter->OutputPin()->GetSinkCount(), 2);
  EXPECT_EQ(First->GetSourcePin(), Source);
  EXPECT_TRUE(First->IsConnectedByConverterTo(Source));
  EXPECT_TRUE(Source->IsConnectedByConverterTo(First));
  EXPECT_FALSE(Source->IsConnectedByConverterTo(Direct));
  EXPECT_TRUE(First->GetDownStreamID() == IIntStream::IID) << "what the source sends";

  // The shared converter is fed once per operation and serves both of its sinks.
  const int Fed = InputOf(Converter)->Received;
  Source->Send(5);
  EXPECT_EQ(InputOf(Converter)->Received, Fed + 1);
  for (TTestSink* Sink : {static_cast<TTestSink*>(First), static_cast<TTestSink*>(Second)}) {
    EXPECT_EQ(Sink->LastValue, 5);
    EXPECT_TRUE(Sink->LastType == IFloatStream::IID);
  }
  EXPECT_EQ(Direct->LastValue, 5);

  First->Connect(nullptr);
  EXPECT_EQ(Source->ConverterCount(), 1);
  EXPECT_EQ(Converter->OutputPin()->GetSinkCount(), 1);
  Second->Connect(nullptr);
  EXPECT_EQ(Source->ConverterCount(), 0) << "freed with its last sink";
  EXPECT_EQ(Source->GetSinkCount(), 1);
  Source->Send(6);
  EXPECT_EQ(Second->LastValue, 5);
  Free(Second);
  Free(First);
  Free(Direct);
}

TEST_F(FormatConverter, NegotiationPrefersOwnTypesThenExistingConvertersThenTheLastClass) {
  // The source's own types: the one it added last.
  TTestSource* Both =
      New<TTestSource>(nullptr, std::initializer_list<TGUID>{IIntStream::IID, IFloatStream::IID});
  TIntFloatSink* Shared = New<TIntFloatSink>(nullptr);
  Shared->Connect(Both);
  EXPECT_TRUE(Both->GetSinkConnectionID(0) == IFloatStream::IID);
  EXPECT_EQ(Both->ConverterCount(), 0);

  // Without a converter yet, the converter class registered last (int to real).
  TFloatRealSink* Wide = New<TFloatRealSink>(nullptr);
  Wide->Connect(Source);
  ASSERT_NE(Wide->GetFormatConverter(), nullptr);
  EXPECT_EQ(Wide->GetFormatConverter()->ClassType(), &TIntToRealConverter::ClassInfo);
  EXPECT_TRUE(Wide->LastType == IRealStream::IID);
  Wide->Connect(nullptr);

  // With an int to float converter made for another sink, that one is reused.
  TFloatSink* Narrow = New<TFloatSink>(nullptr);
  Narrow->Connect(Source);
  Wide->Connect(Source);
  EXPECT_EQ(Source->ConverterCount(), 1);
  EXPECT_EQ(Wide->GetFormatConverter(), Narrow->GetFormatConverter());
  EXPECT_EQ(Wide->GetFormatConverter()->ClassType(), &TIntToFloatConverter::ClassInfo);
  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Narrow, Wide, Shared, Both})
    Free(Pin);
}

TEST_F(FormatConverter, ConvertersAreNeverChained) {
  // Int to float to double would need two converters in a row.
  TDoubleSink* Far = New<TDoubleSink>(nullptr);
  EXPECT_FALSE(Far->Connect(Source));
  EXPECT_FALSE(Source->CanFeedSink(Far, true));
  EXPECT_EQ(Source->ConverterCount(), 0);
  EXPECT_EQ(Source->GetSinkCount(), 0);
  // With an int to float converter already there, its output is still not negotiated on.
  TFloatSink* Float = New<TFloatSink>(nullptr);
  Float->Connect(Source);
  EXPECT_FALSE(Far->Connect(Source));
  EXPECT_EQ(Source->ConverterCount(), 1);
  Free(Float);
  Free(Far);
}

TEST_F(FormatConverter, ConverterClassesAreMadeByClassReference) {
  TQnFormatConverter* Made = TQnFormatConverter::Create(&TIntToFloatConverter::ClassInfo);
  EXPECT_EQ(Made->Owner(), nullptr);
  EXPECT_TRUE(Made->OutputPin()->FunctionSources()->Contains(Made->InputPin()));
  EXPECT_TRUE(Made->OutputPin()->DependsOn(Made->InputPin()));
  Free(Made);
  EXPECT_THROW(TQnFormatConverter::Create(&TTestApplication::ClassInfo), EConvertError);
}

} // namespace
