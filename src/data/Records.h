#pragma once
// The player's records: for every level the best finishing time and the
// best score of a finished race, with the level's mode and the day the
// record last improved; and the "Ghost" setting (on unless turned off).
// Both are tables of their own in the preferences' file ("records" and
// "settings"), never preference keys.
//
// Only a finished race counts: one whose finish line took the player's
// time. A better time replaces the best time, a better score the best
// score, each on its own. Nothing here throws; a write that does not reach
// the file is said in the log, stays in effect for the session and answers
// as not saved.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace dl {

class Engine;
class RecordTable;

struct LevelRecord {
    std::int32_t level = 0;
    std::string mode;  // the level's mode ("Time Trial")
    float bestTime = 0.f;  // seconds
    std::int32_t bestScore = 0;
    std::string date;  // YYYY-MM-DD, the day the record last improved
};

// A race as the results screen has it.
struct RaceResult {
    std::int32_t level = 0;
    float time = 0.f;  // the player's finishing time; 0 when the line was never crossed
    std::int32_t score = 0;
    bool finished() const;
};

// What a race did to its level's record.
struct RecordChange {
    bool newTime = false;
    bool newScore = false;
    std::optional<float> previousTime;  // the best time before this race, when there was one
    bool saved = true;  // the change (if any) reached the file
};

class Records {
public:
    // The records in the file of `prefs` (in memory when it has none: a
    // store in memory, or one that cannot save just now).
    static std::unique_ptr<Records> open(const PreferenceStore& prefs, StoreReport report = {});
    // The engine's records, opened on its store the first time they are asked for.
    static Records& of(Engine& engine);

    ~Records();

    std::optional<LevelRecord> record(std::int32_t level) const;
    std::vector<LevelRecord> all() const;  // by level
    // Settles a race into its level's record; `date` is the day it is set on.
    RecordChange settle(const RaceResult& race, const std::string& date);

    // The level of the race being run, noted as its scene loads: by the
    // results a win has already moved the stored level on to the next one.
    void noteRace(std::int32_t level) { racedLevel_ = level; }
    std::int32_t racedLevel() const { return racedLevel_; }

    bool ghostOn() const;
    bool setGhostOn(bool on);  // true when saved

private:
    Records() = default;
    std::int32_t racedLevel_ = 0;
    bool unsaved_ = false;  // the store has no file to keep them in
    std::unique_ptr<RecordTable> levels_;
    std::unique_ptr<RecordTable> settings_;
};

// The "Ghost" setting of the engine's records: whether a race shows the
// ghost of the level's best run.
bool ghostOn(Engine& engine);
bool setGhostOn(Engine& engine, bool on);

// The local date, YYYY-MM-DD.
std::string today();
// A best time as minutes, seconds and hundredths: 75.3 s is "1:15.30".
std::string recordTime(float seconds);
// The records kept in the data folder `dataDir`, read without writing and
// without its lock (for tools, while a game may be running). Sets `error`
// when the file is there but cannot be read.
std::vector<LevelRecord> readRecords(const std::filesystem::path& dataDir, std::string& error);

}  // namespace dl
