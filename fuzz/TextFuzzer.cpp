// libFuzzer entry: the typed-text cleaner names and reviews pass through.
#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::fuzz::typedText(data, size);
    return 0;
}
