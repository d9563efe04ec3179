#include "pins/core/QnReentryMark.h"

#include <algorithm>
#include <vector>

namespace {
// The marks the calling thread holds; questions nest only a few levels deep.
thread_local std::vector<const TQnReentryMark*> HeldMarks;
} // namespace

TQnReentryMark::TScope::TScope(const TQnReentryMark& AMark) : FMark(AMark) {
  FEntered = std::find(HeldMarks.begin(), HeldMarks.end(), &FMark) == HeldMarks.end();
  if (FEntered) HeldMarks.push_back(&FMark);
}

TQnReentryMark::TScope::~TScope() {
  if (!FEntered) return;
  auto It = std::find(HeldMarks.rbegin(), HeldMarks.rend(), &FMark);
  HeldMarks.erase(std::next(It).base());
}
