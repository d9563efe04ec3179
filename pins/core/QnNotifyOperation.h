// What one delivery is made of: the stream interface every pin offers, the notify operations that
// carry values, the state and result flags of a delivery, and the submit function types.
#pragma once

#include "host/system/Method.h"
#include "host/system/Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class TQnPin;
class TQnNotifyOperation;

// A data type identifier: the GUID of the stream interface that accepts the type.
using PDataTypeID = const QnHost::TGUID*;

// Implemented by every pin; its reference counting does nothing, so holding a pin through it
// never frees the pin. Submit functions receive the receiving pin through it.
struct IQnStream : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{2BFF1BE1-1698-4CFA-A427-9E0801C5B357}");

protected:
  ~IQnStream() = default;
};

// A set of these flags: nsNewLink is the first delivery over a link just made, nsLastIteration
// the last delivery of a fan-out.
enum TQnNotifyStateItem : uint8_t { nsNewLink = 1, nsLastIteration = 2 };
using TQnNotifyState = uint8_t;

// A set of these flags: nrDataChanged says the receiver's data changed.
enum TQnNotifyResultItem : uint8_t { nrDataChanged = 1 };
using TQnNotifyResult = uint8_t;

// What a delivery carries; counted, freed with its last reference.
struct IQnNotifyOperation : QnHost::IInterface {
  // The interface's identifier, asked for through QueryInterface.
  static constexpr QnHost::TGUID IID = QnHost::MakeGUID("{AC2714E1-1E70-4C60-ABBB-EA27737CEE74}");
  // The object behind the interface (never null).
  virtual TQnNotifyOperation* Instance() = 0;

protected:
  ~IQnNotifyOperation() = default;
};

// A counted operation with a process-unique id; the operations that carry values derive from it.
// Operations come from a per-thread pool of recycled blocks, so that sending a value does not
// cost a heap allocation each time.
class TQnNotifyOperation
    : public QnHost::TImplements<QnHost::TInterfacedObject, IQnNotifyOperation> {
  QN_CLASS(TQnNotifyOperation)
  template <class TOperation> friend class TQnSentOperation;

public:
  // Takes the next operation id of the process.
  TQnNotifyOperation() : FOperationID(NextOperationID()) {}

  // The id, counted from 1 and unique in the process until it wraps after 2^32 operations.
  uint32_t OperationID() const { return FOperationID; }
  // The operation object itself.
  TQnNotifyOperation* Instance() override { return this; }

  // The operation's class when the thread that sends it holds it for the whole delivery
  // (TQnSentOperation), else null: a delivery then neither counts nor frees it.
  const QnHost::TClassInfo* HeldBySender() const {
    return FSenderHeldClass.load(std::memory_order_relaxed);
  }

  // Operations are taken from and given back to the calling thread's pool of blocks.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Block, std::size_t Size);

private:
  // Each thread takes ids from the process's counter in blocks, so that sending threads do not
  // all write one cache line for every operation; ids stay unique in the process.
  static uint32_t NextOperationID() {
    if (NextId == BlockEnd) TakeIdBlock();
    return NextId++;
  }
  static void TakeIdBlock();
  static inline thread_local constinit uint32_t NextId = 0;
  static inline thread_local constinit uint32_t BlockEnd = 0;

  uint32_t FOperationID;
  std::atomic<const QnHost::TClassInfo*> FSenderHeldClass{nullptr};
};
QN_DEFINE_CLASS(TQnNotifyOperation, QnHost::TInterfacedObject);

// A submit function: hands Operation of the data type *DataTypeID to the receiving pin Handler.
using TQnSubmit =
    QnHost::TMethod<TQnNotifyResult(IQnStream* Handler, PDataTypeID DataTypeID,
                                    IQnNotifyOperation* Operation, TQnNotifyState State)>;

// A submit function bound to one receiver: hands Operation of the data type *DataTypeID to the
// receiver it was bound to. A source binds one for each of its links when it builds the table
// its deliveries serve, so that a delivery does not look the receiver's interface up again.
using TQnBoundSubmit = QnHost::TMethod<TQnNotifyResult(
    PDataTypeID DataTypeID, IQnNotifyOperation* Operation, TQnNotifyState State)>;

// A submit function bound to one receiver for operations of exactly one class: hands Operation,
// which is of that class and no new link, to the receiver it was bound to.
using TQnBoundOperationSubmit =
    QnHost::TMethod<TQnNotifyResult(TQnNotifyOperation* Operation, TQnNotifyState State)>;

// A submit function bound to one receiver for the values of one operation class, with no
// operation made: hands the value at Value (the Value of an operation of that class) to the
// receiver it was bound to, as it would hand over an operation of that class that is no new link.
using TQnBoundValueSubmit = QnHost::TMethod<TQnNotifyResult(const void* Value)>;

// What a delivery calls for one receiver: Deliver for any operation and, when it is set,
// DeliverOperation instead for an operation (the object itself) of exactly OperationClass, which
// skips the receiver's look at the operation's class. Both do what the source's submit function
// does for that receiver with a state without nsNewLink. DeliverValue, which is only taken with
// DeliverOperation, takes a value of OperationClass sent with no operation and no state: it does
// what DeliverOperation does with an operation carrying that value, and that must not depend on
// the state.
struct TQnBinding {
  TQnBoundSubmit Deliver;                              // empty: the submit function is called
  const QnHost::TClassInfo* OperationClass = nullptr;  // the class the two below take
  TQnBoundOperationSubmit DeliverOperation;            // may be empty
  TQnBoundValueSubmit DeliverValue;                    // may be empty
};

// The global send function of a data type, used for pins that have no submit function of their
// own for it; Sender is the sending pin.
using TQnGlobalSubmit = TQnNotifyResult (*)(TQnPin* Sender, IQnStream* Handler,
                                            PDataTypeID DataTypeID, IQnNotifyOperation* Operation,
                                            TQnNotifyState State);

// Runs AAction when the calling thread's thread-local objects are destroyed, for the spare
// operations of TQnSentOperation; false, taking nothing, once they are being destroyed.
bool QnAtOperationThreadEnd(void (*AAction)());
