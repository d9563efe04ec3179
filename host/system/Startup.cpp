/*
 * Collects handlers under a mutex and runs them once; Ended then closes the list for good.
 */
#include "host/system/Startup.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace QnHost {

namespace {
std::mutex StartupSection;
bool Ended = false;
// A function-local static exists from its first use, so even another file's static initializer can
// register a handler.
std::vector<void (*)()>& Handlers() {
  static std::vector<void (*)()> List;
  return List;
}
} // namespace

void AddStartupEndHandler(void (*Handler)()) {
  std::lock_guard Guard(StartupSection);
  if (!Ended && std::find(Handlers().begin(), Handlers().end(), Handler) == Handlers().end())
    Handlers().push_back(Handler);
}

void RunStartupEnd() {
  std::vector<void (*)()> Run;
  {
    std::lock_guard Guard(StartupSection);
    if (Ended) return;
    Ended = true;
    Run.swap(Handlers());
  }
  // The lock is already released, so a handler may call AddStartupEndHandler without deadlock.
  for (void (*Handler)() : Run)
    Handler();
}

} // namespace QnHost
