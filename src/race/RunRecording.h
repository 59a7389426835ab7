#pragma once
// One race as the player drove it: what it was (level, mode, bike, seed,
// the build), every frame's time, the controls the player's bike acted on
// in each physics step, the bike's pose at 20 Hz from the start release,
// and the result the race came to. The same bytes are the kept best run of
// a level (runs/level-N.dlrun in the data folder) and an exported replay;
// docs/replays.md describes them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace dl {

// The controls of one physics step, in the steps the recording keeps them
// in: the bike acts on exactly these values (`of` rounds live controls to
// them), so a re-run from the recording acts on the same.
struct StepControls {
    std::uint8_t throttle = 0, brake = 0, handbrake = 0;  // of 255: full
    std::int16_t steer = 0;                               // of 8192: full lock, negative left
    std::uint8_t boost = 64;                              // of 64: 64 at rest, 128 with the nitro held
    std::uint8_t resets = 0;  // resets the player asked for just before this step
    bool operator==(const StepControls&) const = default;

    static StepControls of(float throttle, float brake, float steer, float handbrake, float boost);
    float throttleValue() const { return static_cast<float>(throttle) / 255.f; }
    float brakeValue() const { return static_cast<float>(brake) / 255.f; }
    float handbrakeValue() const { return static_cast<float>(handbrake) / 255.f; }
    float steerValue() const { return static_cast<float>(steer) / 8192.f; }
    float boostValue() const { return static_cast<float>(boost) / 64.f; }
};

struct Pose {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
};

struct RunResult {
    std::array<std::int32_t, 5> places{};  // Player, AI1..AI4; 0: never placed
    std::array<float, 5> times{};          // 0: did not finish
    bool operator==(const RunResult&) const = default;
};

struct RunRecording {
    static constexpr float kPoseRate = 20.f;  // poses a second, from the start release

    std::uint64_t build = 0;
    // The format of the file it was read from: 2 carries a checksum of its
    // bytes, 1 (older files) none; 0 for one never read from a file.
    // Written, a recording is always format 2.
    std::uint16_t format = 0;
    std::int32_t level = 0;
    std::int32_t mode = 0;        // RaceMode
    std::int32_t bike = 0;        // garage index 0..4
    std::uint64_t seed = 1;
    bool firstRace = false;       // the race showed the instructions panel
    double startTime = 0.0;       // the engine's clock when the race loaded: delayed
                                  // calls fall due on it, so a re-run starts it there
    RunResult claimed;
    std::vector<float> frames;    // every frame's scaled time, from the load
    std::vector<StepControls> steps;
    std::vector<Pose> poses;      // pose k at k / kPoseRate s after the release

    bool readFromFile() const { return format != 0; }
    bool checksummed() const { return format >= 2; }
    float finishTime() const { return claimed.times[0]; }
    bool finished() const { return claimed.times[0] > 0.f; }
    // Where the bike was `t` seconds after the release, between the two
    // poses either side; the last pose after the end, nullopt without any.
    std::optional<Pose> poseAt(float t) const;
};

// `pose` as the file keeps it (to the millimetre and 1/32767 of the
// rotation's parts): a pose read back from a file is exactly asKept of the
// pose written.
Pose asKept(const Pose& pose);

// The file's bytes; decoding checks every count and length and answers
// nullopt with `why` (one line) for anything that is not such a file.
std::string encodeRun(const RunRecording& run);
std::optional<RunRecording> decodeRun(const std::string& bytes, std::string& why);

inline constexpr std::size_t kMaxRunFileBytes = 2u << 20;
// Whether the file of `run` reads back: within the counts and size a reader takes.
bool fitsRunFile(const RunRecording& run);

// Reading and writing files: a write goes to a temporary file renamed over
// the old one, so a crash never leaves half a recording.
std::optional<RunRecording> readRunFile(const std::filesystem::path& file, std::string& why);
bool writeRunFile(const std::filesystem::path& file, const RunRecording& run, std::string& why);

// The kept best run of a level in a data folder.
std::filesystem::path keptRunPath(const std::filesystem::path& dataDir, int level);

}  // namespace dl
