#pragma once
// The balance report's text and chart, from the races of a sweep.

#include <cmath>
#include <iosfwd>
#include <vector>

#include "app/Balance.h"
#include "app/Career.h"

namespace dl {

struct CareerResult {
    std::uint64_t seed = 1;
    CareerTally tally;
};
// A line per career, then the worst of them against the targets.
void printCareers(const std::vector<CareerResult>& careers, const BalanceOptions& options, std::ostream& out);

// The scores of a level's races side by side: the autopilot's wins, and the
// keyboard player's low finishes (3rd or lower, or not finished).
struct ScoreSides {
    int autopilotWins = 0;
    int lowestWin = 0, medianWin = 0, highestWin = 0;
    int keyRaces = 0, keyLowFinishes = 0;
    int highestLowFinish = 0;  // 0 when the keyboard player had none
    int highestKeyScore = 0;   // over all its races, for comparison
    int medianKeyResets = 0;
    // Every autopilot win scored more than every low keyboard finish.
    bool winsAhead() const { return autopilotWins > 0 && lowestWin > highestLowFinish; }
};
ScoreSides scoreSides(const std::vector<const BalanceRace*>& races);
// A line per level: the two sets of scores and whether the wins come out ahead.
void printScores(const std::vector<BalanceRace>& races, const BalanceOptions& options, std::ostream& out);

// A line per level and bike, then a summary per bike against the targets.
void printBalance(const std::vector<BalanceRace>& races, const BalanceOptions& options, std::ostream& out);
// `outDir`/balance.svg: win rate by level, a line per bike. False (and a
// line on `errors`) when the file cannot be written.
bool writeBalanceChart(const std::vector<BalanceRace>& races, const BalanceOptions& options, std::ostream& errors);

// Figures of a set of races, shared by the lines, the summary and the tests.
struct BalanceFigures {
    int races = 0, wins = 0;
    double winRate = 0.0;           // 0 to 1
    double medianGap = NAN;         // player's time minus the best opponent's, where both finished
    double medianSpread = NAN;      // first to last finishing opponent
    double overtakeShare = NAN;     // races with 2+ finishing opponents where one beat one that started ahead
    double slotPlaceShare = NAN;    // the largest share of races any slot finished in one place
    double medianPayout = NAN;
    double medianCoinsPerMinute = NAN;
    float longestStuck = 0.f;
};
BalanceFigures balanceFigures(const std::vector<const BalanceRace*>& races);

}  // namespace dl
