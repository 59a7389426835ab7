/*
 * Keeps the best time and score of each level, and the ghost setting, in two tables opened on the
 * preference store's file. Records::settle compares a finished race with the stored row and writes
 * back the better of each value. Rows read back pass through fromRow, which drops those it cannot
 * accept. When the store names no file the tables are opened with an empty path and filled from
 * the file it was loaded from, if there is one.
 */
#include "data/Records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "data/Coins.h"
#include "data/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/store/RecordTable.h"

namespace dl {

namespace {

// The tables and their columns, as they are in the file: never rename one.
constexpr const char* kRecordsTable = "records";
// The order matters as well as the names: fromRow reads the cells by position and settle writes
// them in this order.
const std::vector<std::string> kRecordColumns = {"mode", "best_time", "best_score", "date"};
constexpr const char* kSettingsTable = "settings";
const std::vector<std::string> kSettingColumns = {"value"};
constexpr const char* kGhostKey = "Ghost";
// The preferences' file in a data folder, which the tables share.
constexpr const char* kStoreFile = "prefs.sqlite3";

// A race lasts five minutes at most; a longer or odd time is not a finish.
constexpr float kLongestRace = 3600.f;

// A number may come back as a real or an integer, so both are taken: an integer 90 reads as 90.0.
// Other cells give 0, which fromRow treats as no time.
double realOf(const Cell& c) {
    if (const auto* d = std::get_if<double>(&c)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&c)) return static_cast<double>(*i);
    return 0.0;
}
// A real is cut toward zero, so 12.9 gives 12. A cell that holds no number gives `absent`.
std::int64_t intOf(const Cell& c, std::int64_t absent) {
    if (const auto* i = std::get_if<std::int64_t>(&c)) return *i;
    if (const auto* d = std::get_if<double>(&c)) return truncateToInt32(*d);
    return absent;
}
std::string textOf(const Cell& c) {
    const auto* s = std::get_if<std::string>(&c);
    return s ? *s : std::string();
}

// The whole key must be a level number: "7" is taken, while "7x" and "51" are refused. A row with
// fewer than four cells is refused before any is read.
std::optional<LevelRecord> fromRow(std::string_view key, const Cells& cells) {
    LevelRecord r;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), r.level);
    if (ec != std::errc{} || end != key.data() + key.size() || !levelMode(r.level) || cells.size() < 4)
        return std::nullopt;
    r.mode = textOf(cells[0]);
    const double time = realOf(cells[1]);
    // An unusable time becomes 0, meaning none, and the row's score is still kept.
    r.bestTime = std::isfinite(time) && time > 0.0 && time < kLongestRace ? static_cast<float>(time) : 0.f;
    r.bestScore = saturate(intOf(cells[2], 0));
    r.date = textOf(cells[3]);
    return r;
}

std::vector<LevelRecord> fromRows(const std::vector<KeyedRow>& rows) {
    std::vector<LevelRecord> out;
    for (const KeyedRow& row : rows)
        if (auto r = fromRow(row.key, row.cells)) out.push_back(std::move(*r));
    // Keys are text, where "10" comes before "2", so the order is made from the parsed numbers.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    return out;
}

}  // namespace

// Both ends are excluded, 0 and 3600 alike, and fromRow applies the same limits to a stored time.
bool RaceResult::finished() const { return std::isfinite(time) && time > 0.f && time < kLongestRace; }

Records::~Records() = default;

namespace {

// Copies the rows unchecked; fromRow judges the records when they are read.
void seedFrom(const std::filesystem::path& file, RecordTable& levels, RecordTable& settings) {
    if (file.empty()) return;
    std::string error;
    for (auto& row : RecordTable::read(file, kRecordsTable, kRecordColumns, error)) levels.put(row.key, std::move(row.cells));
    for (auto& row : RecordTable::read(file, kSettingsTable, kSettingColumns, error))
        settings.put(row.key, std::move(row.cells));
}

}  // namespace

std::unique_ptr<Records> Records::open(const PreferenceStore& prefs, StoreReport report) {
    std::unique_ptr<Records> r(new (std::nothrow) Records);
    if (!r) return nullptr;
    // A store that cannot save has no file to offer: the records play on in
    // memory, and their writes answer as not saved.
    const std::filesystem::path file = prefs.file();
    if (file.empty()) {
        // An empty path alone does not mark the session as unsaved; the store must also report a
        // problem.
        if (const auto problem = prefs.saveProblem()) {
            r->unsaved_ = true;
            if (report) report("Records are kept in memory only this session: " + *problem + ".");
        }
    }
    r->levels_ = RecordTable::open(file, kRecordsTable, kRecordColumns, report);
    r->settings_ = RecordTable::open(file, kSettingsTable, kSettingColumns, report);
    // A file that cannot be written (a read-only folder) still holds the
    // records, as it holds the preferences: they are read into memory.
    if (file.empty() && r->levels_ && r->settings_) seedFrom(prefs.loadedFrom(), *r->levels_, *r->settings_);
    return r;
}

Records& Records::of(Engine& engine) {
    if (Records* r = engine.service<Records>()) return *r;
    try {
        Log* log = &engine.log();
        // The report holds a plain pointer to the engine's log, so it must not be called once that
        // log is gone.
        std::shared_ptr<Records> r = open(engine.prefs(), [log](const std::string& line) { log->error(line); });
        if (r) {
            engine.provide(r);
            return *r;
        }
    } catch (...) {  // out of memory: below
    }
    // Without tables it has no records, reads the ghost as on and answers false to writes. It is
    // not provided to the engine, so the next call tries to open the tables again.
    static Records none;  // a table-less stand-in that keeps nothing
    return none;
}

std::optional<LevelRecord> Records::record(std::int32_t level) const {
    if (!levels_) return std::nullopt;
    const std::string key = std::to_string(level);
    const auto cells = levels_->get(key);
    return cells ? fromRow(key, *cells) : std::nullopt;
}

std::vector<LevelRecord> Records::all() const { return levels_ ? fromRows(levels_->rows()) : std::vector<LevelRecord>{}; }

// Time and score are judged apart. With 62.5 s and 1200 stored, a race of 61 s and 1000 sets
// newTime only, and the row becomes 61 s and 1200 with the new date. An unfinished race writes
// nothing but still reports the previous time.
RecordChange Records::settle(const RaceResult& race, const std::string& date) {
    RecordChange change;
    const auto mode = levelMode(race.level);
    const auto before = record(race.level);
    if (before && before->bestTime > 0.f) change.previousTime = before->bestTime;
    if (!mode || !race.finished() || !levels_) return change;

    // With no earlier time any finish is a new best; an equal time is not.
    change.newTime = !change.previousTime || race.time < *change.previousTime;
    change.newScore = !before || race.score > before->bestScore;
    if (!change.newTime && !change.newScore) return change;
    // The old values can be read here because newTime is false only when a previous time exists,
    // and newScore only when a row does.
    const float time = change.newTime ? race.time : *change.previousTime;
    const std::int32_t score = change.newScore ? race.score : before->bestScore;
    // The put comes before the unsaved_ test, so a record held in memory still counts for the
    // session though it answers as not saved.
    change.saved = levels_->put(std::to_string(race.level),
                                {std::string(modeName(*mode)), double{time}, std::int64_t{score}, date}) &&
                   !unsaved_;
    return change;
}

// The ghost is on unless a stored number says 0: a missing row, an empty one or a text cell all
// read as on.
bool Records::ghostOn() const {
    const auto cells = settings_ ? settings_->get(kGhostKey) : std::nullopt;
    return !cells || cells->empty() || intOf(cells->front(), 1) != 0;
}

bool Records::setGhostOn(bool on) {
    return settings_ && settings_->put(kGhostKey, {std::int64_t{on ? 1 : 0}}) && !unsaved_;
}

bool ghostOn(Engine& engine) { return Records::of(engine).ghostOn(); }
bool setGhostOn(Engine& engine, bool on) { return Records::of(engine).setGhostOn(on); }

std::string today() {
    try {
        return fmt::format("{:%Y-%m-%d}", fmt::localtime(std::time(nullptr)));
    } catch (...) {  // no local time to be had: the record goes undated
        return {};
    }
}

// Rounding to whole hundredths comes before the split, so carries reach the minutes: 59.996 s
// becomes 6000 and prints 1:00.00, not 0:60.00. NaN is replaced first because clamp would pass it
// through; negative times print as 0:00.00 and infinity as 60:00.00.
std::string recordTime(float seconds) {
    const double s = std::isnan(seconds) ? 0.0 : std::clamp(double{seconds}, 0.0, double{kLongestRace});
    const auto hundredths = static_cast<std::int64_t>(std::llround(s * 100.0));
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

// Reads the table straight from a data folder, with no engine or open Records, and applies the
// same row checks and level order as Records::all.
std::vector<LevelRecord> readRecords(const std::filesystem::path& dataDir, std::string& error) {
    return fromRows(RecordTable::read(dataDir / kStoreFile, kRecordsTable, kRecordColumns, error));
}

}  // namespace dl
