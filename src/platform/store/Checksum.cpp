#include "platform/store/Checksum.h"

#include <array>

namespace dl::store {
namespace {

constexpr std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

}  // namespace

Crc32& Crc32::byte(std::uint8_t b) {
    state_ = kTable[(state_ ^ b) & 0xffu] ^ (state_ >> 8);
    return *this;
}

Crc32& Crc32::bytes(std::string_view data) {
    for (const char c : data) byte(static_cast<std::uint8_t>(c));
    return *this;
}

Crc32& Crc32::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

Crc32& Crc32::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

Crc32& Crc32::text(std::string_view data) {
    u64(data.size());
    return bytes(data);
}

}  // namespace dl::store
