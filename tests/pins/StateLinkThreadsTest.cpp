#include "StateTestTypes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace QnHost;

using namespace PinTest;
using namespace StateTest;

namespace {

// Two threads send through one link that nobody changes, while two others make, join, leave
// and free links of their own, by name and by joining pins, and make and destroy pins: the
// registries, the registry section and the pin registry are shared by all of them.
TEST(StateLinkThreads, DeliveriesThroughAnUnchangedLinkWhileOtherLinksComeAndGo) {
  constexpr int Sends = 2000;
  constexpr int Rounds = 150;
  TTestApplication* App = New<TTestApplication>();
  TTestForm* Form = New<TTestForm>(App, "ThreadsForm");

  TTestStatePin* Senders[2] = {New<TTestStatePin>(Form), New<TTestStatePin>(Form)};
  TCountingSink* Receivers[3] = {New<TCountingSink>(Form), New<TCountingSink>(Form),
                                 New<TCountingSink>(Form)};
  for (TQnPin* Pin : std::initializer_list<TQnPin*>{Senders[0], Senders[1], Receivers[0],
                                                    Receivers[1], Receivers[2]})
    Pin->JoinStateByName("Shared");
  TQnStateDispatcher* Shared = TQnStateDispatcher::GetByName("Shared", false);
  ASSERT_EQ(Shared->GetPinCount(), 5);
  int ReceivedBefore[3];
  for (int I = 0; I < 3; ++I)
    ReceivedBefore[I] = Receivers[I]->Received.load();
  const int SenderReceivedBefore[2] = {Senders[0]->Received, Senders[1]->Received};

  // The senders go on until the churn has ended, so that every churn step meets deliveries.
  std::atomic<int> ChurnsRunning{2};
  std::atomic<int> Started{0};
  auto StartTogether = [&] {
    Started.fetch_add(1);
    while (Started.load() < 4)
      std::this_thread::yield();
  };
  int Sent[2] = {0, 0};
  auto Send = [&](int Index) {
    StartTogether();
    while (ChurnsRunning.load() > 0 || Sent[Index] < Sends)
      Senders[Index]->Notify(New<TValueOperation>(++Sent[Index]));
  };
  std::atomic<int> LookupsMissed{0};
  auto Churn = [&](int Thread) {
    StartTogether();
    for (int Round = 0; Round < Rounds; ++Round) {
      const std::string Name = "Churn" + std::to_string(Thread) + "_" + std::to_string(Round % 3);
      TTestStatePin* P = New<TTestStatePin>(Form);
      TTestStatePin* Q = New<TTestStatePin>(Form);
      TCountingSink* K = New<TCountingSink>(Form);
      P->JoinStateByName(Name);
      Q->JoinStateByName(Name);
      K->JoinStateByName(Name);
      P->SetValue(Round);

      TTestStatePin* X = New<TTestStatePin>(Form);
      TTestStatePin* Y = New<TTestStatePin>(Form);
      X->ConnectByState(Y); // a link named after the form, numbered while the others number
      TQnStateDispatcher* Loose = New<TQnStateDispatcher>(Name + "Loose", false);
      if (TQnStateDispatcher::GetByName("Shared", false) != Shared ||
          TQnStateDispatcher::GetByName(Name + "Loose", false) != Loose)
        ++LookupsMissed;
      Free(Loose);

      Q->Disconnect();
      K->Disconnect();
      for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{P, Q, K, X, Y})
        Free(Pin);
    }
    ChurnsRunning.fetch_sub(1);
  };
  std::thread Threads[] = {std::thread(Send, 0), std::thread(Send, 1), std::thread(Churn, 0),
                           std::thread(Churn, 1)};
  for (std::thread& Thread : Threads)
    Thread.join();

  EXPECT_EQ(LookupsMissed.load(), 0);
  EXPECT_EQ(Shared->GetPinCount(), 5);
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(Receivers[I]->Received.load() - ReceivedBefore[I], Sent[0] + Sent[1]);
  EXPECT_EQ(Senders[0]->Received - SenderReceivedBefore[0], Sent[1]) << "each hears the other";
  EXPECT_EQ(Senders[1]->Received - SenderReceivedBefore[1], Sent[0]);
  for (int Thread = 0; Thread < 2; ++Thread)
    EXPECT_EQ(TQnStateDispatcher::GetByName("Churn" + std::to_string(Thread) + "_0", false),
              nullptr)
        << "every churned link freed itself";

  for (TQnBasicPin* Pin : std::initializer_list<TQnBasicPin*>{Senders[0], Senders[1], Receivers[0],
                                                              Receivers[1], Receivers[2]})
    Free(Pin);
  EXPECT_EQ(TQnStateDispatcher::GetByName("Shared", false), nullptr);
  Free(App);
}

} // namespace
