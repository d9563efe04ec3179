#include "Watchdog.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace PinTest {

TWatchdog::TWatchdog(std::string AWhat, std::chrono::seconds ALimit) : FWhat(std::move(AWhat)) {
  FThread = std::thread([this, ALimit] {
    std::unique_lock<std::mutex> Lock(FMutex);
    if (!FDone.wait_for(Lock, ALimit, [this] { return FFinished; })) Bite();
  });
}

TWatchdog::~TWatchdog() {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FFinished = true;
  }
  FDone.notify_one();
  FThread.join();
}

void TWatchdog::Bite() {
  std::fprintf(stderr, "WATCHDOG: %s did not end in time; last step: %s. The stacks follow.\n",
               FWhat.c_str(), FStep.load());
  std::fflush(stderr);
  // A debugger started from here may attach to this process even where attaching is limited
  // to a process's own ancestors.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string Command = "gdb -p " + std::to_string(getpid()) +
                              " -batch -nx -ex 'thread apply all bt 30' 1>&2 2>/dev/null";
  if (std::system(Command.c_str()) != 0)
    std::fprintf(stderr, "WATCHDOG: gdb could not show the stacks.\n");
  std::abort();
}

} // namespace PinTest
