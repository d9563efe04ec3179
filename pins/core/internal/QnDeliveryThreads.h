// What each thread is delivering right now: a stack of delivery frames per thread, each naming the
// sending pin and the pin it is calling. Unlinking and destroying use it to wait for calls running
// on other threads (never for the calls of their own thread), and the loop limits count the
// nesting of one sender per thread. Senders and receivers are only compared, never called.
//
// A call is announced with plain stores; a waiter makes them visible with one process-wide
// barrier (membarrier) before it looks, so that a delivery pays no locked instruction per call.
// A frame holds the object a delivery reads (a source's table) the same way: an object replaced
// since is freed once no frame of any thread holds it. A word whose objects change often is
// marked (QnFencedHold): a frame fences its hold of such an object once, and waits and frees for
// them look with fences only, so that they interrupt no other thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

class TQnLockState;

struct TQnDeliveryStack;

// The lowest bit of a word that frames hold objects from (TQnDeliveryFrame::Hold): set, each
// frame that holds the object fences its hold.
constexpr uintptr_t QnFencedHold = 1;
// The low bits of such a word that are no part of the object's address (the objects are aligned
// to 8 at least): QnFencedHold, and two that the word's owner may use as marks of its own.
constexpr uintptr_t QnHoldWordMarks = 7;

// One delivery by a sender on this thread, for the span of the object. Raises EQnException when
// the deliveries of this thread nest deeper than its stack can hold.
class TQnDeliveryFrame {
public:
  inline explicit TQnDeliveryFrame(const void* ASender);
  inline ~TQnDeliveryFrame();
  TQnDeliveryFrame(const TQnDeliveryFrame&) = delete;
  TQnDeliveryFrame& operator=(const TQnDeliveryFrame&) = delete;

  // How many deliveries of the same sender enclose this one on this thread.
  int32_t SenderNesting() const { return FSenderNesting; }

  // Announces a call into AReceiver; the caller then checks that the receiver is still linked
  // (a waiter either sees the announcement or the caller sees the unlink).
  void EnterCall(const void* AReceiver) {
    FSlot->Receiver.store(AReceiver, std::memory_order_relaxed);
    Announced();
  }
  // The object that AWord names (its address, with QnHoldWordMarks), held until the frame
  // ends or holds another: one replaced in AWord meanwhile is freed only once no frame holds it
  // (QnFreeUnheld). Null when AWord names none.
  void* Hold(const std::atomic<uintptr_t>& AWord) {
    uintptr_t Word = AWord.load(std::memory_order_acquire);
    for (;;) {
      // Counted first: a waiter that sees this hold reads its count with it, and so tells it
      // from a later hold of the same object (QnWaitForHoldersReleasing).
      FSlot->Holds.store(FSlot->Holds.load(std::memory_order_relaxed) + 1,
                         std::memory_order_relaxed);
      FSlot->Held.store(HeldObject(Word), std::memory_order_release);
      if (Word & QnFencedHold)
        std::atomic_thread_fence(std::memory_order_seq_cst);
      else
        Announced();
      // Still named there: whoever replaces it from here on sees this frame hold it.
      const uintptr_t Now = AWord.load(std::memory_order_acquire);
      if (Now == Word) return HeldObject(Word);
      Word = Now;
    }
  }
  // The object a word that frames hold from names.
  static void* HeldObject(uintptr_t AWord) {
    return reinterpret_cast<void*>(AWord & ~QnHoldWordMarks);
  }
  void LeaveCall() { FSlot->Receiver.store(nullptr, std::memory_order_release); }

  // The enclosing frame on this thread, the sender and the receiver being called (or null).
  const TQnDeliveryFrame* Outer() const { return FOuter; }
  const void* Sender() const { return FSender; }
  const void* Receiver() const { return FSlot->Receiver.load(std::memory_order_relaxed); }

  struct TSlot {
    std::atomic<const void*> Sender{nullptr};
    std::atomic<const void*> Receiver{nullptr};
    std::atomic<const void*> Held{nullptr};
    std::atomic<uintptr_t> Holds{0}; // holds made at this level, one per Hold
  };

  // Whether waiters make calls visible with the process-wide barrier; without it (an old
  // kernel) each announcement carries a fence of its own.
  static bool QnCallsAreCheap() { return FCheap; }

private:
  friend class TQnDeliveryThread;
  friend struct TQnDeliveryStack;
  static bool FCheap;

  // After an announcement: other threads see it once they made every thread's stores visible.
  static void Announced() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!QnCallsAreCheap()) std::atomic_thread_fence(std::memory_order_seq_cst);
  }

  // The outer frame and the slot are apart, and so are the thread's Top and Next: copied as one
  // 16-byte word, each would be read back in halves, which the processor does not forward from
  // the store.
  TQnDeliveryFrame* FOuter;
  const void* FSender;
  TSlot* FSlot;
  int32_t FSenderNesting = 0;
};

// What only the thread itself reads and writes of its delivery state, in its thread-local
// storage, so that a frame is made and ended with no pointer to follow.
struct TQnThreadFrames {
  TQnDeliveryFrame* Top = nullptr;
  int32_t Depth = 0;
  int32_t Reached = 0;      // the levels of the thread's own state that other threads look at
  // The slot the next frame takes (level Depth), when it is known to be announced to other
  // threads; null sends the frame the long way (first delivery, a new level or chunk).
  TQnDeliveryFrame::TSlot* Next = nullptr;
  bool HasDeferred = false; // actions wait for calls of this thread to end
  uintptr_t StackLimit = 0; // the lowest address a frame may start at (0: not known)
};

// The part of a thread's delivery state that other threads read, with what its frames are made
// and ended with, here so that a frame is made and ended inline (the rest is in
// QnDeliveryThreads.cpp). Slots come in chunks made the first time a thread nests that deep, and
// stay.
struct TQnDeliveryStack {
  static constexpr int32_t SlotsPerChunk = 64;
  static constexpr int32_t ChunkCount = 64;
  static constexpr int32_t MaxLevels = SlotsPerChunk * ChunkCount;

  // The calling thread's state, made at its first delivery.
  static TQnDeliveryStack* OfThisThread() {
    if (TQnDeliveryStack* Stack = ThisThread) return Stack;
    return FirstDeliveryOfThread();
  }
  // The slot of a frame at Level that starts at AFrameAddress, the long way: the thread's state
  // made, the level announced to other threads, its chunk made. Raises EQnException when the
  // thread's stack cannot hold the frame.
  static TQnDeliveryFrame::TSlot* SlotOfNewLevel(uintptr_t AFrameAddress, int32_t Level);

  std::atomic<int32_t> HighWater{0}; // the levels other threads look at
  std::atomic<TQnDeliveryFrame::TSlot*> Chunks[ChunkCount] = {};

  // The slot of a level, its chunk made when it is the first at that depth.
  TQnDeliveryFrame::TSlot* SlotAt(int32_t Level) {
    const auto At = static_cast<uint32_t>(Level);
    TQnDeliveryFrame::TSlot* Slots = Chunks[At / SlotsPerChunk].load(std::memory_order_relaxed);
    if (!Slots) Slots = NewChunk(At / SlotsPerChunk);
    return &Slots[At % SlotsPerChunk];
  }
  TQnDeliveryFrame::TSlot* NewChunk(uint32_t Index);
  // Runs the actions waiting for the calls at FromLevel and deeper to end.
  static void RunDeferred(int32_t FromLevel);
  // Raises EQnException for a frame at Level that the thread's stack cannot hold.
  [[noreturn]] static void ThrowTooDeep(int32_t Level);

  // The calling thread's own part.
  static inline thread_local constinit TQnThreadFrames Local{};

private:
  friend class TQnDeliveryThread;
  static TQnDeliveryStack* FirstDeliveryOfThread();
  static inline thread_local constinit TQnDeliveryStack* ThisThread = nullptr;
};

inline TQnDeliveryFrame::TQnDeliveryFrame(const void* ASender) : FSender(ASender) {
  TQnThreadFrames& Local = TQnDeliveryStack::Local;
  const int32_t Level = Local.Depth;
  FOuter = Local.Top;
  FSlot = Local.Next;
  // A frame lives on the stack of the delivery it is made for: its own address says how deep.
  const auto Address = reinterpret_cast<uintptr_t>(this);
  if (!FSlot || Address < Local.StackLimit) [[unlikely]]
    FSlot = TQnDeliveryStack::SlotOfNewLevel(Address, Level);
  for (const TQnDeliveryFrame* Frame = FOuter; Frame; Frame = Frame->FOuter)
    if (Frame->FSender == ASender) {
      FSenderNesting = Frame->FSenderNesting + 1;
      break;
    }
  // The slot's receiver is null already: the frame that used it last cleared it as it ended.
  FSlot->Sender.store(ASender, std::memory_order_relaxed);
  Announced();
  // The next level's slot follows in the chunk once other threads look at that level.
  const int32_t Inner = Level + 1;
  Local.Next = Inner % TQnDeliveryStack::SlotsPerChunk != 0 && Inner < Local.Reached ? FSlot + 1
                                                                                      : nullptr;
  Local.Depth = Inner;
  Local.Top = this;
}

inline TQnDeliveryFrame::~TQnDeliveryFrame() {
  FSlot->Receiver.store(nullptr, std::memory_order_relaxed);
  FSlot->Held.store(nullptr, std::memory_order_release);
  FSlot->Sender.store(nullptr, std::memory_order_release);
  TQnThreadFrames& Local = TQnDeliveryStack::Local;
  Local.Top = FOuter;
  Local.Next = FSlot;
  Local.Depth -= 1;
  if (Local.HasDeferred) TQnDeliveryStack::RunDeferred(Local.Depth);
}

// Whether this thread is inside a call from ASender into AReceiver (any receiver when null).
bool QnInCallOnThisThread(const void* ASender, const void* AReceiver);

// Whether another thread is inside a call from ASender into AReceiver, or, with a null receiver,
// inside any delivery of ASender; with a null sender, inside a call into AReceiver from anyone. The
// caller has already made sure that no new call starts (it unlinked the receiver or marked the
// sender as going), so the answer false stays true.
bool QnCallsRunElsewhere(const void* ASender, const void* AReceiver);
// Waits until QnCallsRunElsewhere answers false. Calls of this thread are never waited for.
void QnWaitForCalls(const void* ASender, const void* AReceiver);
// QnWaitForCalls with this thread's hold on each of ALocks (nulls allowed) given up meanwhile and
// taken back after, so that a call that needs one of them can end. The locks' objects outlive the
// wait.
void QnWaitForCallsReleasing(const void* ASender, const void* AReceiver,
                             std::initializer_list<TQnLockState*> ALocks);
// QnWaitForCallsReleasing for calls that frames make from one of AObjects (what ASender's
// deliveries hold), without the process-wide barrier: waits until each frame of another thread
// that holds one of them now has let it go, and no frame that holds none shows a call from
// ASender into AReceiver. Every frame that holds one of AObjects must have fenced its hold
// (QnFencedHold) or been made visible by QnMakeHoldsVisible since. A frame still holding one
// after a short while (its delivery may need a lock this thread keeps) is not waited for any
// longer: the wait goes on as QnWaitForCallsReleasing, for a call into AReceiver only. The locks'
// objects outlive the wait.
void QnWaitForHoldersReleasing(const void* ASender, const void* AReceiver,
                               const std::vector<const void*>& AObjects,
                               std::initializer_list<TQnLockState*> ALocks);
// The process-wide barrier: makes every other thread's holds so far visible to this thread (and
// to any thread that synchronises with it later), for a word that becomes QnFencedHold.
void QnMakeHoldsVisible();
// Runs AAction(AObject) once this thread has left every call from one of ASenders into AReceiver
// (any receiver when null) it is in now, at once when it is in none: for freeing what such a
// call still runs in.
void QnWhenCallsEnd(std::initializer_list<const void*> ASenders, const void* AReceiver,
                    void (*AAction)(void*), void* AObject);
// Frees, with AFree, each of AObjects that no frame of any thread holds (TQnDeliveryFrame::Hold)
// and takes it out of AObjects; the others stay. The objects must no longer be named where frames
// take them from. AFenced: every frame that holds one fenced its hold or was made visible since
// (QnFencedHold), so a fence does instead of the process-wide barrier.
void QnFreeUnheld(std::vector<void*>& AObjects, void (*AFree)(void*), bool AFenced);
// Frees AObject with AFree once no frame of this thread holds it, at once when none does. No
// frame of another thread may hold it, nor take it any more.
void QnFreeWhenThisThreadLetsGo(void* AObject, void (*AFree)(void*));
