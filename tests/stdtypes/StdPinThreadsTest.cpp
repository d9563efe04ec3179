// Values read on one thread while another thread sets and delivers them (run under the thread
// sanitizer, this shows the value fields are free of data races).
#include "tests/stdtypes/StdTestPins.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(StdPinThreads, ValuesAreReadWhileAnotherThreadSendsThem) {
  auto Source = Make<TQnIntegerSourcePin>(nullptr);
  auto Sink = Make<TQnIntegerSinkPin>(nullptr, TQnIntegerChangeEvent(), nullptr);
  ASSERT_TRUE(Sink->Connect(Source.get()));
  constexpr int32_t Last = 2000;
  std::thread Sender([&] {
    for (int32_t Value = 1; Value <= Last; ++Value)
      Source->SetValue(Value);
  });
  // One thread delivers in order, so the value read never goes back.
  for (int32_t Seen = 0; Seen != Last;) {
    const int32_t Now = Sink->Value();
    ASSERT_GE(Now, Seen);
    ASSERT_LE(Source->Value() - Now, Last);
    Seen = Now;
    std::this_thread::yield();
  }
  Sender.join();
}

// Sends a value from its destructor, when its thread's objects go.
struct TSendsAtThreadEnd {
  ~TSendsAtThreadEnd() {
    if (!Source) return;
    Source->SetValue(1);
    Source->SetValue(2);
    *Received = Sink->Value();
  }
  TOwned<TQnIntegerSourcePin> Source;
  TOwned<TQnIntegerSinkPin> Sink;
  int32_t* Received = nullptr;
};

// A thread's objects that send values as the thread ends are served, also after the thread has
// let go of the operations it kept for its values (run under the address sanitizer, this shows
// nothing of them is used after it went, and nothing leaks).
TEST(StdPinThreads, ValuesSentAsTheThreadEndsAreDelivered) {
  int32_t Received = 0;
  std::thread Sender([&] {
    thread_local TSendsAtThreadEnd AtEnd; // made first, so it goes last
    AtEnd.Source = Make<TQnIntegerSourcePin>(nullptr);
    AtEnd.Sink = Make<TQnIntegerSinkPin>(nullptr, TQnIntegerChangeEvent(), nullptr);
    AtEnd.Received = &Received;
    ASSERT_TRUE(AtEnd.Sink->Connect(AtEnd.Source.get()));
    auto Other = Make<TQnBoolSourcePin>(nullptr);
    Other->SetValue(true); // the thread keeps the operation of a bool value
  });
  Sender.join();
  EXPECT_EQ(Received, 2);
}

TEST(StdPinThreads, RangeAndValueSetOnTwoThreadsAtOnce) {
  auto Source = Make<TQnRealRangedSourcePin>(nullptr);
  auto Watcher = Make<TQnFloatSinkPin>(nullptr, TQnFloatChangeEvent(), nullptr);
  ASSERT_TRUE(Watcher->Connect(Source.get()));
  constexpr int Rounds = 500;
  std::thread Bounds([&] {
    for (int I = 1; I <= Rounds; ++I)
      Source->SetMax(I);
  });
  for (int I = 1; I <= Rounds; ++I) {
    Source->SetValue(I);
    EXPECT_LE(Watcher->Value(), Rounds);
  }
  Bounds.join();
  EXPECT_EQ(Source->Max(), Rounds);
  EXPECT_EQ(Source->Value(), Rounds);
  EXPECT_EQ(Watcher->Value(), Rounds);
}

} // namespace
