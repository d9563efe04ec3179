// TQnSentOperation: the operation a source sends one value with, held by the sending call. The
// last one a thread sent that no receiver kept is made anew for its next value of the same class,
// so that sending costs no allocation, no free and no counting by the delivery.
#pragma once

#include "pins/core/QnNotifyOperation.h"

#include <cstdint>
#include <new>
#include <utility>

namespace QnSentOperationDetail {
// The calling thread's spare operation of class T (null while it has none or sends one).
template <class T> inline thread_local constinit T* Spare = nullptr;
// Whether the thread frees its spare of class T when it ends: 0 not yet asked, 1 asked, 2 the
// thread is ending (no spare is kept any more).
template <class T> inline thread_local constinit uint8_t Ending = 0;

// Frees the thread's spare of class T as the thread ends.
template <class T> void FreeSpare() {
  Ending<T> = 2;
  QnHost::Free(std::exchange(Spare<T>, nullptr));
}
} // namespace QnSentOperationDetail

// An operation of exactly the class TOperation made from the constructor's arguments, held for
// the span of the object: pass Get() to Notify within the same expression or scope. A receiver
// that takes a reference keeps the operation as usual (it is then freed with its last
// reference, and not made anew); one that keeps none must not use it after its call returns.
template <class TOperation> class TQnSentOperation {
public:
  // The operation carrying AArgs, made the way New makes it (AfterConstruction included); raises
  // what the constructor or AfterConstruction raises.
  template <class... TArgs>
  explicit TQnSentOperation(TArgs&&... AArgs) : FOperation(Make(std::forward<TArgs>(AArgs)...)) {
    FOperation->TakeFirstReference();
    FOperation->FSenderHeldClass.store(&TOperation::ClassInfo, std::memory_order_relaxed);
  }
  // Keeps the operation as the thread's spare when no receiver holds it, else lets it go.
  ~TQnSentOperation() {
    using namespace QnSentOperationDetail;
    FOperation->FSenderHeldClass.store(nullptr, std::memory_order_relaxed);
    if (FOperation->RefCount() == 1 && !Spare<TOperation>) {
      if (Ending<TOperation> == 0) [[unlikely]]
        Ending<TOperation> = QnAtOperationThreadEnd(&FreeSpare<TOperation>) ? 1 : 2;
      if (Ending<TOperation> == 1) {
        Spare<TOperation> = FOperation;
        return;
      }
    }
    FOperation->DropFirstReference();
  }
  TQnSentOperation(const TQnSentOperation&) = delete;
  TQnSentOperation& operator=(const TQnSentOperation&) = delete;

  // The operation (never null).
  TOperation* Get() const { return FOperation; }

private:
  template <class... TArgs> static TOperation* Make(TArgs&&... AArgs) {
    TOperation* Old = std::exchange(QnSentOperationDetail::Spare<TOperation>, nullptr);
    if (!Old) return QnHost::New<TOperation>(std::forward<TArgs>(AArgs)...);
    // The spare is exactly a TOperation: its end and the new start are called directly, and the
    // new one takes its memory.
    Old->TOperation::BeforeDestruction();
    Old->TOperation::~TOperation();
    TOperation* Operation;
    try {
      Operation = ::new (static_cast<void*>(Old)) TOperation(std::forward<TArgs>(AArgs)...);
    } catch (...) {
      TOperation::operator delete(Old, sizeof(TOperation));
      throw;
    }
    try {
      Operation->TOperation::AfterConstruction();
    } catch (...) {
      QnHost::Free(Operation);
      throw;
    }
    return Operation;
  }

  TOperation* FOperation;
};
