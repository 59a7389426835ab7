// libFuzzer entry: the automation driver's line handling.
#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::fuzz::driverLines(data, size);
    return 0;
}
