/*
 * Maps between a language's code, which is what gets stored, and its place in a fixed table, which
 * is what the language panel picks by.
 */
#include "platform/locale/Languages.h"

#include <string>

#include "platform/store/PreferenceStore.h"

namespace dl {
namespace {

// Entry 0 is the fallback. Reordering keeps stored codes valid but shifts the numbers that
// SetLanguage takes.
constexpr Language kLanguages[] = {
    {"en", "English"},
    {"de", "Deutsch"},
    {"es", "Español"},
    {"fr", "Français"},
};

int indexOf(std::string_view code) {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        if (kLanguages[i].code == code) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::span<const Language> languages() { return kLanguages; }

int chosenLanguageIndex(const PreferenceStore& prefs) {
    const int i = indexOf(prefs.getString(kLanguageKey));
    // A stored "fr" gives 3; an unknown code gives -1 from indexOf and so 0.
    return i < 0 ? 0 : i;
}

const Language& chosenLanguage(const PreferenceStore& prefs) {
    return kLanguages[static_cast<std::size_t>(chosenLanguageIndex(prefs))];
}

bool chooseLanguage(PreferenceStore& prefs, std::string_view code) {
    if (indexOf(code) < 0) return false;
    prefs.setString(kLanguageKey, code);
    return true;
}

}  // namespace dl
