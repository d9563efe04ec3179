// Pins for the state link, pin list and data type group tests: a state pin of the test integer
// type that keeps its value, a sink that counts deliveries from any thread, and components that
// publish a pin list.
#pragma once

#include "PinTestTypes.h"

#include "pins/lists/QnPinList.h"
#include "pins/lists/QnPinListOwner.h"
#include "pins/state/QnStateDispatcher.h"
#include "pins/state/QnStatePin.h"

#include <atomic>
#include <string>
#include <vector>

namespace StateTest {

// Keeps the value it last set or received; on a new link it sends its current value instead of
// the operation it is given, as every sending pin does.
class TTestStatePin : public QnHost::TImplements<TQnStatePin, PinTest::IIntStream> {
  QN_CLASS(TTestStatePin)
public:
  explicit TTestStatePin(QnHost::TComponent* AOwner, double AValue = 0);
  // Stores the value and sends it to the other members of the link.
  void SetValue(double AValue);
  TQnNotifyResult Receive(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State) override;

  double Value;
  int Received = 0;

private:
  TQnNotifyResult Submit(IQnStream* Handler, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState State);
};
QN_DEFINE_CLASS(TTestStatePin, TQnStatePin);

// Counts what it receives; safe to deliver to from several threads at once.
class TCountingSink : public QnHost::TImplements<TQnSinkPin, PinTest::IIntStream> {
  QN_CLASS(TCountingSink)
public:
  using TImplements::TImplements;
  TQnNotifyResult Receive(PDataTypeID, IQnNotifyOperation*, TQnNotifyState) override {
    Received.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  std::atomic<int> Received{0};
};
QN_DEFINE_CLASS(TCountingSink, TQnSinkPin);

// A sink of the three test types A (int), B (float) and C (real).
class TIntFloatRealSink : public QnHost::TImplements<PinTest::TTestSink, PinTest::IIntStream,
                                                     PinTest::IFloatStream, PinTest::IRealStream> {
  QN_CLASS(TIntFloatRealSink)
public:
  using TImplements::TImplements;
  TQnNotifyResult Receive(PDataTypeID ID, IQnNotifyOperation* Op, TQnNotifyState S) override {
    return Record(ID, Op, S);
  }
};
QN_DEFINE_CLASS(TIntFloatRealSink, PinTest::TTestSink);

// A source of the given types that also takes A, B and C back up stream.
class TTwoWaySource : public QnHost::TImplements<PinTest::TTestSource, PinTest::IIntStream,
                                                 PinTest::IFloatStream, PinTest::IRealStream> {
  QN_CLASS(TTwoWaySource)
public:
  using TImplements::TImplements;
  TQnNotifyResult Receive(PDataTypeID, IQnNotifyOperation*, TQnNotifyState) override { return 0; }
};
QN_DEFINE_CLASS(TTwoWaySource, PinTest::TTestSource);

// A component that passes data through: its output offers A, B and C, narrowed to the types
// that can travel from its input's source to its output's sinks, and back.
class TPassThrough : public QnHost::TComponent {
  QN_CLASS(TPassThrough)
public:
  explicit TPassThrough(QnHost::TComponent* AOwner);
  void BeforeDestruction() override;

  TIntFloatRealSink* Input;
  TTwoWaySource* Output;
};
QN_DEFINE_CLASS(TPassThrough, QnHost::TComponent);

// A component that publishes one state pin as StatePin.
class TStateComponent : public QnHost::TComponent {
  QN_CLASS(TStateComponent)
public:
  TStateComponent(QnHost::TComponent* AOwner, const std::string& AName);
  void BeforeDestruction() override;

  TTestStatePin* StatePin = nullptr;
};
inline const QnHost::TPropInfo TStateComponentProps[] = {
    QnHost::Property<&TStateComponent::StatePin>("StatePin"),
};
QN_DEFINE_CLASS_PROPS(TStateComponent, QnHost::TComponent, TStateComponentProps);

// A component that publishes a pin list as InputPins; it frees the list, and the list frees its
// pins when it owns them.
class TListComponent : public QnHost::TComponent {
  QN_CLASS(TListComponent)
public:
  TListComponent(QnHost::TComponent* AOwner, const std::string& AName, bool IsPinsOwner);
  void BeforeDestruction() override;

  TQnPinList* InputPins = nullptr;
};
inline const QnHost::TPropInfo TListComponentProps[] = {
    QnHost::Property<&TListComponent::InputPins>("InputPins"),
};
QN_DEFINE_CLASS_PROPS(TListComponent, QnHost::TComponent, TListComponentProps);

// Records the observer events about pin lists and state links while it is registered, as text
// ("PinListItemAdded 2"); pins and lists are named by the test.
class TEventRecorder : public QnHost::TImplements<QnHost::TObject, IQnPinObserver> {
public:
  TEventRecorder();
  ~TEventRecorder() override;

  void AfterCreatePin(TQnBasicPin*) override {}
  void BeforeDestroyPin(TQnBasicPin* APin, bool) override;
  void PinChanged(TQnBasicPin* APin) override;
  void PinConnected(TQnBasicPin*, TQnPinObject*) override {}
  void PinDisconnecting(TQnBasicPin*, TQnPinObject*) override {}
  void AfterCreatePinList(TQnPinList*) override { Events.push_back("AfterCreatePinList"); }
  void BeforeDestroyPinList(TQnPinList*) override { Events.push_back("BeforeDestroyPinList"); }
  void PinListChanged(TQnPinList*) override { Events.push_back("PinListChanged"); }
  void PinListItemAdded(TQnPinList*, TQnBasicPin* APin, int Index) override;
  void PinListItemRemoving(TQnPinList*, TQnBasicPin* APin, int Index) override;
  void PinListItemsSwapped(TQnPinList*, TQnBasicPin* APin1, int Index1, int Index2,
                           TQnBasicPin* APin2) override;
  void AfterCreateDispatcher(TQnStateDispatcher*) override {
    Events.push_back("AfterCreateDispatcher");
  }
  void BeforeDestroyDispatcher(TQnStateDispatcher*, bool) override {
    Events.push_back("BeforeDestroyDispatcher");
  }
  void DispatcherChanged(TQnStateDispatcher*) override { Events.push_back("DispatcherChanged"); }

  // The name events give a pin; unnamed pins are "?".
  std::vector<std::pair<TQnBasicPin*, std::string>> Names;
  std::vector<std::string> Events;

private:
  std::string NameOf(TQnBasicPin* APin) const;
};

} // namespace StateTest
