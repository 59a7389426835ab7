#include "menus/LevelScreen.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/Records.h"
#include "data/Rules.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
constexpr int kSkipPrice = rules::kSkipPrice;
constexpr int kSkipsEndAt = rules::kLastRaisedLevel;  // unlocked levels past which a skip sells nothing
}  // namespace

// --- set-up: on creation and after every skip ---

void LevelScreen::created() { setUp(); }

void LevelScreen::setUp() {
    // Winning a level, or skipping it from the end screen, unlocks the next one here.
    Progress& progress = Model::of(engine()).progress;
    if (progress.unlocked() < progress.level()) progress.setUnlocked(progress.level());
    LevelBarFunc();
    unlockButtons(progress.unlocked());
    showBestTimes();
    showSkipButton();
    openStartButton();
    if (levelidentity) levelidentity->text = std::to_string(progress.unlocked());
}

// Buttons past the unlocked range keep the scene's state; none is locked here.
void LevelScreen::unlockButtons(int lockNumber) {
    const std::size_t n = std::min(levels.size(), static_cast<std::size_t>(std::max(lockNumber, 0)));
    for (std::size_t i = 0; i < n; ++i)
        if (levels[i])
            if (auto* button = levels[i]->getComponent<Button>()) button->interactable = true;
}

// A locked level shows no time, even when one is on record (a store from
// another install, or edited).
void LevelScreen::showBestTimes() {
    const Records& records = Records::of(engine());
    for (std::size_t i = 0; i < bestTimes.size(); ++i) {
        Text* label = bestTimes[i];
        if (!label) continue;
        const auto* button = i < levels.size() && levels[i] ? levels[i]->getComponent<Button>() : nullptr;
        const auto record = records.record(static_cast<std::int32_t>(i + 1));
        const bool shown = button && button->interactable && record && record->bestTime > 0.f;
        label->text = shown ? recordTime(record->bestTime) : "";
        label->gameObject().setActive(shown);
    }
}

// Shown only where a press would sell a level: a level chosen, 2500 coins
// there and fewer than 30 levels unlocked (the most a skip reaches).
void LevelScreen::showSkipButton() {
    const Model& m = Model::of(engine());
    const bool sells = m.wallet.covers(kSkipPrice) && m.progress.unlocked() < kSkipsEndAt;
    setActive(SkipLevelBtn, m.progress.level() > 0 && sells);
}

void LevelScreen::openStartButton() {
    if (StartBtn) StartBtn->interactable = levelMode(Model::of(engine()).progress.level()).has_value();
}

void LevelScreen::LevelBarFunc() {
    setActive(LevelPart1, false);
    setActive(LevelPart2, false);
    setActive(LevelPart3, false);
    const int lock = Model::of(engine()).progress.unlocked();
    const int part = lock <= 9 ? 1 : lock <= 19 ? 2 : lock <= 29 ? 3 : 0;
    if (part == 0) return;
    setActive(part == 1 ? LevelPart1 : part == 2 ? LevelPart2 : LevelPart3, true);
    log().info(std::to_string(part));
}

// --- buttons ---

// 2500 coins for one more unlocked level; with 30 unlocked there is nothing
// left to unlock, so nothing is sold.
void LevelScreen::SkipLevel() {
    Model& m = Model::of(engine());
    if (m.progress.unlocked() >= kSkipsEndAt) return;
    // Skipping level 1 (nothing unlocked yet) unlocks level 2.
    if (!m.wallet.spend(kSkipPrice, m.progress.unlockingNext())) return;
    if (CoinsTxt) CoinsTxt->text = std::to_string(m.wallet.balance());
    setUp();
}

void LevelScreen::levelNumber(int i) {
    Model::of(engine()).progress.setLevel(i);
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

    openStartButton();
    const int level = Model::of(engine()).progress.level();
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
    f("bestTimes", bestTimes);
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
    f("StartBtn", StartBtn);
}

}  // namespace dl
