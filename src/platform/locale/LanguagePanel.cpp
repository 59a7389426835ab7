/*
 * Keeps the menu's indicators and label in step with the language in the preference store.
 * SetLanguage writes the choice there and showChoice reads it back, as it also does on creation,
 * so the panel holds no copy that could drift.
 */
#include "platform/locale/LanguagePanel.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/locale/Languages.h"

namespace dl {

void LanguagePanel::created() { showChoice(); }

void LanguagePanel::SetLanguage(int i) {
    const auto all = languages();
    if (i < 0 || static_cast<std::size_t>(i) >= all.size()) {
        log().warning("LanguagePanel: no language " + std::to_string(i));
        return;
    }
    chooseLanguage(prefs(), all[static_cast<std::size_t>(i)].code);
    showChoice();
}

void LanguagePanel::showChoice() {
    const int chosen = chosenLanguageIndex(prefs());
    // Indicators beyond the end of the language list match no choice and are switched off; null
    // entries are skipped.
    for (std::size_t i = 0; i < LanguageON.size(); ++i)
        if (LanguageON[i]) LanguageON[i]->setActive(static_cast<int>(i) == chosen);
    if (LanguageTxt) LanguageTxt->text = std::string(chosenLanguage(prefs()).name);
}

Operations LanguagePanel::operations() const {
    static const Operation table[] = {
        op<&LanguagePanel::SetLanguage>("SetLanguage"),
    };
    return table;
}

void LanguagePanel::fields(Fields& f) {
    f("LanguageON", LanguageON);
    f("LanguageTxt", LanguageTxt);
}

}  // namespace dl
