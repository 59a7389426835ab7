/*
 * Feeds bytes into a running CRC-32 through tables built at compile time. Long input goes eight
 * bytes a step and the remainder singly, with the same result, so splitting it between bytes()
 * calls changes nothing. Integers go in low byte first, whatever the machine's byte order.
 */
#include "platform/store/Checksum.h"

#include <array>

namespace dl::store {
namespace {

// Eight tables, so that eight bytes go through in one step (slicing-by-8):
// the sums of a store's strings are read at every start.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables kTables = [] {
    Tables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Low bit first: n = 128 shifts down to 1 in seven rounds, and the eighth makes it
        // 0xedb88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t s = 1; s < t.size(); ++s) {
        // t[s][n] is what byte n contributes once s zero bytes have followed it.
        for (std::uint32_t n = 0; n < 256; ++n) t[s][n] = (t[s - 1][n] >> 8) ^ t[0][t[s - 1][n] & 0xffu];
    }
    return t;
}();

std::uint32_t littleEndian32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
    return v;
}

}  // namespace

Crc32& Crc32::byte(std::uint8_t b) {
    state_ = kTables[0][(state_ ^ b) & 0xffu] ^ (state_ >> 8);
    return *this;
}

Crc32& Crc32::bytes(std::string_view data) {
    const char* p = data.data();
    std::size_t n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        // The old state reaches only the first four bytes; the first has seven bytes after it,
        // hence table 7.
        const std::uint32_t lo = littleEndian32(p) ^ state_;
        const std::uint32_t hi = littleEndian32(p + 4);
        state_ = kTables[7][lo & 0xffu] ^ kTables[6][(lo >> 8) & 0xffu] ^ kTables[5][(lo >> 16) & 0xffu] ^
                 kTables[4][lo >> 24] ^ kTables[3][hi & 0xffu] ^ kTables[2][(hi >> 8) & 0xffu] ^
                 kTables[1][(hi >> 16) & 0xffu] ^ kTables[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) byte(static_cast<std::uint8_t>(*p));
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
