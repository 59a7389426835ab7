#pragma once
// The languages the player can pick on the language panel, and the choice,
// kept in the preference store under kLanguageKey as a code ("en").
// The game's own texts are not translated; the choice is kept for the day
// they are.

#include <span>
#include <string_view>

namespace dl {

class PreferenceStore;

// The stored key of the choice (the game lists it among its keys).
inline constexpr std::string_view kLanguageKey = "language";  // string

struct Language {
    std::string_view code;  // ISO 639-1
    std::string_view name;  // in the language itself
};

// English first: the language of a fresh installation.
std::span<const Language> languages();

// The stored choice's place in languages(); 0 (English) when nothing, or a
// code this build does not know, is stored.
int chosenLanguageIndex(const PreferenceStore& prefs);
const Language& chosenLanguage(const PreferenceStore& prefs);

// Stores `code` when it is one of languages(); false (nothing stored) otherwise.
bool chooseLanguage(PreferenceStore& prefs, std::string_view code);

}  // namespace dl
