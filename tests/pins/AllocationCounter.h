// Counts the heap allocations of each thread: this test program replaces the global operator new.
#pragma once

long CurrentThreadAllocations();
