// TQnReentryMark: marks an object as busy answering a question on the calling thread, so that a
// question that comes back to the object on the same thread ends, while the same question asked
// on another thread at the same time gets its own full answer. A framework internal, public only
// because the source pin holds one.
#pragma once

class TQnReentryMark {
public:
  TQnReentryMark() = default;
  TQnReentryMark(const TQnReentryMark&) = delete;
  TQnReentryMark& operator=(const TQnReentryMark&) = delete;

  // Sets the mark for the calling thread for its scope. Entered is false when the thread had set
  // it already; the scope then changes nothing.
  class TScope {
  public:
    // Sets AMark for the calling thread, unless it was set already.
    explicit TScope(const TQnReentryMark& AMark);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
    // Whether this scope set the mark.
    bool Entered() const { return FEntered; }

  private:
    const TQnReentryMark& FMark;
    bool FEntered;
  };
};
