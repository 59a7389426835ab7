#pragma once
// Re-running a recorded race: on a fresh engine with an in-memory store (the
// player's own progress is never touched), the recording's level, bike and
// seed, the bike acting on the recorded controls, every frame as long as it
// was. `dustline verify` compares the result with the recorded one;
// `dustline replay` shows the re-run in the window at its own pace.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "race/RunRecording.h"

namespace dl {

// An engine that races `run` again from its first frame once "Race" loads
// (loadReplay does that).
std::unique_ptr<Engine> makeReplayEngine(std::shared_ptr<const RunRecording> run);
void loadReplay(Engine& engine, const RunRecording& run);

// The replay engine with the race loaded, ready for its first frame.
std::unique_ptr<Engine> startReplay(std::shared_ptr<const RunRecording> run);

// The run `dustline replay` plays: `file`, else the kept run of `level` in
// the data folder; null, with one line on `err`, when there is none. A run
// of another build is played all the same, with a warning on `err`.
std::shared_ptr<const RunRecording> runToReplay(const std::filesystem::path& dataDir, int level,
                                                const std::string& file, std::ostream& err);
// `dustline replay --export N FILE`: 0 when written, 2 (with one line) when not.
int exportKeptRun(const std::filesystem::path& dataDir, const std::string& level, const std::string& file,
                  std::ostream& out, std::ostream& err);

// Where a re-run first parts from its recording: the frame (counted from 1,
// as the recording's frames) and what differs there, in words.
struct Departure {
    std::size_t frame = 0;
    std::string what;
};

// A re-run of a recorded race, headless: the result it came to, and the
// first frame at which its bike was not where the recording says (its
// poses compared exactly, as the file keeps them) or its race ended
// before the recorded one.
struct ReRun {
    RunResult result;
    std::size_t poses = 0;
    std::optional<Departure> departure;
};
ReRun rerunChecked(const RunRecording& run);

// Runs the recorded race through, headless, and answers its result.
RunResult rerun(const RunRecording& run);

// `dustline verify FILE`: 0 when the re-run drives every recorded pose and
// comes to the recorded result exactly, 1 when it does not (the frame it
// parts at said), 2 for a file that is no recording or a damaged one, 3
// for a recording made by another build.
int verifyRunFile(const std::string& file, std::ostream& out, std::ostream& err);

// The window's pace for a replay: each display frame runs the recorded
// frames its real time covers, at 1x, 2x or 4x; none while paused. The
// replay's label says the speed it plays at.
class ReplayPace {
public:
    static constexpr int kPauseKey = 'p';
    static constexpr int kSpeedKey = 'f';  // 1x, 2x, 4x, 1x, ...
    static constexpr int kEndKey = 27;     // Escape

    static bool validSpeed(int speed) { return speed == 1 || speed == 2 || speed == 4; }
    // `speed`: one of 1, 2 and 4 (validSpeed), the speed to start at.
    explicit ReplayPace(std::shared_ptr<const RunRecording> run, int speed = 1)
        : run_(std::move(run)), speed_(validSpeed(speed) ? speed : 1) {}
    void run(Engine& engine, float realStep);
    // Every key reaches the replay, none the race: true when it did something.
    bool key(Engine& engine, int code, bool down);
    int speed() const { return speed_; }
    bool paused() const { return paused_; }

private:
    std::shared_ptr<const RunRecording> run_;
    std::size_t next_ = 0;
    double owed_ = 0.0;
    int speed_ = 1;
    bool paused_ = false;
};

}  // namespace dl
