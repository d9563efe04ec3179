/*
 * Runs each unit's start once per flag, even with competing threads.
 */
#include "host/system/internal/Units.h"

#include "host/system/SysUtils.h"

#include <cstdlib>

namespace QnHost {

void RunUnitStart(std::once_flag& Flag, void (*Start)(), void (*End)()) {
  std::call_once(Flag, [=] {
    Start();
    // Registered only after Start returns, so units begun inside Start end after this one.
    if (End) std::atexit(End);
  });
}

void StartHostUnit() {
  static std::once_flag Started;
  RunUnitStart(Started, Randomize, nullptr);
}

} // namespace QnHost
