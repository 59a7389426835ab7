#include "menus/LevelScreen.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/Keys.h"
#include "platform/engine/Engine.h"
#include "race/LevelCatalogue.h"

namespace dl {

namespace {
void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// --- set-up: on creation and after every skip ---

void LevelScreen::created() { setUp(); }

void LevelScreen::setUp() {
    // Winning a level, or skipping it from the end screen, unlocks the next one here.
    if (prefs().getInt(keys::LockNumber) < prefs().getInt(keys::LevelNumber))
        prefs().setInt(keys::LockNumber, prefs().getInt(keys::LevelNumber));
    LevelBarFunc();
    unlockButtons(prefs().getInt(keys::LockNumber));
    showSkipButton();
    if (levelidentity) levelidentity->text = std::to_string(prefs().getInt(keys::LockNumber));
}

// Buttons past the unlocked range keep the scene's state; none is locked here.
void LevelScreen::unlockButtons(int lockNumber) {
    const std::size_t n = std::min(levels.size(), static_cast<std::size_t>(std::max(lockNumber, 0)));
    for (std::size_t i = 0; i < n; ++i)
        if (levels[i])
            if (auto* button = levels[i]->getComponent<Button>()) button->interactable = true;
}

// No level chosen hides it; levels 1 to 29 show it when 2500 coins are there;
// from level 30 on it keeps whatever it shows.
void LevelScreen::showSkipButton() {
    const int level = prefs().getInt(keys::LevelNumber);
    if (level <= 0) setActive(SkipLevelBtn, false);
    else if (level < 30) setActive(SkipLevelBtn, prefs().getInt(keys::coins) >= 2500);
}

void LevelScreen::LevelBarFunc() {
    setActive(LevelPart1, false);
    setActive(LevelPart2, false);
    setActive(LevelPart3, false);
    const int lock = prefs().getInt(keys::LockNumber);
    const int part = lock <= 9 ? 1 : lock <= 19 ? 2 : lock <= 29 ? 3 : 0;
    if (part == 0) return;
    setActive(part == 1 ? LevelPart1 : part == 2 ? LevelPart2 : LevelPart3, true);
    log().info(std::to_string(part));
}

// --- buttons ---

// 2500 coins for one more unlocked level; with 30 unlocked there is nothing
// left to unlock, so nothing is sold.
void LevelScreen::SkipLevel() {
    const int coins = prefs().getInt(keys::coins);
    const int lock = prefs().getInt(keys::LockNumber);
    if (coins < 2500 || lock >= 30) return;
    prefs().setInt(keys::coins, coins - 2500);
    if (CoinsTxt) CoinsTxt->text = std::to_string(prefs().getInt(keys::coins));
    // Skipping level 1 (nothing unlocked yet) unlocks level 2.
    prefs().setInt(keys::LockNumber, lock <= 0 ? 2 : lock + 1);
    setUp();
}

void LevelScreen::levelNumber(int i) {
    prefs().setInt(keys::LevelNumber, i);
    LevelStarter();
}

// A mode's label and its second label, always shown together.
std::array<GameObject*, 2> LevelScreen::modeLabels(RaceMode mode) const {
    switch (mode) {
        case RaceMode::Classic: return {Classictxt, ClassictxtD};
        case RaceMode::TimeTrial: return {TimeTrialtxt, TimeTrialtxtD};
        case RaceMode::OneVsOne: return {OnevsOnetxt, OnevsOnetxtD};
        case RaceMode::Elimination: break;
    }
    return {Eliminationtxt, EliminationtxtD};
}

void LevelScreen::LevelStarter() {
    for (GameObject* o : {TwoPlayer, FivePlayer, Classictxt, ClassictxtD, TimeTrialtxt, TimeTrialtxtD,
                          OnevsOnetxt, OnevsOnetxtD, Eliminationtxt, EliminationtxtD})
        setActive(o, false);
    setActive(secondbr, true);
    setActive(thirdbr, true);

    const int level = prefs().getInt(keys::LevelNumber);
    const auto mode = levelMode(level);
    if (!mode) return;
    for (GameObject* label : modeLabels(*mode)) setActive(label, true);
    if (LevelNumbertxt) LevelNumbertxt->text = std::to_string(level);
    const bool oneVsOne = *mode == RaceMode::OneVsOne;
    setActive(oneVsOne ? TwoPlayer : FivePlayer, true);
    setActive(secondbr, !oneVsOne);
    setActive(thirdbr, !oneVsOne);
}

void LevelScreen::loadScene() { engine().loadScene("Race"); }

Operations LevelScreen::operations() const {
    static const Operation table[] = {
        op<&LevelScreen::setUp>("setUp"),
        op<&LevelScreen::LevelBarFunc>("LevelBarFunc"),
        op<&LevelScreen::SkipLevel>("SkipLevel"),
        op<&LevelScreen::levelNumber>("levelNumber"),
        op<&LevelScreen::LevelStarter>("LevelStarter"),
        op<&LevelScreen::loadScene>("loadScene"),
    };
    return table;
}

void LevelScreen::fields(Fields& f) {
    f("levels", levels);
    f("SkipLevelBtn", SkipLevelBtn);
    f("CoinsTxt", CoinsTxt);
    f("LevelPart1", LevelPart1);
    f("LevelPart2", LevelPart2);
    f("LevelPart3", LevelPart3);
    f("Classictxt", Classictxt);
    f("TimeTrialtxt", TimeTrialtxt);
    f("OnevsOnetxt", OnevsOnetxt);
    f("Eliminationtxt", Eliminationtxt);
    f("ClassictxtD", ClassictxtD);
    f("TimeTrialtxtD", TimeTrialtxtD);
    f("OnevsOnetxtD", OnevsOnetxtD);
    f("EliminationtxtD", EliminationtxtD);
    f("LevelNumbertxt", LevelNumbertxt);
    f("FivePlayer", FivePlayer);
    f("TwoPlayer", TwoPlayer);
    f("secondbr", secondbr);
    f("thirdbr", thirdbr);
    f("levelidentity", levelidentity);
}

}  // namespace dl
