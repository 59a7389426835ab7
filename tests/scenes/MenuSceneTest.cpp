// The built "Menu" scene driven as a player would, through the automation
// driver: the first start with its consent popups, the garage, the level
// select, the settings, rating and quitting; and, for both menu scenes,
// the wiring every tool relies on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "SceneDrive.h"
#include "Fixture.h"
#include "ads/LocalAds.h"
#include "app/Driver.h"
#include "data/LevelCatalogue.h"
#include "menus/endScreen.h"
#include "platform/analytics/EventLog.h"
#include "platform/engine/Widgets.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Base that each fixture here inherits beside its gtest base. gtest builds a new fixture for each
// test, so every case gets its own bench and driver and no case sees the scene another one left.
class MenuDrive : public test::SceneDrive {
public:
    MenuDrive() : SceneDrive("menu-scene") {}
    // A later start of the menu: no walkthrough, the main panel first.
    void openMenu() {
        // Stored before the load because the menu picks its first panel as it starts. Left unset,
        // the start would be the one the fresh-install test sees, with the settings and consent
        // popups up.
        pref("onlyone", 2);
        load("Menu");
    }
};

class MenuSceneTest : public ::testing::Test, protected MenuDrive {};

// --- the wiring of both menu scenes ---

class BuiltScenes : public ::testing::TestWithParam<const char*>, protected MenuDrive {};

// Equality that ignores ASCII case, so "StartBtn" matches "startbtn". The sizes are compared first
// because std::equal takes its length from the first range alone and would read past a shorter
// second one.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The ending scene's rating component is there for its quit button only.
bool leftEmptyOnPurpose(const std::string& scene, const Component& c, const std::string& field) {
    // Excuses just these two fields in this one scene. The same component in "Menu", and its other
    // fields in "Ending", still have to be wired.
    return scene == "Ending" && c.typeName() == "RateUs" && (field == "Stars" || field == "ReviewField");
}

// A single reference's object (null when unset); nothing for other fields.
std::optional<const GameObject*> referenced(const FieldValue& v) {
    // The two layers of the result differ: an empty optional means the field is no single
    // reference, while an optional holding null means a reference left unset. A component
    // reference yields the object that carries it, since names belong to objects.
    if (auto* r = std::get_if<ObjectRef>(&v)) return r->object;
    if (auto* r = std::get_if<ComponentRef>(&v)) return r->component ? &r->component->gameObject() : nullptr;
    return std::nullopt;
}

// A list's entries; nothing for other fields.
std::optional<std::vector<const void*>> listed(const FieldValue& v) {
    // Both kinds of list become plain addresses, so one null check serves them.
    if (auto* l = std::get_if<ObjectList>(&v)) return std::vector<const void*>(l->items.begin(), l->items.end());
    if (auto* l = std::get_if<ComponentList>(&v)) return std::vector<const void*>(l->items.begin(), l->items.end());
    return std::nullopt;
}

TEST_P(BuiltScenes, EveryReferenceIsSetAndNamedUniquelyAfterItsField) {
    load(GetParam());
    const Scene& s = *bench.engine->scene();
    EXPECT_EQ(ok({{"cmd", "engine"}})["sky"], "SkyboxSunny");
    // Counted over the whole scene before any field is checked, so a namesake that comes later in
    // the object list is also caught.
    std::map<std::string, int> names;
    for (const auto& o : s.objects()) ++names[o->name()];
    for (const auto& o : s.objects()) {
        for (const auto& c : o->components()) {
            Fields f;
            c->fields(f);
            for (const Field& field : f.list()) {
                if (leftEmptyOnPurpose(GetParam(), *c, field.name)) continue;
                const std::string what = std::string(c->typeName()) + "." + field.name;
                // A list must have entries and no null among them. Its entries' names are not
                // compared, as referenced() gives nothing for a list and the loop moves on.
                if (auto items = listed(field.value)) {
                    EXPECT_FALSE(items->empty()) << what;
                    EXPECT_EQ(std::count(items->begin(), items->end(), nullptr), 0) << what;
                }
                const auto target = referenced(field.value);
                if (!target) continue;
                // An assertion rather than an expectation, because the lines below dereference the
                // target. It ends the test at the first unset reference.
                ASSERT_NE(*target, nullptr) << what;
                EXPECT_TRUE(sameName((*target)->name(), field.name)) << what << " is " << (*target)->name();
                EXPECT_EQ(names[(*target)->name()], 1) << what << ": '" << (*target)->name() << "' is not unique";
            }
        }
    }
}

// The driver clicks buttons by object name, so two buttons sharing one would leave a click
// ambiguous.
TEST_P(BuiltScenes, EveryButtonHasAUniqueNameAndALabel) {
    load(GetParam());
    const Scene& s = *bench.engine->scene();
    std::map<std::string, int> buttons;
    for (const auto& o : s.objects()) {
        if (!o->getComponent<Button>()) continue;
        ++buttons[o->name()];
        const GameObject* label = o->findChild("Label");
        // The null test comes first, so a button without a "Label" child fails the check instead
        // of crashing it.
        EXPECT_TRUE(label && label->getComponent<Text>()) << o->name();
    }
    for (const auto& [name, count] : buttons) EXPECT_EQ(count, 1) << name;
}

// The scene name doubles as the test name's suffix, which gtest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(MenuScenes, BuiltScenes, ::testing::Values("Menu", "Ending"),
                         [](const auto& info) { return std::string(info.param); });

// --- the first start ---

constexpr const char* kPopups[] = {"COPPA_Popup", "GDPR_Popup", "CCPA_Popup"};

TEST_F(MenuSceneTest, FreshInstallAsksForConsentOverTheSettingsThenLeadsToTheMainMenu) {
    load("Menu");
    for (const char* popup : kPopups) EXPECT_TRUE(shown(popup)) << popup;
    EXPECT_TRUE(shown("SettingScr"));
    EXPECT_TRUE(shown("LanguageScr"));
    EXPECT_FALSE(shown("MenuScr"));
    // These two values were not set by the test: loading the menu for the first time stored them.
    EXPECT_EQ(prefInt("onlyone"), 1);
    EXPECT_EQ(prefInt("Quality"), 2);

    // Mixes yes and no answers, since either must close its popup.
    for (const char* answer : {"COPPAYesBtn", "GDPRYesBtn", "CCPANoBtn"}) EXPECT_TRUE(click(answer)) << answer;
    for (const char* popup : kPopups) EXPECT_FALSE(shown(popup)) << popup;
    // The panels are closed from the top down: language first, then the settings, whose back
    // button brings up the main panel.
    EXPECT_TRUE(click("LanguageCloseBtn"));
    EXPECT_TRUE(click("SettingsBackBtn"));
    EXPECT_TRUE(shown("MenuScr"));
    EXPECT_FALSE(shown("SettingScr"));
}

struct ConsentCase {
    const char* button;
    const char* popup;
    // The value the ad service must report after the click.
    bool consent;
};

// The case's name, in the test's name and in failure messages.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.button; }

class ConsentPopups : public ::testing::TestWithParam<ConsentCase>, protected MenuDrive {};

TEST_P(ConsentPopups, AnAnswerReachesTheAdServiceAndClosesOnlyItsPopup) {
    const ConsentCase& c = GetParam();
    load("Menu");
    EXPECT_TRUE(click(c.button));
    // Building a std::string makes this compare the characters, not two pointers. For COPPAYesBtn
    // it expects COPPA_Popup hidden and the other two still shown.
    for (const char* popup : kPopups) EXPECT_EQ(shown(popup), popup != std::string(c.popup)) << popup;
    EXPECT_EQ(ok({{"cmd", "ads"}})["consent"], c.consent);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentPopups,
                         ::testing::Values(ConsentCase{"COPPAYesBtn", "COPPA_Popup", true},
                                           ConsentCase{"COPPANoBtn", "COPPA_Popup", false},
                                           ConsentCase{"GDPRYesBtn", "GDPR_Popup", true},
                                           ConsentCase{"GDPRNoBtn", "GDPR_Popup", false},
                                           ConsentCase{"CCPAYesBtn", "CCPA_Popup", true},
                                           ConsentCase{"CCPANoBtn", "CCPA_Popup", false}),
                         ::testing::PrintToStringParamName());

// --- the garage ---

struct GarageCase {
    // Serves as the number of presses from the first bike, the suffix of the Quad and QuadSpec
    // objects, and the value stored under "player" once selected.
    int bike;
    int price;
    // The key's number runs one ahead of the bike's: bike 1 is owned through "quad2".
    const char* ownedKey;
    const char* priceText;
};

// PrintToStringParamName turns this into the test's name, giving "Bike1" and so on, so it must
// stay unique and free of spaces and punctuation.
void PrintTo(const GarageCase& c, std::ostream* os) { *os << "Bike" << c.bike; }

class Garage : public ::testing::TestWithParam<GarageCase>, protected MenuDrive {};

TEST_P(Garage, RefusesABikeOneCoinShortAndSellsItWithEnough) {
    const GarageCase& c = GetParam();
    openMenu();
    // The garage opens on Quad0, so bike 3 takes three presses.
    for (int i = 0; i < c.bike; ++i) EXPECT_TRUE(click("NextQuadBtn"));
    const std::string n = std::to_string(c.bike);
    EXPECT_TRUE(shown("Quad" + n));
    EXPECT_TRUE(shown("QuadSpec" + n));
    EXPECT_FALSE(shown("Quad0"));
    EXPECT_EQ(text("BuyPrice"), c.priceText);

    // The boundary from below: for bike 1 this is 24,999 coins against a price of 25,000. The
    // refusal must leave the balance and the ownership key as they were.
    pref("coins", c.price - 1);
    EXPECT_TRUE(click("BuyBtn"));
    EXPECT_EQ(text("BuyPrice"), std::string("Not Enough Coins! ") + c.priceText);
    EXPECT_EQ(prefInt("coins"), c.price - 1);
    EXPECT_EQ(prefInt(c.ownedKey), 0);
    // A bike that is not owned cannot be selected, so the click must not land.
    EXPECT_FALSE(click("SelectBtn"));

    // Exactly the price is enough, and the purchase leaves a balance of zero.
    pref("coins", c.price);
    EXPECT_TRUE(click("BuyBtn"));
    EXPECT_EQ(prefInt("coins"), 0);
    EXPECT_EQ(text("CoinsTxt"), "0");
    EXPECT_EQ(prefInt(c.ownedKey), 1);
    EXPECT_FALSE(shown("BuyBtn"));
    EXPECT_TRUE(click("SelectBtn"));
    EXPECT_EQ(prefInt("player"), c.bike);
}

INSTANTIATE_TEST_SUITE_P(Bikes, Garage,
                         ::testing::Values(GarageCase{1, 25000, "quad2", "Buy in 25,000 coins"},
                                           GarageCase{2, 50000, "quad3", "Buy in 50,000 coins"},
                                           GarageCase{3, 75000, "quad4", "Buy in 75,000 coins"},
                                           GarageCase{4, 100000, "quad5", "Buy in 100,000 coins"}),
                         ::testing::PrintToStringParamName());

// --- the level select ---

struct ModeCase {
    RaceMode mode;
    // Names the mode's label object; the same name with "D" added must be shown as well.
    const char* label;
    const char* field;
    // Whether "secondbr" is shown too, which is expected for every mode here but OneVsOne.
    bool fullField;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

class LevelSelect : public ::testing::TestWithParam<ModeCase>, protected MenuDrive {};

// Takes the first match in catalogue order. Returns 0 when no level has the mode, which the test
// rejects before using the number.
int firstLevelOf(RaceMode mode) {
    for (const LevelEntry& e : levelCatalogue())
        if (e.mode == mode) return e.level;
    return 0;
}

TEST_P(LevelSelect, PlayThenAnUnlockedLevelShowsItsModeAndStartLoadsTheRace) {
    const ModeCase& c = GetParam();
    const int level = firstLevelOf(c.mode);
    ASSERT_GT(level, 0);
    // Strictly below the count, because the test also tries the level after this one and that
    // button has to exist.
    ASSERT_LT(level, kLevelCount);
    // Unlocks levels up to and including this one. With 3 stored, Level3 can be clicked and Level4
    // cannot.
    pref("LockNumber", level);
    openMenu();
    EXPECT_TRUE(click("PlayBtn"));
    EXPECT_TRUE(shown("LevelScr"));
    EXPECT_FALSE(shown("MenuScr"));

    EXPECT_FALSE(click("Level" + std::to_string(level + 1)));  // still locked
    EXPECT_TRUE(click("Level" + std::to_string(level)));
    EXPECT_EQ(prefInt("LevelNumber"), level);
    EXPECT_EQ(text("LevelNumbertxt"), std::to_string(level));
    EXPECT_TRUE(shown(c.label));
    EXPECT_TRUE(shown(std::string(c.label) + "D"));
    EXPECT_TRUE(shown(c.field));
    EXPECT_EQ(shown("secondbr"), c.fullField);

    EXPECT_TRUE(click("StartBtn"));
    // The scene is checked after a step, which gives the engine a frame to carry out the change
    // the button asked for.
    ok({{"cmd", "step"}});
    EXPECT_EQ(scene(), "Race");
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelSelect,
                         ::testing::Values(ModeCase{RaceMode::Classic, "Classictxt", "FivePlayer", true},
                                           ModeCase{RaceMode::TimeTrial, "TimeTrialtxt", "FivePlayer", true},
                                           ModeCase{RaceMode::OneVsOne, "OnevsOnetxt", "TwoPlayer", false},
                                           ModeCase{RaceMode::Elimination, "Eliminationtxt", "FivePlayer", true}),
                         ::testing::PrintToStringParamName());

// Here LockNumber is never written, so the menu's own default decides what is unlocked. The locked
// level is tried first, while nothing has been chosen yet.
TEST_F(MenuSceneTest, OnAFreshInstallOnlyLevelOneCanBeChosen) {
    openMenu();
    EXPECT_TRUE(click("PlayBtn"));
    EXPECT_FALSE(click("Level2"));
    EXPECT_TRUE(click("Level1"));
    EXPECT_EQ(prefInt("LevelNumber"), 1);
    EXPECT_TRUE(click("LevelBackBtn"));
    EXPECT_TRUE(shown("MenuScr"));
}

// --- settings, rating, quitting ---

TEST_F(MenuSceneTest, SettingsButtonsStoreAndShowEachChoice) {
    struct Case {
        const char* button;
        const char* key;
        int value;
        // The object that must be visible once the value is stored.
        const char* mark;
    };
    // The marks cannot be worked out from the values: 1 shows MusicON for the music but SoundOFF
    // for the sound. Both control buttons write the same key, and the check after the loop relies
    // on Control3Btn coming last.
    const Case cases[] = {
        {"MusicBtn", "Music", 1, "MusicON"},
        {"SoundBtn", "Sound", 1, "SoundOFF"},
        {"Control2Btn", "controlN", 2, "ContBtnON2"},
        {"Control3Btn", "controlN", 3, "ContBtnON3"},
    };
    openMenu();
    EXPECT_TRUE(click("SettingsBtn"));
    for (const Case& c : cases) {
        EXPECT_TRUE(click(c.button)) << c.button;
        EXPECT_EQ(prefInt(c.key), c.value) << c.button;
        EXPECT_TRUE(shown(c.mark)) << c.button;
    }
    // Choosing the third control must have taken the mark off the second.
    EXPECT_FALSE(shown("ContBtnON2"));

    // Setting the slider's value has to store the quality and update its label with no further
    // click.
    ok({{"cmd", "set"}, {"path", "@QualitySlider.Slider.value"}, {"value", 4}});
    EXPECT_EQ(prefInt("Quality"), 4);
    EXPECT_EQ(text("QualityTxt"), "Ultra");

    // Fills the input field as typing would; the button press then has to carry the name to its
    // label.
    ok({{"cmd", "set"}, {"path", "@playerNametxt.text"}, {"value", "Zed"}});
    EXPECT_TRUE(click("PlayerNameBtn"));
    EXPECT_EQ(text("playerNameSet"), "Zed");

    EXPECT_TRUE(click("LanguageBtn"));
    EXPECT_TRUE(click("Language3Btn"));
    EXPECT_EQ(text("LanguageTxt"), "Français");
    EXPECT_TRUE(shown("LanguageON3"));
    EXPECT_FALSE(shown("LanguageON0"));
}

TEST_F(MenuSceneTest, StarsFillUpToTheChosenOneAndTheRatingIsSent) {
    openMenu();
    EXPECT_TRUE(click("RateUsBtn"));
    // Goes down as well as up: after 4, choosing 2 must empty stars 3 and 4 again, and 5 must then
    // fill them all.
    for (int chosen : {4, 2, 5}) {
        EXPECT_TRUE(click("Star" + std::to_string(chosen)));
        EXPECT_EQ(prefInt("rateus"), chosen);
        for (int star = 1; star <= 5; ++star) EXPECT_EQ(shown("StarFull" + std::to_string(star)), star <= chosen);
    }
    // The answer is dropped on purpose. This read clears away earlier events, so that the next one
    // holds just what submitting logged.
    ok({{"cmd", "events"}});
    EXPECT_TRUE(click("SubmitBtn"));
    EXPECT_FALSE(shown("RatePanel"));
    const json events = ok({{"cmd", "events"}})["events"];
    // Stops here on a wrong count, since the next line indexes the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "RateUs");
}

TEST_F(MenuSceneTest, TheBackKeyAsksBeforeQuittingAndYesQuits) {
    openMenu();
    // The key stays down until it is released below, and the step lets the menu see it in a frame.
    ok({{"cmd", "key"}, {"key", "Escape"}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(shown("QuitScr"));
    // Released with a step of its own, so the key is no longer held when the buttons are tried.
    ok({{"cmd", "key"}, {"key", "Escape"}, {"down", false}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(click("QuitNoBtn"));
    EXPECT_FALSE(shown("QuitScr"));

    // The second way to the same panel, this time by its button.
    EXPECT_TRUE(click("QuitBtn"));
    EXPECT_TRUE(click("QuitYesBtn"));
    // Quitting only raises a flag on the engine, so the driver can still be asked about it.
    EXPECT_EQ(ok({{"cmd", "engine"}})["quitRequested"], true);
}

}  // namespace
}  // namespace dl
