// The main menu and settings: the panel the menu opens on at the first,
// second and later starts, the toggles, the quality slider, the control
// scheme, the player's name and the quit key.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "menus/MenuScreen.h"
#include "scenes/SceneKit.h"

namespace dl {
namespace {

// Builds a menu scene with its panels, marks and labels, and checks what the menu does to them, to
// the prefs and to the engine. Tests store their prefs and the level select request before
// start(), because the menu reads them as its scene loads. The stored `onlyone` picks the kind of
// start: 0 is the walkthrough, 1 the second start, and 2 or more a later one, which many tests
// store to keep the first two out of the way. Buttons and the slider are then worked by direct
// calls or through bindings by name, and the stored value is compared with what is shown.
class MenuScreenTest : public ::testing::Test {
protected:
    test::Bench bench;
    MenuScreen* menu = nullptr;
    bool pointersOn = false;  // the pointers' state in the scene

    // Each call builds a new scene and a new menu over the same prefs, so a reference from an
    // earlier call must not be used after it.
    MenuScreen& start() {
        bench.load("Menu", [this](Scene& s) { build(s); });
        return *menu;
    }
    void build(Scene& s) {
        menu = kit::object(s, "MenuController")->addComponent<MenuScreen>();
        MenuScreen& m = *menu;
        auto obj = [&](const char* name, bool active) { return kit::object(s, name, nullptr, active); };
        m.CoinsTxt = kit::text(s, "CoinsTxt", nullptr, {}, "-");
        // Both halves of each pair start active, so the half found off was turned off by the menu.
        m.MusicON = obj("MusicON", true);
        m.MusicOFF = obj("MusicOFF", true);
        m.SoundON = obj("SoundON", true);
        m.SoundOFF = obj("SoundOFF", true);
        // The position in this list is the scheme number. All four start on, a state no valid
        // choice leaves, so untouched marks can be told apart.
        for (int i = 0; i < 4; ++i) m.ContBtnON.push_back(obj("ContBtnON", true));
        m.MenuScr = obj("MenuScr", true);
        m.LevelScr = obj("LevelScr", false);
        m.SettingScr = obj("SettingScr", false);
        m.QuitScr = obj("QuitScr", false);
        m.LanguageScr = obj("LanguageScr", false);
        // pointers() gives the addresses of the menu's fields, so this loop fills them in; `menu`
        // must already be set.
        for (GameObject** p : pointers()) *p = obj("hand", pointersOn);
        m.backgrndMusic = kit::audio(s, "backgrndMusic", nullptr, "menu", true, true);
        m.playerNametxt = obj("NameField", true)->addComponent<InputField>();
        m.playerNameSet = kit::text(s, "playerNameSet", nullptr, {}, "-");
        m.COPPA_Popup = obj("COPPA_Popup", false);
        m.GDPR_Popup = obj("GDPR_Popup", false);
        m.CCPA_Popup = obj("CCPA_Popup", false);
        m.QualityTxt = kit::text(s, "QualityTxt", nullptr, {}, "-");
        m.QualitySlider = obj("QualitySlider", true)->addComponent<Slider>();
        // Quality levels run from 0 to 4, so the slider's range ends at the last one.
        m.QualitySlider->maxValue = 4.f;
        // With no fixed argument in the binding, GraphicBtn receives the slider's own value.
        m.QualitySlider->onValueChanged = Binding{&m, "GraphicBtn", std::nullopt};
    }
    // handLang, hand1 to hand5, level1hand to level3hand; hand2 is second.
    std::vector<GameObject**> pointers() {
        MenuScreen& m = *menu;
        return {&m.handLang, &m.hand2, &m.hand1, &m.hand3, &m.hand4, &m.hand5,
                &m.level1hand, &m.level2hand, &m.level3hand};
    }
    // Counts the active ones among nine; all nine fields must be set, since each is dereferenced.
    int pointersShown() {
        int n = 0;
        for (GameObject** p : pointers()) n += (*p)->activeSelf();
        return n;
    }
    // The marks' states in scheme order. A null entry would be dereferenced here, so the test with
    // a null mark reads its first entry directly.
    std::vector<bool> marks() {
        std::vector<bool> out;
        for (GameObject* o : menu->ContBtnON) out.push_back(o->activeSelf());
        return out;
    }
};

TEST_F(MenuScreenTest, AFreshInstallRunsTheWalkthroughWithTheConsentPopups) {
    // Differs from the 2 the walkthrough applies, so the checks below can tell that it was really
    // put in effect.
    bench.engine->setQuality(4);
    bench.engine->setTimeScale(0.001f);
    MenuScreen& m = start();

    EXPECT_EQ(bench.prefs().getInt(keys::onlyone), 1);
    EXPECT_EQ(bench.prefs().getInt(keys::Quality), 2);
    EXPECT_EQ(bench.engine->quality(), 2);
    EXPECT_EQ(bench.engine->time().timeScale, 1.f);
    EXPECT_FALSE(m.MenuScr->activeSelf());
    EXPECT_TRUE(m.SettingScr->activeSelf());
    EXPECT_TRUE(m.LanguageScr->activeSelf());
    // The pointers were built hidden, so eight of the nine were turned on by the start; hand2
    // waits for a later step.
    EXPECT_EQ(pointersShown(), 8);
    EXPECT_FALSE(m.hand2->activeSelf());
    for (GameObject* popup : {m.COPPA_Popup, m.GDPR_Popup, m.CCPA_Popup}) EXPECT_TRUE(popup->activeSelf());
    // Music off (absent), sound on, scheme 0, no name, no coins.
    EXPECT_TRUE(m.MusicOFF->activeSelf());
    EXPECT_FALSE(m.MusicON->activeSelf());
    EXPECT_FALSE(m.backgrndMusic->gameObject().activeSelf());
    EXPECT_TRUE(m.SoundON->activeSelf());
    EXPECT_FALSE(m.SoundOFF->activeSelf());
    EXPECT_FALSE(bench.engine->listenerPaused());
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(m.playerNameSet->text, "");
    EXPECT_EQ(m.CoinsTxt->text, "0");
}

TEST_F(MenuScreenTest, LaterStartsOpenOnTheMainMenuOrOnLevelSelectWhenTheEndScreenAsked) {
    struct Case {
        int onlyone;
        bool endingBool;
        int onlyoneAfter;
        bool levelSelect;
        int pointersAfter;  // the scene starts them all shown
        int qualityAfter;   // stored "Quality" 4, engine at 1 before the start
    };
    // Only the second start (onlyone 1) hides the pointers and applies the stored quality, 4.
    // Later starts leave all nine shown and the engine at 1. The count moves from 1 to 2 and then
    // stays, as 7 does too, while the level select request is obeyed in every row.
    const Case cases[] = {
        {1, false, 2, false, 0, 4},
        {1, true, 2, true, 0, 4},  // back from the first race
        {2, false, 2, false, 9, 1},
        {2, true, 2, true, 9, 1},
        {7, true, 7, true, 9, 1},
    };
    // Shown from the outset, so that a start which hides them differs from one that leaves them
    // alone.
    pointersOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "onlyone " << c.onlyone << " EndingBool " << c.endingBool);
        bench.prefs().setInt(keys::onlyone, c.onlyone);
        bench.prefs().setInt(keys::Quality, 4);
        bench.engine->setQuality(1);
        bench.outcome().levelSelectNext = c.endingBool;
        MenuScreen& m = start();
        EXPECT_EQ(bench.prefs().getInt(keys::onlyone), c.onlyoneAfter);
        EXPECT_EQ(m.LevelScr->activeSelf(), c.levelSelect);
        EXPECT_EQ(m.MenuScr->activeSelf(), !c.levelSelect);
        // The request is good for one start, so the next visit to the menu does not open level
        // select again.
        EXPECT_FALSE(bench.outcome().levelSelectNext);
        EXPECT_EQ(pointersShown(), c.pointersAfter);
        EXPECT_EQ(bench.engine->quality(), c.qualityAfter);
        EXPECT_FALSE(m.SettingScr->activeSelf());
        EXPECT_FALSE(m.COPPA_Popup->activeSelf());
    }
}

// The slider and its label show the level the start put in effect, not the
// scene's default; a start that applies none leaves them as the scene set.
TEST_F(MenuScreenTest, TheQualityAppliedAtStartIsShownOnTheSliderAndItsLabel) {
    struct Case {
        int onlyone, stored;
        float slider;
        const char* label;
    };
    // The label tells an applied level 0 from none applied: both leave the slider at 0, but one
    // reads "Too Low" and the other keeps the scene's "-". With onlyone 0 the stored 4 is ignored
    // in favour of 2.
    const Case cases[] = {
        {0, 4, 2.f, "Medium"},  // the walkthrough's medium
        {1, 4, 4.f, "Ultra"},
        {1, 0, 0.f, "Too Low"},
        {1, 9, 0.f, "-"},       // no such level: nothing applied
        {2, 3, 0.f, "-"},       // later starts apply nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "onlyone " << c.onlyone << " stored " << c.stored);
        bench.prefs().setInt(keys::onlyone, c.onlyone);
        bench.prefs().setInt(keys::Quality, c.stored);
        bench.engine->setQuality(1);
        MenuScreen& m = start();
        EXPECT_EQ(m.QualitySlider->value(), c.slider);
        EXPECT_EQ(m.QualityTxt->text, c.label);
    }
}

TEST_F(MenuScreenTest, TheFirstStartLeavesTheLevelSelectRequestForTheNextStart) {
    bench.outcome().levelSelectNext = true;
    // Nothing is stored, so this is the walkthrough, which neither obeys nor clears the request.
    // It does move onlyone to 1, so the next start() is a second start and uses the request up.
    EXPECT_FALSE(start().LevelScr->activeSelf());
    EXPECT_TRUE(bench.outcome().levelSelectNext);
    EXPECT_TRUE(start().LevelScr->activeSelf());
    EXPECT_FALSE(bench.outcome().levelSelectNext);
}

TEST_F(MenuScreenTest, AStoredQualityOutsideTheLevelsKeepsTheEngineLevel) {
    bench.prefs().setInt(keys::onlyone, 1);
    // Levels end at 4, so 7 is not applied and the engine keeps its 3; the start still counts, and
    // onlyone moves on to 2.
    bench.prefs().setInt(keys::Quality, 7);
    bench.engine->setQuality(3);
    start();
    EXPECT_EQ(bench.engine->quality(), 3);
    EXPECT_EQ(bench.prefs().getInt(keys::onlyone), 2);
}

TEST_F(MenuScreenTest, StoredSettingsAreShownAtStart) {
    bench.prefs().setInt(keys::onlyone, 2);
    // Nonzero means on for Music but muted for Sound, so here the music plays while the listener
    // is paused.
    bench.prefs().setInt(keys::Music, 3);
    bench.prefs().setInt(keys::Sound, 1);
    bench.prefs().setInt(keys::coins, 12345);
    bench.prefs().setInt(keys::controlN, 2);
    bench.prefs().setString(keys::playername, "Rider");
    MenuScreen& m = start();
    EXPECT_TRUE(m.MusicON->activeSelf());
    EXPECT_FALSE(m.MusicOFF->activeSelf());
    EXPECT_TRUE(m.backgrndMusic->gameObject().activeSelf());
    EXPECT_TRUE(m.SoundOFF->activeSelf());
    EXPECT_FALSE(m.SoundON->activeSelf());
    EXPECT_TRUE(bench.engine->listenerPaused());
    EXPECT_EQ(m.CoinsTxt->text, "12345");
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(m.playerNameSet->text, "Rider");
}

TEST_F(MenuScreenTest, MusicAndSoundButtonsToggleAndTwoPressesRestoreTheStoredValue) {
    struct Case {
        int music, sound;        // stored before
        int musicAfter, soundAfter;
    };
    // Any nonzero value counts as set, so 5 and 3 both go to 0 on the first press, just as 1 does.
    const Case cases[] = {{0, 0, 1, 1}, {1, 1, 0, 0}, {5, 3, 0, 0}};
    bench.prefs().setInt(keys::onlyone, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Music " << c.music << " Sound " << c.sound);
        bench.prefs().setInt(keys::Music, c.music);
        bench.prefs().setInt(keys::Sound, c.sound);
        MenuScreen& m = start();
        m.MusicBtn();
        m.SoundBtn();
        const bool musicOn = c.musicAfter != 0, muted = c.soundAfter != 0;
        EXPECT_EQ(bench.prefs().getInt(keys::Music), c.musicAfter);
        EXPECT_EQ(m.MusicON->activeSelf(), musicOn);
        EXPECT_EQ(m.MusicOFF->activeSelf(), !musicOn);
        EXPECT_EQ(m.backgrndMusic->gameObject().activeSelf(), musicOn);
        EXPECT_EQ(bench.prefs().getInt(keys::Sound), c.soundAfter);
        EXPECT_EQ(m.SoundOFF->activeSelf(), muted);
        EXPECT_EQ(m.SoundON->activeSelf(), !muted);
        EXPECT_EQ(bench.engine->listenerPaused(), muted);
        m.MusicBtn();
        m.SoundBtn();
        // Compared as on or off, because the number itself is not kept: a Music of 5 goes to 0 and
        // then to 1.
        EXPECT_EQ(bench.prefs().getInt(keys::Music) != 0, c.music != 0);
        EXPECT_EQ(bench.prefs().getInt(keys::Sound) != 0, c.sound != 0);
    }
}

TEST_F(MenuScreenTest, TheQualitySliderAppliesStoresAndNamesTheTruncatedLevel) {
    struct Case {
        float value;
        int level;
        const char* name;
    };
    // The fraction is cut off, not rounded: 2.7 gives level 2 and 0.9 gives level 0.
    const Case cases[] = {
        {2.7f, 2, "Medium"}, {4.f, 4, "Ultra"}, {0.f, 0, "Too Low"},
        {0.9f, 0, "Too Low"}, {1.f, 1, "Low"},  {3.2f, 3, "High"},
    };
    bench.prefs().setInt(keys::onlyone, 2);
    MenuScreen& m = start();
    // Moves the slider without running its binding, to a position that none of the cases uses.
    m.QualitySlider->setValueWithoutNotify(3.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        m.QualitySlider->setValue(c.value);  // through the slider's binding
        EXPECT_EQ(bench.engine->quality(), c.level);
        EXPECT_EQ(bench.prefs().getInt(keys::Quality), c.level);
        EXPECT_EQ(m.QualityTxt->text, c.name);
    }
}

TEST_F(MenuScreenTest, ASliderValueNamingNoQualityLevelChangesNothing) {
    bench.prefs().setInt(keys::onlyone, 2);
    MenuScreen& m = start();
    m.QualitySlider->setValue(3.f);
    // Widens the range so that 7 can get through to the handler, instead of being held at the
    // slider's limit of 4.
    m.QualitySlider->maxValue = 9.f;
    m.QualitySlider->setValue(7.f);
    // The refused 7 must leave the engine, the stored value and the label together at 3; changing
    // one without the others would make them disagree.
    EXPECT_EQ(bench.engine->quality(), 3);
    EXPECT_EQ(bench.prefs().getInt(keys::Quality), 3);
    EXPECT_EQ(m.QualityTxt->text, "High");
}

TEST_F(MenuScreenTest, ControlButtonsStoreTheirSchemeAndMarkOnlyIt) {
    bench.prefs().setInt(keys::onlyone, 2);
    MenuScreen& m = start();
    Scene& s = *bench.engine->scene();
    // Scheme 0 is also what an absent value reads as, so it comes after others, when choosing it
    // is a real change.
    for (int i : {3, 1, 0, 2}) {
        SCOPED_TRACE(i);
        // Here the binding carries the scheme number as its fixed argument, so each button always
        // selects its own scheme.
        Button* b = kit::button(s, "Control", nullptr, {}, "", &m, "ControlerNumber", i);
        ASSERT_TRUE(b->click());
        EXPECT_EQ(bench.prefs().getInt(keys::controlN), i);
        std::vector<bool> expected(4, false);
        expected[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(marks(), expected);
    }
}

TEST_F(MenuScreenTest, SchemeNumbersOutsideZeroToThreeSelectNothing) {
    bench.prefs().setInt(keys::onlyone, 2);
    bench.prefs().setInt(keys::controlN, 9);
    MenuScreen& m = start();
    // A stored 9 marks nothing and is not corrected either: the marks stay as built and the pref
    // stays 9.
    EXPECT_EQ(marks(), (std::vector<bool>(4, true)));  // the scene's state
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 9);
    // Puts a valid scheme in place first, so the refused numbers have something to disturb: both
    // the stored 1 and its mark must survive.
    m.ControlerNumber(1);
    for (int bad : {-1, 4, 9}) m.ControlerNumber(bad);
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(MenuScreenTest, ControlMarksMissingFromTheSceneAreSkipped) {
    bench.prefs().setInt(keys::onlyone, 2);
    bench.prefs().setInt(keys::controlN, 3);
    bench.load("Menu", [this](Scene& s) {
        build(s);
        // A list of two with a null second entry. The stored scheme 3 then lies past its end at
        // the start, and scheme 1 lands on the null.
        menu->ContBtnON = {menu->ContBtnON[0], nullptr};
    });
    menu->ControlerNumber(1);
    EXPECT_EQ(bench.prefs().getInt(keys::controlN), 1);
    // The choice still clears the other marks, though the chosen one has no mark to show.
    EXPECT_FALSE(menu->ContBtnON[0]->activeSelf());
}

TEST_F(MenuScreenTest, TheNameButtonStoresAndShowsTheCleanedName) {
    struct Case {
        std::string typed, stored;
    };
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string twentyFiveAccents;
    for (int i = 0; i < 25; ++i) twentyFiveAccents += e;
    // Names are cut at 24 characters, not bytes: the alphabet ends at x, and 25 two-byte accents
    // keep 48 bytes. A tab between letters becomes a space, while 0x7F and bytes that are not
    // valid UTF-8 vanish. The split literal keeps the c from being read as part of the hex escape
    // before it.
    const Case cases[] = {
        {"Ostrel", "Ostrel"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
        {"Ri\tder\n\x7F", "Ri der"},
        {"ab\xFF\xFE" "c\xC3", "abc"},
        {twentyFiveAccents, twentyFiveAccents.substr(0, 48)},
        {"", ""},
    };
    bench.prefs().setInt(keys::onlyone, 2);
    MenuScreen& m = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m.playerNametxt->text = c.typed;
        m.PlayerName();
        EXPECT_EQ(bench.prefs().getString(keys::playername), c.stored);
        EXPECT_EQ(m.playerNameSet->text, c.stored);
        // The input field is rewritten too, so the player sees the name as it was stored and not
        // as it was typed.
        EXPECT_EQ(m.playerNametxt->text, c.stored);
        // Checks the last line of the log, so the button must log the cleaned name and nothing
        // after it.
        EXPECT_EQ(bench.engine->log().lines().back().text, "Player String :  " + c.stored);
    }
}

TEST_F(MenuScreenTest, ANameStoredBeforeCleaningIsShownCleaned) {
    bench.prefs().setInt(keys::onlyone, 2);
    // Written straight to the prefs, past the name button, so the start has to clean what it
    // reads. The control byte 0x01 disappears without leaving a space, unlike a tab.
    bench.prefs().setString(keys::playername, "Old\x01Name\xFF");
    EXPECT_EQ(start().playerNameSet->text, "OldName");
}

TEST_F(MenuScreenTest, HoldingTheBackKeyShowsTheQuitPanelAndReleasingLeavesIt) {
    bench.prefs().setInt(keys::onlyone, 2);
    MenuScreen& m = start();
    // Lets frames pass with the key up, so that the panel seen later is known to come from the
    // key.
    bench.frames(2);
    EXPECT_FALSE(m.QuitScr->activeSelf());
    bench.engine->setKey(keycode::Escape, true);
    bench.frames(2);
    EXPECT_TRUE(m.QuitScr->activeSelf());
    bench.engine->setKey(keycode::Escape, false);
    bench.frames(2);
    EXPECT_TRUE(m.QuitScr->activeSelf());
}

TEST_F(MenuScreenTest, WithoutSceneReferencesEveryOperationIsSkippedSafely) {
    // Covers the walkthrough, the second start and a later one, since each touches different
    // references during its start.
    for (int onlyone : {0, 1, 2}) {
        bench.prefs().setInt(keys::onlyone, onlyone);
        bench.prefs().setInt(keys::controlN, 9);
        bench.prefs().setInt(keys::player, 9);
        bench.load("Bare", [this](Scene& s) { menu = kit::object(s, "Menu")->addComponent<MenuScreen>(); });
        // Each operation gets numbers on both sides of the valid range as well as inside it, so
        // range checks and null checks are tried together.
        for (const Operation& o : menu->operations())
            for (double arg : {-1.0, 0.0, 2.0, 9.0}) o.invoke(*menu, arg);
        bench.engine->setKey(keycode::Escape, true);
        bench.frames(2);
        // The engine outlives the scene, so the key is let go before the next round loads its own.
        bench.engine->setKey(keycode::Escape, false);
    }
    // With no input field to read from, the name button must not have stored a name.
    EXPECT_EQ(bench.prefs().getString(keys::playername), "");
}

}  // namespace
}  // namespace dl
