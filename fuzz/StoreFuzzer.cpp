// libFuzzer entry: opening a store from a prefs.sqlite3 of arbitrary bytes.
#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dl::fuzz::storeFile(data, size);
    return 0;
}
