// The standard data types as the framework sees them after start-up: the two tables, the display
// names, the interfaces each pin class answers, and the global send function.
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace QnHost;

namespace {

// Rows are compared by index, so registering another type, or the same ones in another order,
// fails this test. The named types have no send function, while the data stream has one and no
// name.
TEST(StdRegistrations, StreamTypeTableHoldsTheNamedTypesThenTheDataStream) {
  // The IDs are spelled out instead of being read from the interfaces' IID constants, so the
  // expectation does not move along if one of those constants changes.
  const std::pair<TGUID, const char*> Expected[] = {
      {StringToGUID("{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}"), "32 bit Integer single"},
      {StringToGUID("{6D054E38-F733-4212-8D5A-0E866802F866}"), "64 bit Integer single"},
      {StringToGUID("{67F6997B-7EB4-4E2F-8320-4A512B5F2BC7}"), "Float single"},
      {StringToGUID("{208F9564-3C20-4C97-BB77-2FC5AE6E4194}"), "Real single"},
      {StringToGUID("{4CC4ADE6-E5AE-4E27-A9E7-42C14E062F41}"), "Real Complex single"},
      {StringToGUID("{7AA677AE-F983-4714-8E64-EC6F3D17695B}"), "Boolean single"},
      {StringToGUID("{3241B885-95E1-495F-ACEC-4A1C98872B63}"), "Character single"},
      {StringToGUID("{25C048B4-89D4-4277-AA98-A835EB29F5C1}"), "Sting"},
      {StringToGUID("{836EE1EA-B8BD-4E04-8225-6AB547D1A3C4}"), "Ranged 32 bit Integer single"},
      {StringToGUID("{B201C2F8-CA4D-4CF3-8E6D-E620D2B9D7EF}"), "Ranged 64 bit Integer single"},
      {StringToGUID("{648AC95D-2772-427C-AD9D-2B7F1EDDE1A7}"), "Ranged Real single"},
      {StringToGUID("{475D7D8B-4796-42A5-8F8E-B512B8FD2704}"), "Date/Time"},
  };
  const TGUID DataStream = StringToGUID("{CFDF94D7-5134-49D9-AC65-902BBC1CD140}");
  const TList<TQnStreamTypeEntry>& Table = StreamTypeTable();
  // This has to be an assertion that stops the test: the lines below index rows 0 to 12 and would
  // run past the end of a shorter table.
  ASSERT_EQ(Table.Count(), 13);
  for (int I = 0; I < 12; ++I) {
    EXPECT_EQ(Table[I].ID, Expected[I].first) << I;
    EXPECT_EQ(Table[I].Name, Expected[I].second) << I;
    EXPECT_EQ(Table[I].SendFunction, nullptr) << I;
    EXPECT_EQ(DataTypeName(Expected[I].first), Expected[I].second) << I;
  }
  EXPECT_EQ(Table[12].ID, DataStream);
  EXPECT_EQ(Table[12].SendFunction, &SendToDataStream);
  // Looking up a type that was not registered gives null, not an empty entry.
  EXPECT_EQ(FindStreamType(IQnClockStream::IID), nullptr);
  // Without a name the data stream type and the unregistered clock type show their GUID text.
  EXPECT_EQ(DataTypeName(DataStream), "{CFDF94D7-5134-49D9-AC65-902BBC1CD140}");
  EXPECT_EQ(DataTypeName(IQnClockStream::IID), "{48CDAF9F-00C7-4B45-999D-4EE25353A952}");
}

// Both integer types convert to float and to real, float converts to real, and the two ranged
// integer types convert to ranged real. No row leads back from real to a narrower type.
TEST(StdRegistrations, ConverterTableHoldsTheSevenConvertersInOrder) {
  const std::tuple<TGUID, TGUID, TQnFormatConverterClass> Expected[] = {
      {IQnIntegerStream::IID, IQnFloatStream::IID, &TQnIntToFloatFormatConverter::ClassInfo},
      {IQnIntegerStream::IID, IQnRealStream::IID, &TQnIntToRealFormatConverter::ClassInfo},
      {IQnInt64Stream::IID, IQnFloatStream::IID, &TQnInt64ToFloatFormatConverter::ClassInfo},
      {IQnInt64Stream::IID, IQnRealStream::IID, &TQnInt64ToRealFormatConverter::ClassInfo},
      {IQnFloatStream::IID, IQnRealStream::IID, &TQnFloatToRealFormatConverter::ClassInfo},
      {IQnIntRangedStream::IID, IQnRealRangedStream::IID,
       &TQnIntToRealRangedFormatConverter::ClassInfo},
      {IQnInt64RangedStream::IID, IQnRealRangedStream::IID,
       &TQnInt64ToRealRangedFormatConverter::ClassInfo},
  };
  const TList<TQnTypeConverterEntry>& Table = TypeConverterTable();
  ASSERT_EQ(Table.Count(), 7);
  for (int I = 0; I < 7; ++I) {
    EXPECT_EQ(Table[I].InputID, std::get<0>(Expected[I])) << I;
    EXPECT_EQ(Table[I].OutputID, std::get<1>(Expected[I])) << I;
    // Classes are compared by the address of their ClassInfo, so a derived converter class in the
    // same row would not pass.
    EXPECT_EQ(Table[I].ConverterClass, std::get<2>(Expected[I])) << I;
  }
}

// The stream interfaces a pin answers decide which data types it accepts, so they must be
// exactly the listed ones: no base stream, no data stream, nothing of a sibling type.
std::set<std::string> AnsweredStreams(TObject* Pin) {
  // A stream interface missing from this list goes unnoticed by the test, so a new one needs a row
  // here as well as in the expected sets below.
  const std::pair<TGUID, const char*> Streams[] = {
      {IQnBasicStream::IID, "Basic"},
      {IQnDataStream::IID, "Data"},
      {IQnIntegerStream::IID, "Integer"},
      {IQnFloatStream::IID, "Float"},
      {IQnBoolStream::IID, "Bool"},
      {IQnInt64Stream::IID, "Int64"},
      {IQnRealStream::IID, "Real"},
      {IQnIntRangedStream::IID, "IntRanged"},
      {IQnInt64RangedStream::IID, "Int64Ranged"},
      {IQnRealRangedStream::IID, "RealRanged"},
      {IQnClockStream::IID, "Clock"},
  };
  std::set<std::string> Answered;
  for (const auto& [IID, Name] : Streams) {
    void* Intf = nullptr;
    // Only the result code counts: S_OK puts the name into the set. As a set has no order, the
    // expected names can be written in any sequence.
    if (Pin->QueryInterface(IID, &Intf) == S_OK) Answered.insert(Name);
  }
  return Answered;
}

// Source pins answer the clock stream alone, because the value types they send are not types they
// accept. The two ranged sinks answer two streams each, the ranged one and the plain one.
TEST(StdRegistrations, EachPinClassAnswersExactlyItsStreams) {
  using TNames = std::set<std::string>;
  // A typed null pointer: passed through New, a bare nullptr would arrive as std::nullptr_t and
  // not as an IQnLock*.
  IQnLock* const NoLock = nullptr;
  const std::pair<TObject*, TNames> Cases[] = {
      {New<TQnClockSourcePin>(nullptr, TQnClockPinNotificationEvent()), {"Clock"}},
      {New<TQnIntegerSourcePin>(nullptr), {"Clock"}},
      {New<TQnFloatSourcePin>(nullptr), {"Clock"}},
      {New<TQnRealSourcePin>(nullptr), {"Clock"}},
      {New<TQnRealRangedSourcePin>(nullptr, NoLock), {"Clock"}},
      {New<TQnIntegerSinkPin>(nullptr, TQnIntegerChangeEvent(), nullptr), {"Integer"}},
      {New<TQnInt64SinkPin>(nullptr, TQnInt64ChangeEvent(), nullptr), {"Int64"}},
      {New<TQnFloatSinkPin>(nullptr, TQnFloatChangeEvent(), nullptr), {"Float"}},
      {New<TQnBoolSinkPin>(nullptr, TQnBoolChangeEvent(), nullptr), {"Bool"}},
      {New<TQnIntAndRangedSinkPin>(nullptr, TQnIntValueRangeChangeEvent(), TQnIntRangeChangeEvent(),
                                   nullptr),
       {"IntRanged", "Integer"}},
      {New<TQnInt64AndRangedSinkPin>(nullptr, TQnInt64ValueRangeChangeEvent(),
                                     TQnInt64RangeChangeEvent(), nullptr),
       {"Int64Ranged", "Int64"}},
      {New<TQnBoolStatePin>(nullptr, TQnBoolChangeEvent(), nullptr), {"Bool"}},
  };
  // The pins are held as raw pointers and freed at the end of each round. The checks inside are
  // EXPECT, not ASSERT, so a failing one neither skips Free nor keeps the remaining classes from
  // being tested.
  for (const auto& [Pin, Expected] : Cases) {
    EXPECT_EQ(AnsweredStreams(Pin), Expected) << Pin->ClassName();
    // Every pin still answers the pin core's own stream.
    void* Intf = nullptr;
    // IQnStream is not in the list AnsweredStreams tries, so it does not appear in the expected
    // sets and is asked for separately.
    EXPECT_EQ(Pin->QueryInterface(IQnStream::IID, &Intf), S_OK) << Pin->ClassName();
    Free(Pin);
  }
}

TEST(StdRegistrations, DataStreamSendFunctionReachesOnlyDataStreamHandlers) {
  auto Operation = NewOperation<TQnSuppliedIntegerOperation>(3);
  const TGUID ID = IQnDataStream::IID;

  auto DataHandler = Make<TProbeSinkPin<IQnDataStream>>();
  DataHandler->Result = nrDataChanged;
  // The handler's answer comes back as the function's result, and the state it was called with
  // arrives unchanged. The null first argument shows that no source pin is needed for this.
  EXPECT_EQ(SendToDataStream(nullptr, StreamOf(DataHandler.get()), &ID, Operation.Get(), nsNewLink),
            nrDataChanged);
  ASSERT_EQ(DataHandler->Deliveries.size(), 1u);
  EXPECT_EQ(DataHandler->Deliveries[0].Operation, Operation);
  EXPECT_EQ(DataHandler->Deliveries[0].State, nsNewLink);

  // An integer handler derives its interface from the data stream but does not list it.
  auto IntegerHandler = Make<TProbeSinkPin<IQnIntegerStream>>();
  // Inheritance in C++ does not decide here, but what QueryInterface answers: the integer probe is
  // passed over, the result is 0 and nothing is delivered.
  EXPECT_EQ(SendToDataStream(nullptr, StreamOf(IntegerHandler.get()), &ID, Operation.Get(), 0), 0);
  EXPECT_TRUE(IntegerHandler->Deliveries.empty());
}

// A pin that lists the data stream type without a submit function of its own sends through the
// type's global send function.
class TDataSourcePin : public TQnSourcePin {
public:
  // The empty TQnSubmit is what sends deliveries to the function registered for the type, here
  // SendToDataStream from the last row of the stream type table.
  TDataSourcePin() : TQnSourcePin(nullptr) { AddStreamType(IQnDataStream::IID, TQnSubmit()); }
};

TEST(StdRegistrations, PinWithoutOwnSubmitSendsThroughTheGlobalSendFunction) {
  auto Source = Make<TDataSourcePin>();
  auto Sink = Make<TProbeSinkPin<IQnDataStream>>();
  ASSERT_TRUE(Sink->Connect(Source.get()));
  auto Operation = NewOperation<TQnSuppliedBoolOperation>(true);
  Source->Notify(Operation.Get());
  // Calling back() on an empty vector is undefined, so the test stops here if nothing arrived.
  // Looking at the last delivery keeps the checks independent of whether linking already caused
  // one.
  ASSERT_FALSE(Sink->Deliveries.empty());
  EXPECT_EQ(Sink->Deliveries.back().Operation, Operation);
  EXPECT_EQ(Sink->Deliveries.back().DataTypeID, IQnDataStream::IID);
}

} // namespace
