// Unit start and end: each library has a start that runs once per process, after the starts of
// the libraries below it, and an end that runs at exit in the reverse order of the starts.
#pragma once

#include <mutex>

namespace QnHost {

// Runs Start once for the flag and registers End (when given) to run at exit. Ends run in the
// reverse order of their starts, so a library started later ends earlier.
void RunUnitStart(std::once_flag& Flag, void (*Start)(), void (*End)());

// The host's own start: seeds the pseudo-random generator. Every higher start calls it first.
void StartHostUnit();

} // namespace QnHost
