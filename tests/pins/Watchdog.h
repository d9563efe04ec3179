// A watchdog for tests that could hang: when the guarded work has not ended in time, it prints
// what the test was doing and the stacks of every thread (through gdb, when it can attach), and
// ends the program with a failure, so that a deadlock shows where it is instead of stalling.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace PinTest {

class TWatchdog {
public:
  // AWhat names the guarded work in the report.
  TWatchdog(std::string AWhat, std::chrono::seconds ALimit);
  // Ends the watch: the work finished in time.
  ~TWatchdog();
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

  // What the work is doing now, shown in the report (a string literal: it is not copied).
  void Step(const char* AStep) { FStep.store(AStep, std::memory_order_relaxed); }

private:
  [[noreturn]] void Bite();

  std::string FWhat;
  std::atomic<const char*> FStep{"starting"};
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  std::thread FThread;
};

} // namespace PinTest
