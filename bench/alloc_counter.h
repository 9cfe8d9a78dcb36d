// Counts heap allocations in the benchmark binary (it replaces the global operator new).
#pragma once

#include <cstdint>

namespace tdm::bench {
uint64_t allocationCount();
}
