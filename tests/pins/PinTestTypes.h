// Small typed pins, stream interfaces, converters and components for the pin core tests: a value
// is a double carried by TValueOperation, and four stream interfaces stand for four data types.
#pragma once

#include "pins/QnPins.h"

#include "host/classes/Properties.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace PinTest {

// Every test stream receives operations the same way; each interface is one data type.
struct ITestStream : IQnStream {
  virtual TQnNotifyResult Receive(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                  TQnNotifyState State) = 0;
};
struct IIntStream : ITestStream {
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{5A0F6B10-0001-4C3E-9D5B-2A71C0DE0001}");
};
struct IFloatStream : ITestStream {
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{5A0F6B10-0002-4C3E-9D5B-2A71C0DE0002}");
};
struct IRealStream : ITestStream {
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{5A0F6B10-0003-4C3E-9D5B-2A71C0DE0003}");
};
struct IDoubleStream : ITestStream {
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{5A0F6B10-0004-4C3E-9D5B-2A71C0DE0004}");
};

class TValueOperation : public TQnNotifyOperation {
  QN_CLASS(TValueOperation)
public:
  explicit TValueOperation(double AValue) : Value(AValue) {}
  const double Value;
};
QN_DEFINE_CLASS(TValueOperation, TQnNotifyOperation);

// Hands Operation to the receiving pin's stream interface of the data type; nothing when the pin
// lacks it.
TQnNotifyResult DeliverTo(IQnStream* Handler, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                          TQnNotifyState State);

// A source that offers the given data types (the last one preferred) with its own submit
// function, and sends its current value over every new link.
class TTestSource : public TQnSourcePin {
  QN_CLASS(TTestSource)
public:
  TTestSource(QnHost::TComponent* AOwner, std::initializer_list<QnHost::TGUID> Types,
              IQnLock* AOwnerLock = nullptr);
  // Stores the value and sends it.
  TQnNotifyResult Send(double AValue);
  // Read by the new-link delivery, which may run on another thread.
  std::atomic<double> Value{0};

private:
  TQnNotifyResult Submit(IQnStream* Handler, PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState State);
};
QN_DEFINE_CLASS(TTestSource, TQnSourcePin);

// A sink that records what it receives (deliveries may come from several threads); concrete
// classes below choose the data types it takes.
class TTestSink : public TQnSinkPin {
  QN_CLASS(TTestSink)
public:
  using TQnSinkPin::TQnSinkPin;

  TQnNotifyResult Record(PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                         TQnNotifyState State);

  std::mutex RecordSection;
  int Received = 0;
  double LastValue = 0;
  TQnNotifyState LastState = 0;
  QnHost::TGUID LastType;
  // What each delivery answers.
  TQnNotifyResult Reply = 0;
  // Appended to on every delivery, when set: the order in which sinks are served.
  std::vector<TTestSink*>* ServedOrder = nullptr;
  std::function<void(TTestSink*, double Value, TQnNotifyState State)> OnReceive;
};
QN_DEFINE_CLASS(TTestSink, TQnSinkPin);

// A recording sink that takes the listed stream interfaces.
template <class... TStreams>
class TStreamTestSink : public QnHost::TImplements<TTestSink, TStreams...> {
public:
  using QnHost::TImplements<TTestSink, TStreams...>::TImplements;
  TQnNotifyResult Receive(PDataTypeID ID, IQnNotifyOperation* Op, TQnNotifyState S) override {
    return this->Record(ID, Op, S);
  }
};

class TIntSink : public TStreamTestSink<IIntStream> {
  QN_CLASS(TIntSink)
public:
  using TStreamTestSink::TStreamTestSink;
};
QN_DEFINE_CLASS(TIntSink, TTestSink);

class TFloatSink : public TStreamTestSink<IFloatStream> {
  QN_CLASS(TFloatSink)
public:
  using TStreamTestSink::TStreamTestSink;
};
QN_DEFINE_CLASS(TFloatSink, TTestSink);

class TFloatRealSink : public TStreamTestSink<IFloatStream, IRealStream> {
  QN_CLASS(TFloatRealSink)
public:
  using TStreamTestSink::TStreamTestSink;
};
QN_DEFINE_CLASS(TFloatRealSink, TTestSink);

class TIntFloatSink : public TStreamTestSink<IIntStream, IFloatStream> {
  QN_CLASS(TIntFloatSink)
public:
  using TStreamTestSink::TStreamTestSink;
};
QN_DEFINE_CLASS(TIntFloatSink, TTestSink);

class TDoubleSink : public TStreamTestSink<IDoubleStream> {
  QN_CLASS(TDoubleSink)
public:
  using TStreamTestSink::TStreamTestSink;
};
QN_DEFINE_CLASS(TDoubleSink, TTestSink);

// A converter whose input passes every value it receives on through its output.
class TTestConverter : public TQnFormatConverter {
  QN_CLASS(TTestConverter)
protected:
  template <class TInput> void MakePins(const QnHost::TGUID& OutputType) {
    auto* Output = QnHost::New<TTestSource>(this, std::initializer_list<QnHost::TGUID>{OutputType});
    auto* Input = QnHost::New<TInput>(this);
    Input->OnReceive = [Output](TTestSink*, double Value, TQnNotifyState) { Output->Send(Value); };
    SetPins(Input, Output);
  }
};
QN_DEFINE_CLASS(TTestConverter, TQnFormatConverter);

class TIntToFloatConverter : public TTestConverter {
  QN_CLASS(TIntToFloatConverter)
public:
  TIntToFloatConverter() { MakePins<TIntSink>(IFloatStream::IID); }
};
QN_DEFINE_CLASS(TIntToFloatConverter, TTestConverter);

class TIntToRealConverter : public TTestConverter {
  QN_CLASS(TIntToRealConverter)
public:
  TIntToRealConverter() { MakePins<TIntSink>(IRealStream::IID); }
};
QN_DEFINE_CLASS(TIntToRealConverter, TTestConverter);

class TFloatToDoubleConverter : public TTestConverter {
  QN_CLASS(TFloatToDoubleConverter)
public:
  TFloatToDoubleConverter() { MakePins<TFloatSink>(IDoubleStream::IID); }
};
QN_DEFINE_CLASS(TFloatToDoubleConverter, TTestConverter);

// Registers int to float, float to double and int to real (in this order), and empties the
// converter table again at the end of each test that uses it.
class TConverterTableScope {
public:
  TConverterTableScope();
  ~TConverterTableScope();
};

// The host's application object and a form, known to the framework by their class names.
class TTestApplication : public QnHost::TComponent {
  QN_CLASS(TTestApplication)
public:
  TTestApplication() : QnHost::TComponent(nullptr) {}
};
inline const QnHost::TClassInfo TTestApplication::ClassInfo =
    QnHost::MakeClassInfo<TTestApplication>("TApplication", &QnHost::TComponent::ClassInfo);

class TTestForm : public QnHost::TComponent {
  QN_CLASS(TTestForm)
public:
  explicit TTestForm(QnHost::TComponent* AOwner, const std::string& AName);
};
inline const QnHost::TClassInfo TTestForm::ClassInfo =
    QnHost::MakeClassInfo<TTestForm>("TForm", &QnHost::TComponent::ClassInfo);

// Holds pins beside a persistent object that holds one more.
class TTestPinHolder : public QnHost::TPersistent {
  QN_CLASS(TTestPinHolder)
public:
  TQnPin* Pin = nullptr;
};
inline const QnHost::TPropInfo TTestPinHolderProps[] = {
    QnHost::Property<&TTestPinHolder::Pin>("Pin")};
QN_DEFINE_CLASS_PROPS(TTestPinHolder, QnHost::TPersistent, TTestPinHolderProps);

// A component with an integer output, an integer input and a nested holder of one more pin.
class TTestComponent : public QnHost::TComponent {
  QN_CLASS(TTestComponent)
public:
  TTestComponent(QnHost::TComponent* AOwner, const std::string& AName);
  void BeforeDestruction() override;

  TTestSource* OutputPin = nullptr;
  TIntSink* InputPin = nullptr;
  TTestPinHolder* Holder = nullptr;
};
inline const QnHost::TPropInfo TTestComponentProps[] = {
    QnHost::Property<&TTestComponent::OutputPin>("OutputPin"),
    QnHost::Property<&TTestComponent::InputPin>("InputPin"),
    QnHost::Property<&TTestComponent::Holder>("Holder"),
};
QN_DEFINE_CLASS_PROPS(TTestComponent, QnHost::TComponent, TTestComponentProps);

} // namespace PinTest
