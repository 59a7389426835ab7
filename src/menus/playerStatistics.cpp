#include "menus/playerStatistics.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "ads/AdService.h"
#include "data/Coins.h"
#include "data/Keys.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

// What an edited or damaged store may hold: a negative, not-a-number or
// absurdly large input scores 0, so that a score is never negative and never
// takes coins away. The ceilings are far above anything a race (five minutes
// at most) can record.
constexpr double kLongestRaceSeconds = 3600.0;
constexpr double kMostSkidSegments = 1'000'000.0;
constexpr double kMostNitroBursts = 100'000.0;
std::int32_t scored(double v, double most) { return v >= 0.0 && v <= most ? truncateToInt32(v) : 0; }
}  // namespace

std::string resultsTime(float seconds) {
    const double t = seconds;
    return fmt::format("{:02}:{:02}:{:02}", truncateToInt32(std::floor(t / 60.0)),
                       truncateToInt32(std::floor(std::fmod(t, 60.0))), truncateToInt32(std::floor(t)));
}

std::string finishTime(float seconds) {
    if (!(seconds > 0.f) || !std::isfinite(seconds)) return std::string(kNoFinishTime);
    return resultsTime(seconds);
}

// --- scoring, once ---

void playerStatistics::created() {
    const RaceOutcome& outcome = RaceOutcome::of(engine());
    const int place = outcome.playerPlace();
    showPlace(place);
    // Place 1 multiplies by 5, place 5 by 1; no place recorded multiplies by
    // 6, and so does a negative one. A place beyond the field scores nothing
    // rather than taking coins away.
    const std::int64_t counted = std::max(place, 0);
    const std::int32_t m = saturate(std::max<std::int64_t>(0, 6 - counted));
    const std::string times = fmt::format("x{}", m);
    const std::int32_t timeScore = saturatingMul(m, scored(outcome.playerTime(), kLongestRaceSeconds));
    const std::int32_t driftScore = saturatingMul(scored(outcome.skidSegments(), kMostSkidSegments), m);
    const std::int32_t nosScore = saturatingMul(scored(outcome.nitroBursts(), kMostNitroBursts), m);
    setText(XTime, times);
    setText(TotalTime, std::to_string(timeScore));
    setText(XDrift, times);
    setText(TotalDrift, std::to_string(driftScore));
    setText(XNos, times);
    setText(TotalNos, std::to_string(nosScore));
    total = saturatingAdd(saturatingAdd(timeScore, driftScore), nosScore);
    setText(TotalResult, std::to_string(total));
    Model::of(engine()).wallet.earn(total);
}

void playerStatistics::showPlace(int place) {
    static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "5th"};
    if (place < 1 || place > 5) return;  // the labels keep the scene's text
    setText(PlayerPosition, ordinals[place - 1]);
    setText(PlayerPosition2, ordinals[place - 1]);
}

// --- the table, every frame ---

void playerStatistics::update() {
    for (int place = 1; place <= 5; ++place) fillRow(place);
}

// The player wins a shared place over every opponent, a lower opponent
// number over a higher one; a row no one holds keeps what it showed.
void playerStatistics::fillRow(int place) {
    const auto row = static_cast<std::size_t>(place - 1);
    const RaceOutcome& outcome = RaceOutcome::of(engine());
    if (outcome.playerPlace() == place) {
        setText(names()[row], "You");
        setText(times()[row], finishTime(outcome.playerTime()));
        if (GameObject* red = highlights()[row]) red->setActive(true);
        return;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (outcome.place(k + 1) != place) continue;
        setText(names()[row], fmt::format("PLAYER {:02}", k + 1));
        setText(times()[row], finishTime(outcome.time(k + 1)));
        return;
    }
}

// --- the double-coins offer ---

// Once the ad has been asked to show, the score is paid again at once; the
// offer is taken once per results screen.
void playerStatistics::DoubleCoins() {
    AdService* ads = engine().service<AdService>();
    if (coinsDoubled || !ads) return;
    if (ads->rewardedLoaded()) ads->showRewarded();
    else if (ads->interstitialLoaded()) ads->showInterstitial();
    else return;
    Model::of(engine()).wallet.earn(total);
    total = saturatingAdd(total, total);
    setText(TotalResult, std::to_string(total));
    coinsDoubled = true;
    if (DoubleCoinsBtn) DoubleCoinsBtn->setActive(false);
}

Operations playerStatistics::operations() const {
    static const Operation table[] = {op<&playerStatistics::DoubleCoins>("DoubleCoins")};
    return table;
}

void playerStatistics::fields(Fields& f) {
    f("pos1", pos1);
    f("pos2", pos2);
    f("pos3", pos3);
    f("pos4", pos4);
    f("pos5", pos5);
    f("Time1", Time1);
    f("Time2", Time2);
    f("Time3", Time3);
    f("Time4", Time4);
    f("Time5", Time5);
    f("Red1", Red1);
    f("Red2", Red2);
    f("Red3", Red3);
    f("Red4", Red4);
    f("Red5", Red5);
    f("PlayerPosition", PlayerPosition);
    f("PlayerPosition2", PlayerPosition2);
    f("XTime", XTime);
    f("XDrift", XDrift);
    f("XNos", XNos);
    f("TotalTime", TotalTime);
    f("TotalDrift", TotalDrift);
    f("TotalNos", TotalNos);
    f("TotalResult", TotalResult);
    f("DoubleCoinsBtn", DoubleCoinsBtn);
    f("total", total);
    f("coinsDoubled", coinsDoubled);
}

}  // namespace dl
