/*
 * Exercises the base layer piece by piece: GUID text, interface queries, object lifetime hooks,
 * bound methods, list bounds, thread ids and seeded random numbers. Lifetime is observed from
 * outside the object, through a flag or a log that outlives it. The random test depends on shared
 * generator state, so it sets the seed itself before both runs.
 */
#include "host/system/Exceptions.h"
#include "host/system/Guid.h"
#include "host/system/Lists.h"
#include "host/system/Method.h"
#include "host/system/Object.h"
#include "host/system/SysUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace QnHost;

namespace {

struct IFirst : IInterface {
  static constexpr TGUID IID = MakeGUID("{11111111-2222-3333-4444-555555555555}");
};
struct ISecond : IFirst {
  static constexpr TGUID IID = MakeGUID("{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}");
};

class TCounted : public TImplements<TInterfacedObject, ISecond> {
  QN_CLASS(TCounted)
public:
  explicit TCounted(bool* Freed) : FFreed(Freed) {}
  // Writes through the caller's pointer, so the bool must outlive the last reference to the
  // object.
  ~TCounted() override { *FFreed = true; }

private:
  bool* FFreed;
};
QN_DEFINE_CLASS(TCounted, TInterfacedObject);

TEST(Guid, TextRoundTripAndBadText) {
  const char* Text = "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E66}";
  EXPECT_EQ(GUIDToString(StringToGUID(Text)), Text);
  EXPECT_EQ(StringToGUID(Text), ISecond::IID);
  EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(StringToGUID("{92f6b47e-b46e-49bb-9a8e-676d3c2f2e66}"), ISecond::IID);
  // In turn: empty, last group one digit short, no braces, a plus for a dash, and a G that is no
  // hex digit.
  for (const char* Bad :
       {"", "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E6}", "92F6B47E-B46E-49BB-9A8E-676D3C2F2E66",
        "{92F6B47E+B46E-49BB-9A8E-676D3C2F2E66}", "{92F6B47E-B46E-49BB-9A8E-676D3C2F2E6G}"})
    EXPECT_THROW(StringToGUID(Bad), EConvertError) << Bad;
}

TEST(Interfaces, QueryAnswersExactlyTheListedInterfaces) {
  bool Freed = false;
  {
    TIntfRef<ISecond> Ref(New<TCounted>(&Freed));
    EXPECT_TRUE(Supports<ISecond>(Ref.Get()));
    // ISecond derives from IFirst, but the class lists only ISecond.
    EXPECT_FALSE(Supports<IFirst>(Ref.Get()));
    // The copy holds a reference of its own, so resetting Ref frees nothing; the object goes when
    // Copy leaves the block.
    TIntfRef<ISecond> Copy = Ref;
    Ref.Reset();
    EXPECT_FALSE(Freed);
  }
  EXPECT_TRUE(Freed);
}

TEST(Object, NewRunsAfterConstructionAndFreeRunsBeforeDestruction) {
  struct TProbe : TObject {
    std::vector<std::string>* Log;
    explicit TProbe(std::vector<std::string>* L) : Log(L) { Log->push_back("ctor"); }
    ~TProbe() override { Log->push_back("dtor"); }
    void AfterConstruction() override { Log->push_back("after"); }
    void BeforeDestruction() override { Log->push_back("before"); }
  };
  std::vector<std::string> Log;
  Free(New<TProbe>(&Log));
  EXPECT_EQ(Log, (std::vector<std::string>{"ctor", "after", "before", "dtor"}));
  Free(nullptr);
}

TEST(Method, BindsComparesAndCalls) {
  struct TTarget {
    int Sum = 0;
    int Add(int V) { return Sum += V; }
  } A, B;
  using TAdd = TMethod<int(int)>;
  // Calls add up in A.Sum: 0 + 3 gives 3, then 3 + 4 gives 7.
  TAdd M = TAdd::Of<&TTarget::Add>(&A);
  EXPECT_TRUE(M.Assigned());
  EXPECT_FALSE(TAdd().Assigned());
  EXPECT_EQ(M(3), 3);
  EXPECT_EQ(M(4), 7);
  EXPECT_EQ(M, TAdd::Of<&TTarget::Add>(&A));
  // Same method but another object, so equality must compare the target too.
  EXPECT_FALSE(M == TAdd::Of<&TTarget::Add>(&B));
}

TEST(Lists, IndexErrorsAndOrder) {
  TList<int> L;
  L.Add(1);
  L.Add(3);
  L.Insert(1, 2);
  EXPECT_EQ(L[1], 2);
  // The list goes from 1, 2, 3 to 3, 2, 1. Remove returns the index the value had, so removing 3
  // gives 0 and leaves 2, 1.
  L.Exchange(0, 2);
  EXPECT_EQ(L.IndexOf(1), 2);
  EXPECT_EQ(L.Remove(3), 0);
  EXPECT_EQ(L.Remove(42), -1);
  // Two items are left, so -1 and 2 lie just outside the valid indexes 0 and 1.
  for (int Bad : {-1, 2})
    EXPECT_THROW(L[Bad], EListError);
  EXPECT_THROW(L.Delete(L.Count()), EListError);
  EXPECT_THROW(L.Insert(3, 0), EListError);
  try {
    (void)L[7];
    ADD_FAILURE() << "no EListError";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (7)");
  }
}

TEST(SysUtils, ThreadIdsAreUniqueAndNonZero) {
  std::set<uint32_t> Ids{GetCurrentThreadId()};
  EXPECT_EQ(GetCurrentThreadId(), *Ids.begin());
  // Joining at once keeps the two threads from touching the set together.
  std::thread([&] { Ids.insert(GetCurrentThreadId()); }).join();
  EXPECT_EQ(Ids.size(), 2u);
  EXPECT_EQ(Ids.count(0), 0u);
}

TEST(SysUtils, SeededRandomRepeatsAndStaysInRange) {
  SetRandSeed(42);
  std::vector<int> First;
  for (int I = 0; I < 100; ++I) {
    // Random(200) gives 0 to 199, so the shifted value runs from -100 to 99.
    First.push_back(Random(200) - 100);
    EXPECT_GE(First.back(), -100);
    EXPECT_LE(First.back(), 99);
  }
  // The sequence repeats only if the same calls follow the same seed in the same order.
  SetRandSeed(42);
  for (int V : First)
    EXPECT_EQ(Random(200) - 100, V);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(IntToStr(-42), "-42");
}

} // namespace
