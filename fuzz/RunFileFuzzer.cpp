// libFuzzer entry: reading a recording from arbitrary bytes.
#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::fuzz::runFile(data, size);
    return 0;
}
