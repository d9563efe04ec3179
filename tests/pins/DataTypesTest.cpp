/*
 * Tests the parts that decide how a value of a given type leaves a pin: the ordered type list with
 * its submit functions, the global tables of type names, send functions and converters, the notify
 * operation that goes with a delivery, and the lookup of a submit function on a pin. The tables
 * belong to the whole process, so tests that register names or send functions clear them at the
 * end. The pins here are made without an owner, and each test frees its own.
 */
#include "PinTestTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

using namespace QnHost;

using namespace PinTest;

namespace {

TQnNotifyResult Answer1(void*, IQnStream*, PDataTypeID, IQnNotifyOperation*, TQnNotifyState) {
  return 1;
}
TQnNotifyResult Answer2(void*, IQnStream*, PDataTypeID, IQnNotifyOperation*, TQnNotifyState) {
  return 2;
}
// Both carry null data and differ only in the function, so an equality check between them shows
// which function an entry holds.
const TQnSubmit Submit1(nullptr, Answer1);
const TQnSubmit Submit2(nullptr, Answer2);

std::vector<TGUID> IDsOf(const TQnPinStreamType& Types) {
  std::vector<TGUID> Result;
  for (int I = 0; I < Types.Count(); ++I)
    Result.push_back(Types.GetID(I));
  return Result;
}

TEST(PinStreamType, AddKeepsPlacesRemoveAndSwapMoveEntries) {
  TQnPinStreamType Types;
  Types.AddType(IIntStream::IID, Submit1);
  Types.AddType(IFloatStream::IID, Submit1);
  Types.AddType(IRealStream::IID, Submit1);
  // An ID already present keeps its place and takes the new submit function.
  Types.AddType(IIntStream::IID, Submit2);
  EXPECT_EQ(Types.Count(), 3);
  EXPECT_TRUE(Types.GetSubmitFunc(0) == Submit2);
  // Swapping an entry with itself and removing an ID that was not added must both leave the list
  // as it was; the one check below covers both.
  Types.SwapPosition(1, 1);
  Types.RemoveType(IDoubleStream::IID);
  EXPECT_EQ(IDsOf(Types),
            (std::vector<TGUID>{IIntStream::IID, IFloatStream::IID, IRealStream::IID}));
  Types.SwapPosition(0, 2);
  EXPECT_EQ(IDsOf(Types),
            (std::vector<TGUID>{IRealStream::IID, IFloatStream::IID, IIntStream::IID}));
  // Submit2 was stored with the int stream at place 0. Finding it at place 2 after the swap shows
  // that a function moves together with its ID.
  EXPECT_TRUE(Types.GetSubmitFunc(2) == Submit2);
  // Removing the first entry closes the gap and keeps the order of the rest: float moves from 1 to
  // 0 and int from 2 to 1.
  Types.RemoveType(IRealStream::IID);
  EXPECT_EQ(IDsOf(Types), (std::vector<TGUID>{IFloatStream::IID, IIntStream::IID}));
  Types.ClearTypes();
  EXPECT_EQ(Types.GetLength(), 0);
}

TEST(DataTypeTables, TextAndNames) {
  const TGUID Named = MakeGUID("{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}");
  const TGUID Unnamed = MakeGUID("{92F6B47E-B46E-49BB-9A8E-676D3C2F2E67}");
  EXPECT_EQ(DataTypeText(Named), "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}");
  EXPECT_EQ(DataTypeName(GUID_NULL), "NIL ID");
  EXPECT_EQ(DataTypeName(Named), "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}");
  RegisterStreamTypeName(Named, "first");
  // The later name replaces the earlier one, as the check on Named below shows.
  RegisterStreamTypeName(Named, "32 bit Integer single");
  // This gives the type a table entry without giving it a name, which is a different case from a
  // type that has no entry at all.
  RegisterGlobalSubmit(Unnamed, nullptr);
  EXPECT_EQ(DataTypeName(Named), "32 bit Integer single");
  EXPECT_EQ(DataTypeName(Unnamed), DataTypeText(Unnamed)) << "an empty name gives the text";
  EXPECT_EQ(FindOrAddStreamType(Named), FindOrAddStreamType(Named));
  ClearDataTypeTables();
  EXPECT_EQ(FindStreamType(Named), nullptr);
}

TEST(DataTypeTables, ConverterRegisteredTwiceKeepsOneEntryWithTheLaterClass) {
  TConverterTableScope Converters;
  // The count already includes the int to float pair, so registering that pair again must replace
  // its class and leave the count unchanged.
  const int Entries = TypeConverterTable().Count();
  RegisterTypeConverter(IIntStream::IID, IFloatStream::IID, &TIntToRealConverter::ClassInfo);
  EXPECT_EQ(TypeConverterTable().Count(), Entries);
  EXPECT_EQ(GetTypeConverterClass(IIntStream::IID, IFloatStream::IID),
            &TIntToRealConverter::ClassInfo);
  // A converter is registered for one direction only: int to float says nothing about float to
  // int. A missing pair gives null from the class lookup and -1 from the index lookup.
  EXPECT_EQ(GetTypeConverterClass(IFloatStream::IID, IIntStream::IID), nullptr);
  EXPECT_EQ(FindTypeConverter(IRealStream::IID, IIntStream::IID), -1);
}

TEST(NotifyOperation, IdsCountFromOneAndAreUniqueAcrossThreads) {
  // A fresh process: the first operation of a run gets 1, the next 2.
  EXPECT_EXIT(
      {
        TIntfRef<IQnNotifyOperation> First(New<TQnNotifyOperation>());
        TIntfRef<IQnNotifyOperation> Second(New<TQnNotifyOperation>());
        std::exit(First->Instance()->OperationID() == 1 && Second->Instance()->OperationID() == 2
                      ? 0
                      : 1);
      },
      testing::ExitedWithCode(0), "");

  constexpr int PerThread = 2000;
  std::vector<uint32_t> IDs[2];
  auto Make = [](std::vector<uint32_t>* Out) {
    for (int I = 0; I < PerThread; ++I) {
      // The operation is released at the end of each turn, so the uniqueness check also covers the
      // IDs of operations that are already gone.
      TIntfRef<IQnNotifyOperation> Op(New<TQnNotifyOperation>());
      Out->push_back(Op->Instance()->OperationID());
    }
  };
  // Each thread fills its own vector, so the vectors need no lock, and they are read only after
  // both joins.
  std::thread A(Make, &IDs[0]), B(Make, &IDs[1]);
  A.join();
  B.join();
  std::set<uint32_t> All(IDs[0].begin(), IDs[0].end());
  All.insert(IDs[1].begin(), IDs[1].end());
  // A set drops duplicates, so one repeated ID, within a thread or between the two, would leave
  // fewer than 4000 entries.
  EXPECT_EQ(All.size(), 2u * PerThread);
}

TEST(NotifyOperation, FreedWithItsLastReference) {
  // A member function of a local struct cannot use an automatic variable of the enclosing
  // function, so the flag is static. It keeps its value between runs in one process and is
  // therefore set again before use.
  static bool Freed;
  struct TWatched : TQnNotifyOperation {
    ~TWatched() override { Freed = true; }
  };
  Freed = false;
  {
    TIntfRef<IQnNotifyOperation> Op(New<TWatched>());
    TIntfRef<IQnNotifyOperation> Copy = Op;
    // Copy still holds the operation after this, so it must survive until Copy goes out of scope
    // at the closing brace.
    Op.Reset();
    EXPECT_FALSE(Freed);
  }
  EXPECT_TRUE(Freed);
}

// A pin to look at submit function selection on.
struct TBarePin : TQnPin {
  using TQnPin::TQnPin;
  TQnPinType GetPinType() override { return ptSource; }
};

TQnPin* GlobalSender = nullptr;
TQnNotifyResult GlobalSend(TQnPin* Sender, IQnStream*, PDataTypeID, IQnNotifyOperation*,
                           TQnNotifyState) {
  // Records the pin so that the test can check which sender the default dispatcher passes on.
  GlobalSender = Sender;
  return nrDataChanged;
}

TEST(SubmitFunction, OwnFunctionThenDefaultDispatcherThenGlobalSendFunction) {
  TBarePin* Pin = New<TBarePin>(nullptr);
  Pin->AddStreamType(GUID_NULL, Submit1);
  Pin->AddStreamType(IIntStream::IID, Submit2);
  // The type is listed with an empty function, unlike the real stream, which is not listed at all.
  // Only the listed one gets the default dispatcher.
  Pin->AddStreamType(IFloatStream::IID, TQnSubmit());
  EXPECT_FALSE(Pin->FindSubmitFunction(GUID_NULL).Assigned()) << "never for the null GUID";
  EXPECT_TRUE(Pin->FindSubmitFunction(IIntStream::IID) == Submit2);
  EXPECT_FALSE(Pin->FindSubmitFunction(IRealStream::IID).Assigned());

  // A type without a function of its own is served by the pin's default dispatcher, which
  // forwards to the global send function of the type, when there is one.
  const TQnSubmit Default = Pin->FindSubmitFunction(IFloatStream::IID);
  ASSERT_TRUE(Default.Assigned());
  // The dispatcher is bound to the pin that was asked.
  EXPECT_EQ(Default.Data(), Pin);
  TIntfRef<IQnNotifyOperation> Op(New<TQnNotifyOperation>());
  EXPECT_EQ(Default(Pin, &IFloatStream::IID, Op.Get(), 0), 0) << "no global send function yet";
  RegisterGlobalSubmit(IFloatStream::IID, GlobalSend);
  EXPECT_EQ(Default(Pin, &IFloatStream::IID, Op.Get(), 0), nrDataChanged);
  EXPECT_EQ(GlobalSender, Pin);
  // GlobalSend was registered for the whole process; without this, later tests would still find it
  // for the float stream.
  ClearDataTypeTables();
  Free(Pin);
}

// Pins that list the same types share one list; each still reads functions bound to itself, a
// function bound to another object stays bound to it, and a change to one pin's list leaves the
// others' as they were.
TEST(SubmitFunction, PinsThatShareTheirTypesEachReadTheirOwnFunctions) {
  struct TSelfPin : TBarePin {
    using TBarePin::TBarePin;
    TQnNotifyResult Submit(IQnStream*, PDataTypeID, IQnNotifyOperation*, TQnNotifyState) {
      return 0;
    }
    // Both pins add the same IDs in the same order, and only the bound object differs, so a shared
    // list must not hand one pin's binding to the other.
    void AddOwnTypes() {
      AddStreamType(IIntStream::IID, TQnSubmit::Of<&TSelfPin::Submit>(this));
      AddStreamType(IFloatStream::IID, TQnSubmit::Of<&TSelfPin::Submit>(this));
    }
  };
  TSelfPin* A = New<TSelfPin>(nullptr);
  TSelfPin* B = New<TSelfPin>(nullptr);
  A->AddOwnTypes();
  B->AddOwnTypes();
  for (TSelfPin* Pin : {A, B}) {
    EXPECT_EQ(Pin->FindSubmitFunction(IIntStream::IID).Data(), Pin);
    EXPECT_EQ(Pin->FindSubmitFunction(IFloatStream::IID).Data(), Pin);
  }
  // Rebinds B's float entry to A. The entry keeps its place in B's list, and the checks on A below
  // show that A's types and functions stay the same.
  B->AddStreamType(IFloatStream::IID, TQnSubmit::Of<&TSelfPin::Submit>(A));
  B->AddStreamType(IRealStream::IID, Submit1);
  EXPECT_EQ(B->FindSubmitFunction(IFloatStream::IID).Data(), A);
  EXPECT_TRUE(B->FindSubmitFunction(IRealStream::IID) == Submit1);
  EXPECT_EQ(B->OwnDataTypes(),
            (std::vector<TGUID>{IIntStream::IID, IFloatStream::IID, IRealStream::IID}));
  EXPECT_EQ(A->OwnDataTypes(), (std::vector<TGUID>{IIntStream::IID, IFloatStream::IID}));
  EXPECT_EQ(A->FindSubmitFunction(IFloatStream::IID).Data(), A);
  // B's float function is still bound to A, so from here on only the int function, which is bound
  // to B itself, is looked up.
  Free(A);
  EXPECT_EQ(B->FindSubmitFunction(IIntStream::IID).Data(), B);
  Free(B);
}

TEST(Pin, AbstractOperationsRaiseAndTheStreamInterfaceNeverFreesThePin) {
  TBarePin* Pin = New<TBarePin>(nullptr);
  EXPECT_THROW(Pin->DependsOn(Pin), EAbstractError);
  {
    // The reference is released at the end of this block. A pin's lifetime does not follow its
    // interface references, so it lives on until the explicit Free.
    TIntfRef<IQnStream> Stream = Supports<IQnStream>(Pin);
    ASSERT_TRUE(Stream);
  }
  EXPECT_FALSE(Pin->IsConnected()) << "the pin is still there";
  TIntSink* Sink = New<TIntSink>(nullptr);
  // The class answers exactly the interfaces it lists.
  EXPECT_TRUE(Sink->AcceptsDataType(IIntStream::IID));
  EXPECT_FALSE(Sink->AcceptsDataType(IFloatStream::IID));
  // TBarePin adds no stream interface and this pin was given no types, so it refuses even the type
  // that the sink accepts.
  EXPECT_FALSE(Pin->AcceptsDataType(IIntStream::IID));
  Free(Sink);
  Free(Pin);
}

} // namespace
