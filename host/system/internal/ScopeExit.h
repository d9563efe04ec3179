// TScopeExit: runs an action when the scope that holds it ends, by return or by exception, so
// that the clean-up both ways out of a block share is written once.
#pragma once

#include <utility>

namespace QnHost {

template <class TAction> class TScopeExit {
public:
  explicit TScopeExit(TAction AAction) : FAction(std::move(AAction)) {}
  // The action must not raise: it may run while an exception passes.
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  TAction FAction;
};

} // namespace QnHost
