#pragma once
// The CRC-32 that each stored value carries beside it, so that a value that
// changed behind the store's back (a damaged page, a hand edit, rows swapped)
// is told from one the game wrote. The sum covers what a value means to the
// game, not how SQLite happens to hold it: the key, the type and the value
// as it reads back. A run recording's file ends with one too, over its bytes.

#include <cstdint>
#include <string_view>

namespace dl::store {

// CRC-32 with the polynomial of zip and PNG, fed piece by piece: it catches
// every change of up to 32 bits, so every single flipped bit.
class Crc32 {
public:
    Crc32& bytes(std::string_view data);
    Crc32& byte(std::uint8_t b);
    Crc32& u32(std::uint32_t v);  // little-endian
    Crc32& u64(std::uint64_t v);  // little-endian
    // Its length first, so that where one text ends and the next begins
    // counts too ("ab" + "c" sums unlike "a" + "bc").
    Crc32& text(std::string_view data);

    std::uint32_t value() const { return state_ ^ 0xffffffffu; }

private:
    std::uint32_t state_ = 0xffffffffu;
};

// The column that holds the sum. NULL there is a row written before sums (or
// by hand, on purpose): it is trusted, and gains a sum when next written.
constexpr const char* kChecksumColumn = "checksum";

}  // namespace dl::store
