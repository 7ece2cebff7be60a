// libFuzzer entry point for the engine harness.
#include <cstddef>
#include <cstdint>

#include "EngineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngineOnce(data, size);
    return 0;
}
