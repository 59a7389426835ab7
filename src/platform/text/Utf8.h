#pragma once
// Strict UTF-8 reading. Only well-formed sequences are characters: overlong
// forms (C0 80), surrogates (ED A0 80), values above U+10FFFF, stray
// continuation bytes and cut-off sequences are malformed bytes, skipped one
// at a time, so a malformed byte never swallows the character after it.

#include <optional>
#include <string>
#include <string_view>

namespace dl::text {

struct Character {
    char32_t value;
    std::string_view bytes;  // its well-formed UTF-8 form in the input
};

class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view input) : rest_(input) {}
    // The next well-formed character; malformed bytes before it are skipped
    // and counted. Nothing once the input is used up.
    std::optional<Character> next();
    // The malformed bytes skipped so far.
    std::size_t skipped() const { return skipped_; }

private:
    std::string_view rest_;
    std::size_t skipped_ = 0;
};

// C0 controls (U+0000-U+001F), DEL and C1 controls (U+0080-U+009F).
bool isControl(char32_t c);
// Characters that change the direction of the text around them: the
// embeddings and overrides U+202A-U+202E, the isolates U+2066-U+2069 and the
// marks U+061C, U+200E, U+200F.
bool isBidiControl(char32_t c);
// Tab, line feed, vertical tab, form feed, carriage return, next line (U+0085)
// and the line and paragraph separators (U+2028, U+2029).
bool isBreak(char32_t c);

// Stored text made safe to print on a terminal: control characters (tab
// and newline too, which separate fields and lines) and bidirectional
// controls become \u00XX escapes, bytes that are not UTF-8 \xXX.
std::string printable(std::string_view stored);

}  // namespace dl::text
