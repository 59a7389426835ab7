/*
 * Turns the races of a sweep into tables, score comparisons, career lines and an SVG chart. For a
 * table row or a chart point, the races are narrowed by bike and level with select, which hands
 * out pointers into the vector it is given, and the set is then reduced by balanceFigures or
 * scoreSides. A median or share with nothing behind it travels as NAN and is printed as a dash, so
 * that it is not mistaken for zero. No results are kept between calls, and a race vector must stay
 * unchanged while pointers into it are in use.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <ostream>

namespace dl {

namespace {

// Takes a copy because it sorts. An even count averages the middle two, so 4, 1, 3, 2 gives 2.5;
// an empty set gives NAN.
double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The format is only known at run time, so a pattern that does not suit a double throws there
// instead of failing to compile.
std::string figure(double v, const char* format) { return std::isnan(v) ? "-" : fmt::format(fmt::runtime(format), v); }

// Both level bounds are included, and the order of the races is kept. The pointers dangle if the
// vector is destroyed or reallocated.
std::vector<const BalanceRace*> select(const std::vector<BalanceRace>& races, int bike, int first, int last,
                                       bool wonOnly = false) {
    std::vector<const BalanceRace*> out;
    for (const BalanceRace& r : races)
        if (r.bike == bike && r.level >= first && r.level <= last && (!wonOnly || r.won)) out.push_back(&r);
    return out;
}

// Did an opponent finish ahead of one that started in front of it? Slot 1
// starts at the front of the grid, slot 4 at its back.
bool overtook(const BalanceRace& r) {
    // Pairs with a non-finisher are passed over, as a time of 0 would otherwise look like the
    // fastest. Times of 62.0 for the first slot and 60.5 for the second count as a pass; equal
    // times do not.
    for (int a = 0; a < r.opponents; ++a)
        for (int b = a + 1; b < r.opponents; ++b)
            if (r.rivalTimes[a] > 0.f && r.rivalTimes[b] > 0.f && r.rivalTimes[b] < r.rivalTimes[a]) return true;
    return false;
}

// Bikes come in the order they first appear in the races, which sets the order of the rows and of
// the chart's legend.
std::vector<int> bikesOf(const std::vector<BalanceRace>& races) {
    std::vector<int> bikes;
    for (const BalanceRace& r : races)
        if (std::find(bikes.begin(), bikes.end(), r.bike) == bikes.end()) bikes.push_back(r.bike);
    return bikes;
}

}  // namespace

BalanceFigures balanceFigures(const std::vector<const BalanceRace*>& races) {
    BalanceFigures f;
    std::vector<double> gaps, spreads, payouts, perMinute;
    int overtakeRaces = 0, overtakes = 0;
    std::map<std::pair<int, int>, int> slotPlaces;  // (slot, place) -> races
    std::map<int, int> slotRaces;
    for (const BalanceRace* r : races) {
        ++f.races;
        if (r->won) ++f.wins;
        payouts.push_back(r->payout);
        // Races of a second or less after the release are left out, since dividing by almost
        // nothing would give an absurd rate. A payout of 300 over 90 seconds gives 200 a minute.
        if (r->raceSeconds > 1.0) perMinute.push_back(r->payout / (r->raceSeconds / 60.0));
        f.longestStuck = std::max(f.longestStuck, r->longestStuck);
        float best = 0.f, first = 0.f, last = 0.f;
        int finishers = 0;
        for (int k = 0; k < r->opponents; ++k) {
            const float t = r->rivalTimes[static_cast<std::size_t>(k)];
            if (t <= 0.f) continue;
            best = finishers == 0 ? t : std::min(best, t);
            first = finishers == 0 ? t : std::min(first, t);
            last = finishers == 0 ? t : std::max(last, t);
            ++finishers;
            // Slots are compared only in fields of four opponents. In a smaller field there are
            // fewer places to share out, so one slot would hold one place more often by that
            // alone.
            if (r->opponents == 4) {
                ++slotPlaces[{k, r->rivalPlaces[static_cast<std::size_t>(k)]}];
                ++slotRaces[k];
            }
        }
        // Positive when the player came in after the fastest opponent: 65.0 against 62.5 gives
        // +2.5. A race the player did not finish adds no gap.
        if (finishers > 0 && r->playerTime > 0.f) gaps.push_back(r->playerTime - best);
        // One finisher has no spread and nobody to pass, so such a race counts in neither figure,
        // nor in the divisor of the overtaking share.
        if (finishers >= 2) {
            spreads.push_back(last - first);
            ++overtakeRaces;
            if (overtook(*r)) ++overtakes;
        }
    }
    // Unlike the medians, the win rate of an empty set is 0.0 and not NAN, so callers that must
    // tell the two apart look at the race count.
    f.winRate = f.races ? static_cast<double>(f.wins) / f.races : 0.0;
    f.medianGap = median(gaps);
    f.medianSpread = median(spreads);
    f.overtakeShare = overtakeRaces ? static_cast<double>(overtakes) / overtakeRaces : NAN;
    // A slot that finished 10 races, 6 of them in one place, gives 0.6. The NAN start has to be
    // swapped for 0.0, because std::max would keep a NAN first argument for good. The divisor is
    // never zero, as both maps are filled together.
    for (auto [key, n] : slotPlaces)
        f.slotPlaceShare = std::max(std::isnan(f.slotPlaceShare) ? 0.0 : f.slotPlaceShare,
                                    static_cast<double>(n) / slotRaces[key.first]);
    f.medianPayout = median(payouts);
    f.medianCoinsPerMinute = median(perMinute);
    return f;
}

void printBalance(const std::vector<BalanceRace>& races, const BalanceOptions& o, std::ostream& out) {
    if (o.eachRace)
        for (const BalanceRace& r : races) {
            std::string rivals;
            for (int k = 0; k < r.opponents; ++k)
                rivals += fmt::format("  AI{} {} {:.2f}", k + 1, r.rivalPlaces[k], r.rivalTimes[k]);
            out << fmt::format("race level {} seed {} bike {}: place {} time {:.2f}{} payout {} resets {}\n", r.level,
                               r.seed, r.bike, r.place, r.playerTime, rivals, r.payout, r.resets);
        }
    out << fmt::format("{:>5}  {:<11} {:>4}  {:>5}  {:>8}  {:>8}  {:>7}  {:>8}  {:>7}\n", "level", "mode", "bike",
                       "wins", "gap s", "spread s", "payout", "coins/min", "stuck s");
    for (int bike : bikesOf(races))
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
            const auto set = select(races, bike, level, level);
            // Levels not raced on this bike get no row, so the sweep need not be complete.
            if (set.empty()) continue;
            const BalanceFigures f = balanceFigures(set);
            out << fmt::format("{:>5}  {:<11} {:>4}  {:>4.0f}%  {:>8}  {:>8}  {:>7}  {:>8}  {:>7.1f}\n", level,
                               set.front()->mode, bike, 100.0 * f.winRate, figure(f.medianGap, "{:+.1f}"),
                               figure(f.medianSpread, "{:.1f}"), figure(f.medianPayout, "{:.0f}"),
                               figure(f.medianCoinsPerMinute, "{:.0f}"), f.longestStuck);
        }
    for (int bike : bikesOf(races)) {
        const BalanceFigures all = balanceFigures(select(races, bike, o.firstLevel, o.lastLevel));
        // These two level ranges are fixed, whatever range was swept. A sweep of levels 1 to 10
        // leaves the late set empty, and its share is then printed as a dash.
        const BalanceFigures early = balanceFigures(select(races, bike, 1, 5));
        const BalanceFigures late = balanceFigures(select(races, bike, 26, 30));
        std::vector<const BalanceRace*> classic;
        for (const BalanceRace* r : select(races, bike, o.firstLevel, o.lastLevel))
            if (r->mode == "Classic") classic.push_back(r);
        // The pass share comes from the Classic races alone, while the spread and the slot share
        // printed beside it cover all modes of the sweep.
        const BalanceFigures c = balanceFigures(classic);
        std::vector<double> wonPay;
        // Only won races count here, so the range shows what a win pays and is not pulled down by
        // losses.
        for (const BalanceRace* r : select(races, bike, 1, 10, true)) wonPay.push_back(r->payout);
        std::sort(wonPay.begin(), wonPay.end());
        // The race count is tested because an empty set has a win rate of 0.0, which would read as
        // every race lost.
        out << fmt::format("\nbike {}: {} races, won {:.0f}%; levels 1-5 won {}, levels 26-30 won {}\n", bike,
                           all.races, 100.0 * all.winRate, figure(early.races ? 100.0 * early.winRate : NAN, "{:.0f}%"),
                           figure(late.races ? 100.0 * late.winRate : NAN, "{:.0f}%"));
        out << fmt::format("  opponents: median finish spread {} s; Classic races with a pass {}; "
                           "largest share of one slot in one place {}\n",
                           figure(all.medianSpread, "{:.1f}"), figure(100.0 * c.overtakeShare, "{:.0f}%"),
                           figure(100.0 * all.slotPlaceShare, "{:.0f}%"));
        out << fmt::format("  longest any vehicle stayed within 2 m: {:.1f} s\n", all.longestStuck);
        // With no win in these levels there is no front or back element to read, so the line is
        // left out.
        if (!wonPay.empty())
            out << fmt::format("  won races of levels 1-10 paid {:.0f} / {:.0f} / {:.0f} coins (min / median / max), "
                               "before doubling\n",
                               wonPay.front(), median(wonPay), wonPay.back());
        out << fmt::format("  median coins per minute of race: {}\n", figure(all.medianCoinsPerMinute, "{:.0f}"));
    }
}

namespace {
// A finish that is not a good result: 3rd or lower, or not finished at all.
// (Last of a field of two is 2nd: the place's multiplier is 4 there.)
bool lowFinish(const BalanceRace& r) { return r.place <= 0 || r.place >= 3 || !(r.playerTime > 0.f); }
}  // namespace

// The two sides are filtered differently: of the autopilot's races only the wins are used, while
// every keyboard race counts towards the best score and the resets, and only its lost low finishes
// towards the score to beat.
ScoreSides scoreSides(const std::vector<const BalanceRace*>& races) {
    ScoreSides s;
    std::vector<double> wins, resets;
    for (const BalanceRace* r : races) {
        if (!r->keys) {
            if (r->won) wins.push_back(r->score);
            continue;
        }
        ++s.keyRaces;
        resets.push_back(r->resets);
        s.highestKeyScore = std::max(s.highestKeyScore, r->score);
        if (!r->won && lowFinish(*r)) {
            ++s.keyLowFinishes;
            s.highestLowFinish = std::max(s.highestLowFinish, r->score);
        }
    }
    s.autopilotWins = static_cast<int>(wins.size());
    // Without a win the three scores stay 0, and winsAhead is false because it also asks for at
    // least one win.
    if (!wins.empty()) {
        std::sort(wins.begin(), wins.end());
        s.lowestWin = static_cast<int>(wins.front());
        // The cast drops the half an even count can leave: wins of 900 and 1001 have a median of
        // 950.5, shown as 950.
        s.medianWin = static_cast<int>(median(wins));
        s.highestWin = static_cast<int>(wins.back());
    }
    if (!resets.empty()) s.medianKeyResets = static_cast<int>(median(resets));
    return s;
}

namespace {
// The keyboard player's look-aheads among the races, in order.
std::vector<float> lookAheadsOf(const std::vector<BalanceRace>& races) {
    std::vector<float> aims;
    for (const BalanceRace& r : races)
        if (r.keys && std::find(aims.begin(), aims.end(), r.lookAhead) == aims.end()) aims.push_back(r.lookAhead);
    std::sort(aims.begin(), aims.end());
    return aims;
}
}  // namespace

void printScores(const std::vector<BalanceRace>& races, const BalanceOptions& o, std::ostream& out) {
    if (o.eachRace)
        for (const BalanceRace& r : races)
            out << fmt::format(
                "race level {} seed {} bike {} {}: place {} time {:.2f} score {} (skid {}, own {}, nos {}) "
                "resets {}\n",
                r.level, r.seed, r.bike, r.keys ? fmt::format("keys {:g} m", r.lookAhead) : "autopilot", r.place,
                r.playerTime, r.score, r.skid, r.ownSkid, r.nitro, r.resets);
    // Held back until all tables are out, so that the verdicts for the different look-aheads stand
    // together at the end.
    std::vector<std::string> verdicts;
    for (float aim : lookAheadsOf(races)) {
        // The autopilot's races beside the keyboard player's at this look-ahead.
        std::vector<BalanceRace> sides;
        // The autopilot's races go into every table, as they do not depend on the look-ahead. The
        // exact float comparison works because each aim was itself read from these races.
        for (const BalanceRace& r : races)
            if (!r.keys || r.lookAhead == aim) sides.push_back(r);
        out << fmt::format("\nthe keyboard player aiming {:g} m down the road:\n", aim);
        out << fmt::format("{:>5}  {:<11} {:>4}  {:>9}  {:>20}  {:>9}  {:>12}  {:>10}  {:>6}  {}\n", "level", "mode",
                           "bike", "autowins", "win score min/med/max", "keys low", "best low", "best keys", "resets",
                           "wins ahead");
        int levels = 0, ahead = 0;
        for (int bike : bikesOf(sides))
            for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
                const auto set = select(sides, bike, level, level);
                if (set.empty()) continue;
                const ScoreSides s = scoreSides(set);
                ++levels;
                // One low keyboard finish that ties with the lowest win is enough to lose the
                // level, as winsAhead asks for strictly more.
                if (s.winsAhead()) ++ahead;
                out << fmt::format("{:>5}  {:<11} {:>4}  {:>4}/{:<4}  {:>20}  {:>4}/{:<4}  {:>12}  {:>10}  {:>6}  {}\n",
                                   level, set.front()->mode, bike, s.autopilotWins, o.seeds,
                                   fmt::format("{}/{}/{}", s.lowestWin, s.medianWin, s.highestWin), s.keyLowFinishes,
                                   s.keyRaces, s.keyLowFinishes ? std::to_string(s.highestLowFinish) : "-",
                                   s.highestKeyScore, s.medianKeyResets, s.winsAhead() ? "yes" : "NO");
            }
        verdicts.push_back(
            fmt::format("every autopilot win outscored every low keyboard finish on {} of {} levels "
                        "(look-ahead {:g} m)\n",
                        ahead, levels, aim));
    }
    out << "\n";
    for (const std::string& v : verdicts) out << v;
}

void printCareers(const std::vector<CareerResult>& careers, const BalanceOptions& o, std::ostream& out) {
    if (careers.empty()) return;
    int worstRaces = 0, worstLosing = 0, missed = 0;
    out << fmt::format("\ncareers of {} races from a fresh install, every double-coins offer declined:\n",
                       o.careerRaces);
    for (const CareerResult& c : careers) {
        out << fmt::format("  seed {}: {}\n", c.seed, c.tally.summary());
        // A count of 0 means the career never reached the top level. It cannot raise the maximum
        // below, so it is counted apart: 40, 0 and 55 print as 55 at most, with 1 of 3 not there.
        if (c.tally.racesToTop == 0) ++missed;
        worstRaces = std::max(worstRaces, c.tally.racesToTop);
        worstLosing = std::max(worstLosing, c.tally.longestLosing);
    }
    out << fmt::format("  races to level 30: {} at most{}; longest losing run: {}\n",
                       worstRaces > 0 ? std::to_string(worstRaces) : "-",
                       missed ? fmt::format(" ({} of {} careers did not get there)", missed, careers.size()) : "",
                       worstLosing);
}

bool writeBalanceChart(const std::vector<BalanceRace>& races, const BalanceOptions& o, std::ostream& errors) {
    constexpr double W = 820, H = 420, left = 60, right = 20, top = 40, bottom = 50;
    // The right end is at least one level past the left, or a sweep of a single level would divide
    // by zero in x().
    const int first = o.firstLevel, last = std::max(o.lastLevel, o.firstLevel + 1);
    // Level 1 of 1 to 30 lands at 60 and level 30 at 800, inside the margins.
    auto x = [&](double level) { return left + (level - first) / (last - first) * (W - left - right); };
    // SVG's y grows downwards, so the rate is turned over: 1.0 is at 40, 0.5 at 205 and 0.0 at
    // 370.
    auto y = [&](double rate) { return top + (1.0 - rate) * (H - top - bottom); };
    static const char* colours[] = {"#d7301f", "#2b6cb0", "#2f9e44", "#d4a017", "#8e44ad"};

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"24\" font-size=\"16\">Autopilot win rate by level ({3} seeds a level)</text>\n",
        W, H, left, o.seeds);
    // The targets: most races of the first levels won, few of levels 26-30 on the starter bike.
    if (first <= 5)
        svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#2f9e44\" opacity=\"0.12\"/>\n",
                           x(first), y(1.0), x(std::min(5, last)) - x(first), y(0.7) - y(1.0));
    // Both edges are clamped to the swept range, so the band does not run past the plot when the
    // sweep starts after 26 or ends before 30.
    if (last >= 26)
        svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#d7301f\" opacity=\"0.10\"/>\n",
                           x(std::max(26, first)), y(0.35), x(std::min(30, last)) - x(std::max(26, first)),
                           y(0.0) - y(0.35));
    for (int pct = 0; pct <= 100; pct += 20)
        svg += fmt::format("<line x1=\"{0}\" x2=\"{1}\" y1=\"{2}\" y2=\"{2}\" stroke=\"#ddd\"/><text x=\"{3}\" "
                           "y=\"{4}\" text-anchor=\"end\">{5}%</text>\n",
                           left, W - right, y(pct / 100.0), left - 6, y(pct / 100.0) + 4, pct);
    // Over a long range only every fifth level is labelled, counted from the first: 1 to 30 shows
    // 1, 6, 11, 16, 21 and 26.
    for (int level = first; level <= o.lastLevel; level += (o.lastLevel - first > 20 ? 5 : 1))
        svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x(level), H - bottom + 18,
                           level);
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">level</text>\n", (left + W - right) / 2,
                       H - 12);
    int legend = 0;
    for (int bike : bikesOf(races)) {
        std::string points;
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
            const auto set = select(races, bike, level, level);
            // A level without races adds no point, so the line runs straight between its
            // neighbours instead of dropping to zero.
            if (!set.empty()) points += fmt::format("{:.1f},{:.1f} ", x(level), y(balanceFigures(set).winRate));
        }
        const char* colour = colours[(bike - 1) % 5];
        svg += fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"2.5\" points=\"{}\"/>\n", colour,
                           points);
        svg += fmt::format("<text x=\"{}\" y=\"{}\" fill=\"{}\">bike {}</text>\n", W - right - 60,
                           top + 16 + 16 * legend++, colour, bike);
    }
    svg += "</svg>\n";

    // The error code keeps this from throwing. It is not looked at, because a folder that could
    // not be made shows up when the file is written.
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    const std::filesystem::path file = std::filesystem::path(o.outDir) / "balance.svg";
    std::ofstream f(file);
    f << svg;
    // The flush forces the buffered text out, so a full disk is noticed here, as is a file that
    // never opened.
    if (!f.flush()) {
        errors << "balance: cannot write " << file.string() << ": check that the folder exists and is writable\n";
        return false;
    }
    errors << "balance: chart in " << file.string() << "\n";
    return true;
}

}  // namespace dl
