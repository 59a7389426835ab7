/*
 * Plays a run of races on the autopilot in a data folder used for that run alone and reduces the
 * results to a few counts. playCareer feeds each round to CareerTally::add in the order raced,
 * which the streak counting relies on; summary then turns the counts into one line of text.
 */
#include "app/Career.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "app/Game.h"
#include "data/Rules.h"
#include "platform/os/Os.h"

namespace dl {

void CareerTally::add(const RoundResult& r) {
    ++races;
    topLevel = std::max(topLevel, r.level);
    if (r.won) ++wins;
    // From here on, races after the top was reached leave the losing run as it stood.
    if (racesToTop > 0) return;
    if (r.level >= rules::kLastRaisedLevel) {
        racesToTop = races;
        return;
    }
    // Loss, loss, win, loss gives 1, 2, 0, 1, so longestLosing stays 2.
    losing_ = r.won ? 0 : losing_ + 1;
    longestLosing = std::max(longestLosing, losing_);
}

std::string CareerTally::summary() const {
    const std::string reached = racesToTop > 0 ? fmt::format("level {} in race {}", rules::kLastRaisedLevel, racesToTop)
                                               : fmt::format("level {} not reached (highest level raced {})",
                                                             rules::kLastRaisedLevel, topLevel);
    return fmt::format("{}, longest losing run {}, {} of {} races won", reached, longestLosing, wins, races);
}

CareerTally playCareer(const CareerOptions& o) {
    const auto dir = std::filesystem::temp_directory_path() /
                     fmt::format("dustline-career-{}-{}", os::processId(), o.seed);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    CareerTally tally;
    {
        // This scope destroys the engine before its folder is removed below.
        GameOptions game;
        game.dataDir = dir.string();
        game.autoplay = true;
        game.seed = o.seed;
        auto engine = makeGame(game);
        RoundChoices choices;
        choices.declineOffers = o.declineOffers;
        playRounds(*engine, o.races, [&](const RoundResult& r) { tally.add(r); }, choices);
    }
    std::filesystem::remove_all(dir, ec);
    return tally;
}

}  // namespace dl
