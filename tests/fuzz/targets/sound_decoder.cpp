// libFuzzer target: see tests/fuzz/entries.h.
#include "tests/fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tdm::fuzz::soundDecoder(data, size);
    return 0;
}
