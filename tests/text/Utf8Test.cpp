// The strict UTF-8 reader against the standard's table of well-formed byte
// sequences and its classic ill-formed ones, and the typed-text cleaner that
// every name and review passes through before it is shown or stored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Widgets.h"
#include "platform/text/Utf8.h"

namespace dl {
namespace {

struct Read {
    std::vector<char32_t> values;
    std::string bytes;  // the characters' bytes, put back together
    std::size_t skipped = 0;
};

using namespace std::string_literals;

Read readAll(const std::string& input) {
    Read r;
    text::Utf8Reader reader(input);
    while (auto c = reader.next()) {
        r.values.push_back(c->value);
        r.bytes += c->bytes;
    }
    r.skipped = reader.skipped();
    return r;
}

TEST(Utf8Reader, TakesExactlyTheWellFormedSequencesAndSkipsEveryOtherByteAlone) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<char32_t> values;
        std::size_t skipped;
    };
    const Case cases[] = {
        // Each row of the table of well-formed sequences, at its two ends.
        {"ASCII", "\x00\x7F"s, {0x00, 0x7F}, 0},
        {"two bytes", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}, 0},
        {"E0 A0..BF", "\xE0\xA0\x80\xE0\xBF\xBF", {0x800, 0xFFF}, 0},
        {"E1..EC", "\xE1\x80\x80\xEC\xBF\xBF", {0x1000, 0xCFFF}, 0},
        {"ED 80..9F", "\xED\x80\x80\xED\x9F\xBF", {0xD000, 0xD7FF}, 0},
        {"EE..EF", "\xEE\x80\x80\xEF\xBF\xBF", {0xE000, 0xFFFF}, 0},
        {"F0 90..BF", "\xF0\x90\x80\x80\xF0\xBF\xBF\xBF", {0x10000, 0x3FFFF}, 0},
        {"F1..F3", "\xF1\x80\x80\x80\xF3\xBF\xBF\xBF", {0x40000, 0xFFFFF}, 0},
        {"F4 80..8F", "\xF4\x80\x80\x80\xF4\x8F\xBF\xBF", {0x100000, 0x10FFFF}, 0},
        // Overlong forms.
        {"overlong NUL", "\xC0\x80", {}, 2},
        {"overlong 2-byte", "\xC1\xBF", {}, 2},
        {"overlong 3-byte", "\xE0\x80\x80\xE0\x9F\xBF", {}, 6},
        {"overlong 4-byte", "\xF0\x80\x80\x80\xF0\x8F\xBF\xBF", {}, 8},
        {"overlong slash", "a\xC0\xAF" "b", {'a', 'b'}, 2},
        // Surrogates, alone and paired.
        {"high surrogate", "\xED\xA0\x80", {}, 3},
        {"low surrogate", "\xED\xBF\xBF", {}, 3},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {}, 6},
        // Beyond U+10FFFF, and leads that never start a sequence.
        {"U+110000", "\xF4\x90\x80\x80", {}, 4},
        {"F5 lead", "\xF5\x80\x80\x80", {}, 4},
        {"5-byte form", "\xF8\x88\x80\x80\x80", {}, 5},
        {"6-byte form", "\xFC\x84\x80\x80\x80\x80", {}, 6},
        {"FE FF", "\xFE\xFF", {}, 2},
        // Stray and cut-off sequences never swallow the character after them.
        {"lone continuation", "\x80" "a\xBF", {'a'}, 2},
        {"cut-off 3-byte", "\xE2\x82" "A", {'A'}, 2},
        {"cut-off 4-byte then 2-byte", "\xF0\x9F\x98\xC3\xA9", {0xE9}, 3},
        {"cut off at the end", "ab\xC3", {'a', 'b'}, 1},
        {"lead before a lead", "\xC3\xE2\x82\xAC", {0x20AC}, 1},
        {"emoji", "\xF0\x9F\x98\x80", {0x1F600}, 0},
    };
    for (const Case& c : cases) {
        const Read r = readAll(c.input);
        EXPECT_EQ(r.values, c.values) << c.what;
        EXPECT_EQ(r.skipped, c.skipped) << c.what;
        EXPECT_EQ(r.bytes.size() + r.skipped, c.input.size()) << c.what;
    }
}

TEST(TypedText, KeepsWellFormedPrintableTextAndTurnsBreaksIntoSingleSpaces) {
    struct Case {
        const char* what;
        std::string typed;
        int limit;
        std::string kept;
    };
    const Case cases[] = {
        {"review with a tab and a line break", "Great\tgame\nok", 0, "Great game ok"},
        {"a run of breaks is one space", "a\r\n\r\n\tb", 0, "a b"},
        {"next line and line separator", "a\xC2\x85" "b\xE2\x80\xA8" "c", 0, "a b c"},
        {"C0 controls and DEL", "Ann\x01\x1B[2J\x7F", 0, "Ann[2J"},
        {"C1 controls", "a\xC2\x80\xC2\x9B" "b\xC2\x9F", 0, "ab"},
        {"bidirectional overrides", "evil\xE2\x80\xAEtxt.exe\xE2\x80\xAA\xE2\x80\xAC", 0, "eviltxt.exe"},
        {"bidirectional isolates and marks", "\xE2\x81\xA6" "a\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C", 0, "a"},
        {"overlong, surrogate and beyond U+10FFFF", "a\xC0\x80" "b\xED\xA0\x80" "c\xF4\x90\x80\x80", 0, "abc"},
        {"letters of other scripts kept", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", 0,
         "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"a removed control leaves no space", "Ann\n\tA\x01", 0, "Ann A"},
        // The limit counts characters kept, as a field shows them.
        {"limit in characters", "\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
        {"breaks at either end go", "\n\tHi\r\n", 0, "Hi"},
        {"a break's space counts", "a\tbc", 3, "a b"},
        {"the text never ends on a break's space", "a\tbc", 2, "a"},
        {"removed characters do not count", "\x01\xE2\x80\xAE\xC0\x80" "abc", 2, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanTypedText(c.typed, c.limit), c.kept) << c.what;
}

}  // namespace
}  // namespace dl
