// One libFuzzer program per reader; SD_FUZZ_TARGET names its entry.
#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return sdfuzz::SD_FUZZ_TARGET(data, size);
}
