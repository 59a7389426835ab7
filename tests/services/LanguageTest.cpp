// The language choice: kept as a code under its own key, read back as a known
// language, and shown by the language panel.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "platform/locale/LanguagePanel.h"
#include "platform/locale/Languages.h"

namespace dl {
namespace {

TEST(Languages, TheChoiceIsKeptAsACodeUnderItsOwnKey) {
    // A set drops duplicates, so the count below is of distinct codes.
    std::set<std::string_view> codes;
    for (const Language& l : languages()) codes.insert(l.code);
    EXPECT_GE(codes.size(), 3u);
    EXPECT_EQ(languages()[0].code, "en");

    auto prefs = PreferenceStore::inMemory();
    EXPECT_EQ(chosenLanguage(*prefs).code, "en");  // a fresh installation
    EXPECT_TRUE(chooseLanguage(*prefs, "de"));
    EXPECT_EQ(prefs->getString(keys::language), "de");
    EXPECT_EQ(chosenLanguage(*prefs).name, "Deutsch");

    // Codes must match exactly: neither capitals nor a region is accepted, and "de-AT" does not
    // fall back to "de". A refused code leaves the earlier choice stored.
    for (const char* bad : {"", "xx", "DE", "de-AT"}) {
        EXPECT_FALSE(chooseLanguage(*prefs, bad)) << bad;
        EXPECT_EQ(prefs->getString(keys::language), "de");
    }
    // Written straight to the store, past the check in chooseLanguage. Reading must cope with an
    // unknown code and answers index 0, which is English.
    prefs->setString(keys::language, "tlh");  // written by a newer build
    EXPECT_EQ(chosenLanguageIndex(*prefs), 0);
}

TEST(LanguagePanel, ButtonsStoreTheLanguageAndThePanelShowsIt) {
    test::Bench bench;
    bench.prefs().setString(keys::language, "es");
    LanguagePanel* panel = nullptr;
    bench.load("Menu", [&](Scene& s) {
        panel = s.createObject("LanguageScr")->addComponent<LanguagePanel>();
        // The objects are added in the order of languages(), because the panel matches them by
        // index.
        for (const Language& l : languages()) panel->LanguageON.push_back(s.createObject(std::string(l.code) + "ON"));
        panel->LanguageTxt = s.createObject("LanguageTxt")->addComponent<Text>();
    });
    // Gives the index of the marker that is on, or -1 if none or several are, so one comparison
    // also proves the others are off.
    auto shown = [&] {
        int on = -1, count = 0;
        for (std::size_t i = 0; i < panel->LanguageON.size(); ++i)
            if (panel->LanguageON[i]->activeSelf()) on = static_cast<int>(i), ++count;
        return count == 1 ? on : -1;
    };
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(panel->LanguageTxt->text, "Español");

    panel->SetLanguage(3);
    EXPECT_EQ(bench.prefs().getString(keys::language), "fr");
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(panel->LanguageTxt->text, "Français");

    // Just below the first index, just past the last (3 is French) and far outside: each leaves
    // the stored choice alone.
    for (int bad : {-1, 4, 99}) panel->SetLanguage(bad);
    EXPECT_EQ(bench.prefs().getString(keys::language), "fr");
    EXPECT_TRUE(bench.engine->log().contains("LanguagePanel: no language 99"));
}

}  // namespace
}  // namespace dl
