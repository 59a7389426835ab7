#include "app/Replay.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/RaceSlots.h"
#include "platform/math/SimMath.h"
#include "platform/os/Os.h"
#include "race/BuildId.h"
#include "race/RunArchive.h"
#include "race/RunRecorder.h"
#include "scenes/RaceHud.h"

namespace dl {

namespace {

bool inRace(const Engine& e) { return e.scene() && e.scene()->name() == "Race"; }

// One recorded frame. The recording kept each frame's scaled time, so the
// re-run runs it at scale 1 (a pause in the recorded race was its frames' short times).
void recordedFrame(Engine& e, float dt) {
    // Set again before each frame, since a scale changed during the previous frame would otherwise
    // stretch or shrink this one.
    e.setTimeScale(1.f);
    e.frame(dt);
}

RunResult resultIn(Engine& e) {
    if (auto* archive = e.service<RunArchive>(); archive && archive->last) return archive->last->claimed;
    RunResult r;
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) {
        r.places[k] = RaceOutcome::of(e).place(k);
        r.times[k] = RaceOutcome::of(e).time(k);
    }
    return r;
}

std::string racerLine(const char* name, std::int32_t place, float time) {
    return fmt::format("{:<6} place {}  {}", name, place, time > 0.f ? fmt::format("{:9.4f} s", time) : "did not finish");
}

}  // namespace

std::unique_ptr<Engine> makeReplayEngine(std::shared_ptr<const RunRecording> run) {
    EngineParts parts{run->seed, {}, false};
    parts.ads.seed = run->seed;
    auto engine = assembleEngine(parts);
    auto archive = std::make_shared<RunArchive>();
    archive->replay = run;
    engine->provide(archive);
    Model& m = Model::of(*engine);
    const int bike = std::clamp(run->bike, 0, 4);
    for (int k = 1; k <= bike; ++k) m.garage.give(k);
    m.garage.select(bike);
    m.progress.setLevel(run->level);
    m.progress.setRaced(!run->firstRace);
    return engine;
}

// Delayed calls fall due on the engine's clock: it starts where the
// recorded race's did, so that they fall in the same frames.
void loadReplay(Engine& engine, const RunRecording& run) {
    engine.time().time = run.startTime;
    engine.loadSceneNow("Race");
}

std::unique_ptr<Engine> startReplay(std::shared_ptr<const RunRecording> run) {
    auto engine = makeReplayEngine(run);
    loadReplay(*engine, *run);
    return engine;
}

std::shared_ptr<const RunRecording> runToReplay(const std::filesystem::path& dataDir, int level,
                                                const std::string& file, std::ostream& err) {
    if (file.empty() && level == 0) {
        err << "dustline replay: say which run: --level N, --export N FILE or a recording's FILE\n";
        return nullptr;
    }
    std::string why;
    auto run = readRunFile(file.empty() ? keptRunPath(dataDir, level) : std::filesystem::path(file), why);
    if (!run) {
        err << "dustline replay: " << why << '\n';
        return nullptr;
    }
    // Another build may move the bikes differently on the same controls
    // (its handling, say): the replay shows this build's race, which need
    // not end as the recorded one did.
    if (run->build != buildId())
        err << "dustline replay: recorded by another build: the race plays by this build's handling and may not "
               "end as it was driven\n";
    return std::make_shared<const RunRecording>(std::move(*run));
}

int exportKeptRun(const std::filesystem::path& dataDir, const std::string& levelText, const std::string& file,
                  std::ostream& out, std::ostream& err) {
    const int level = std::atoi(levelText.c_str());
    if (level < 1 || level > kLevelCount) {
        err << "dustline replay: --export takes a level (1 to 50) and a file, not \"" << levelText << "\"\n";
        return 2;
    }
    const auto run = runToReplay(dataDir, level, "", err);
    if (!run) return 2;
    // The kept file's own bytes, put in place whole.
    std::ifstream in(keptRunPath(dataDir, level), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    if (!in || !os::writeFileDurably(file, bytes.str(), why)) {
        err << "dustline replay: cannot write " << file << ": " << (why.empty() ? "the kept run cannot be read" : why)
            << '\n';
        return 2;
    }
    out << fmt::format("level {}'s best run ({:.2f} s) written to {}\n", level, run->finishTime(), file);
    return 0;
}

namespace {

// The poses the re-run's bike has taken so far: its recorder's while the
// race is on, the finished recording's once it has left the scene.
const std::vector<Pose>* rerunPoses(Engine& e) {
    if (Scene* s = e.scene(); s && inRace(e))
        if (auto* recorder = dynamic_cast<RunRecorder*>(s->findComponentByType("RunRecorder")))
            return &recorder->recording().poses;
    if (auto* archive = e.service<RunArchive>(); archive && archive->last) return &archive->last->poses;
    return nullptr;
}

std::string poseTime(std::size_t k) {
    return fmt::format("pose {} ({:.2f} s after the release)", k + 1, static_cast<float>(k) / RunRecording::kPoseRate);
}

// The first of `got` from `from` on that is not the recorded pose, in words.
std::optional<std::string> firstOtherPose(const RunRecording& run, const std::vector<Pose>& got, std::size_t from) {
    for (std::size_t k = from; k < got.size(); ++k) {
        if (k >= run.poses.size())
            return fmt::format("the re-run takes {}; the recording has {} poses", poseTime(k), run.poses.size());
        // Read from a file, the recording's poses are as it keeps them already.
        const Pose mine = asKept(got[k]), kept = run.readFromFile() ? run.poses[k] : asKept(run.poses[k]);
        if (mine.position == kept.position && mine.rotation == kept.rotation) continue;
        const float metres = glm::distance(mine.position, kept.position);
        const float degrees =
            glm::degrees(2.f * sim::acos(std::min(1.f, std::abs(glm::dot(mine.rotation, kept.rotation)))));
        return fmt::format("{} is {:.3f} m and {:.2f} degrees from the recorded one", poseTime(k), metres, degrees);
    }
    return std::nullopt;
}

}  // namespace

// Every pose is compared as the frame that takes it ends: the first that
// differs names the frame. The race may not end before the recording does.
ReRun rerunChecked(const RunRecording& run) {
    auto shared = std::make_shared<const RunRecording>(run);
    auto engine = makeReplayEngine(shared);
    loadReplay(*engine, run);
    ReRun out;
    std::size_t framesRun = 0, checked = 0;
    auto depart = [&](std::string what) {
        if (!out.departure) out.departure = Departure{framesRun, std::move(what)};
    };
    for (float dt : run.frames) {
        if (!inRace(*engine)) break;
        recordedFrame(*engine, dt);
        ++framesRun;
        const std::vector<Pose>* got = rerunPoses(*engine);
        if (!got || out.departure) continue;
        if (auto what = firstOtherPose(run, *got, checked)) depart(std::move(*what));
        checked = got->size();
    }
    const std::vector<Pose>* got = rerunPoses(*engine);
    out.poses = got ? got->size() : 0;
    // (A re-run still racing at the recording's end is no departure: the
    // player may have left the race by a button, which a re-run does not press.)
    if (framesRun < run.frames.size())
        depart(fmt::format("the re-run's race ends there, {} frames before the recording's",
                           run.frames.size() - framesRun));
    else if (out.poses < run.poses.size())
        depart(fmt::format("the re-run has taken {} poses; the recording has {}", out.poses, run.poses.size()));
    out.result = resultIn(*engine);
    return out;
}

RunResult rerun(const RunRecording& run) { return rerunChecked(run).result; }

int verifyRunFile(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string why;
    const auto run = readRunFile(file, why);
    if (!run) {
        err << "dustline verify: " << why << '\n';
        return 2;
    }
    const auto mode = levelMode(run->level);
    out << fmt::format("level {} ({}), bike {}, seed {}: {} frames, {} physics steps, {} poses; {}\n", run->level,
                       mode ? modeName(*mode) : "?", run->bike + 1, run->seed, run->frames.size(), run->steps.size(),
                       run->poses.size(), run->checksummed() ? "checksum ok" : "no checksum (older file)");
    if (run->build != buildId()) {
        err << fmt::format("dustline verify: {} was recorded by another build ({:016x}; this is {:016x}): it cannot be "
                           "verified by this build\n",
                           file, run->build, buildId());
        return 3;
    }
    const ReRun again = rerunChecked(*run);
    const RunResult& got = again.result;
    out << fmt::format("{:<40}{}\n", "recorded", "re-run");
    for (std::size_t k = 0; k < kRaceSlots.size(); ++k) {
        const auto name = std::string(kRaceSlots[k].tag);
        const bool same = got.places[k] == run->claimed.places[k] && got.times[k] == run->claimed.times[k];
        out << fmt::format("{:<40}{}{}\n", racerLine(name.c_str(), run->claimed.places[k], run->claimed.times[k]),
                           racerLine(name.c_str(), got.places[k], got.times[k]), same ? "" : "   <- differs");
    }
    if (const auto& d = again.departure) {
        double clock = 0.0;
        for (std::size_t i = 0; i < d->frame && i < run->frames.size(); ++i) clock += run->frames[i];
        out << fmt::format(
            "NOT verified: the re-run leaves its recording at frame {} of {} ({:.2f} s after the "
            "load): {}\n",
            d->frame, run->frames.size(), clock, d->what);
        return 1;
    }
    if (got == run->claimed) {
        out << fmt::format(
            "verified: the re-run drives all {} recorded poses and comes to the recorded result "
            "exactly\n",
            run->poses.size());
        return 0;
    }
    out << "NOT verified: the re-run does not come to the recorded result\n";
    return 1;
}

// --- the window's pace ---

void ReplayPace::run(Engine& engine, float realStep) {
    // Written before the frames run: paused, none does.
    if (Scene* s = engine.scene()) showReplaySpeed(*s, speed_, paused_);
    if (paused_) return;
    owed_ += static_cast<double>(realStep) * speed_;
    while (next_ < run_->frames.size() && inRace(engine) && owed_ >= run_->frames[next_]) {
        owed_ -= run_->frames[next_];
        recordedFrame(engine, run_->frames[next_++]);
    }
    // The first race's instructions are for the player, not the watcher:
    // closed as their button would.
    if (Scene* s = engine.scene())
        for (const char* name : {"InstructionPanel", "TransparentPanel"})
            if (GameObject* o = s->findByName(name); o && o->activeSelf()) o->setActive(false);
    // The race is over, or the recording is: the replay ends.
    if (!inRace(engine) || next_ >= run_->frames.size()) engine.requestQuit();
}

bool ReplayPace::key(Engine& engine, int code, bool down) {
    if (!down) return false;
    if (code == kPauseKey) paused_ = !paused_;
    else if (code == kSpeedKey) speed_ = speed_ == 4 ? 1 : speed_ * 2;
    else if (code == kEndKey) engine.requestQuit();
    else return false;
    // The speed key also works during a pause: the log still says paused, and the new speed counts
    // from the moment the replay resumes.
    engine.log().info(paused_ ? "replay paused" : fmt::format("replay at {}x", speed_));
    return true;
}

}  // namespace dl
