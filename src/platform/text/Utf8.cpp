#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include <utf8/core.h>
#include <utf8/unchecked.h>

namespace dl::text {

std::optional<Character> Utf8Reader::next() {
    constexpr std::size_t kLongest = 4;  // bytes in the longest sequence
    while (!rest_.empty()) {
        const char* begin = rest_.data();
        const char* window = begin + std::min(rest_.size(), kLongest);
        // find_invalid checks whole sequences from `begin`: it answers
        // `begin` exactly when the first one is malformed or cut off.
        if (utf8::find_invalid(begin, window) != begin) {
            const char* after = begin;
            const auto value = static_cast<char32_t>(utf8::unchecked::next(after));
            const auto length = static_cast<std::size_t>(after - begin);
            Character c{value, rest_.substr(0, length)};
            rest_.remove_prefix(length);
            return c;
        }
        rest_.remove_prefix(1);
        ++skipped_;
    }
    return std::nullopt;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isBreak(char32_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::string printable(std::string_view stored) {
    std::string out;
    Utf8Reader reader(stored);
    const char* at = stored.data();  // the first byte not yet written
    while (true) {
        const auto c = reader.next();
        // The bytes the reader skipped before this character are malformed.
        const char* next = c ? c->bytes.data() : stored.data() + stored.size();
        for (; at < next; ++at) out += fmt::format("\\x{:02X}", static_cast<unsigned char>(*at));
        if (!c) break;
        if (isControl(c->value) || isBidiControl(c->value))
            out += fmt::format("\\u{:04X}", static_cast<std::uint32_t>(c->value));
        else
            out += c->bytes;
        at += c->bytes.size();
    }
    return out;
}

}  // namespace dl::text
