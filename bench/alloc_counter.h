// Counts heap allocations in the benchmark programs: every malloc, calloc, realloc and aligned
// allocation of the process, C++ `new` (which goes through malloc) and C libraries (SDL) alike.
// Only bench-only binaries link it; the tandrimo program never does.
#pragma once

#include <cstdint>

namespace tdm::bench {

uint64_t allocationCount();

// While on, each allocation also writes its call stack to standard error (a line per frame,
// then a blank line): where a frame that should not allocate does.
void traceAllocations(bool on);

// While on, each allocation is also looked at: made inside the GL driver (Mesa's libraries on
// the stack) or not. Then driverAllocationCount() counts the former: what a renderer cannot
// help, set apart from what it can.
void classifyAllocations(bool on);
uint64_t driverAllocationCount();

}  // namespace tdm::bench
