// libFuzzer entry point for the general puzzle harness.
#include <cstddef>
#include <cstdint>

#include "GeneralFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzGeneralOnce(data, size);
    return 0;
}
