// One race of the balance report, played headless on a fresh in-memory
// store: the level and bike chosen as the garage and level select would,
// the autopilot (or held keys) driving, then the results' payout.

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "app/Balance.h"
#include "app/Game.h"
#include "app/KeyDriver.h"
#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/RaceSlots.h"
#include "menus/playerStatistics.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"

namespace dl {

namespace {

constexpr float kStep = 0.02f;          // one physics step a frame
constexpr double kLongestRace = 400.0;  // game seconds: past the clock's 300 s

// Splits at the commas and matches each piece exactly, so "up,nitro" gives two codes, while a
// misspelt name or one with a space beside it is dropped without a message.
std::vector<int> heldKeys(const std::string& hold) {
    std::vector<int> codes;
    std::stringstream list(hold);
    for (std::string name; std::getline(list, name, ',');) {
        if (name == "up") codes.push_back(keycode::UpArrow);
        else if (name == "down") codes.push_back(keycode::DownArrow);
        else if (name == "left") codes.push_back(keycode::LeftArrow);
        else if (name == "right") codes.push_back(keycode::RightArrow);
        else if (name == "nitro") codes.push_back(keycode::LeftShift);
        else if (name == "handbrake") codes.push_back(keycode::Space);
    }
    return codes;
}

// How long each racing vehicle has stayed within 2 m of one place while it
// could drive and had not yet finished.
class StuckWatch {
public:
    // Meant to be called once a frame. A vehicle is matched to its spot by its position in the
    // search result, so the times only mean something while that order holds from frame to frame.
    void look(Scene& s, const RaceOutcome& outcome, float dt) {
        std::size_t k = 0;
        for (VehicleController* v : s.findObjectsOfType<VehicleController>()) {
            if (k >= spots_.size()) spots_.push_back({v->transform().position(), 0.f});
            Spot& spot = spots_[k++];
            const Vec3 here = v->transform().position();
            // Any of these conditions restarts the count from the present place. A vehicle that
            // creeps less than the distance in ten seconds has counted all ten, and reaching the
            // distance puts it back to zero.
            if (!v->gameObject().activeInHierarchy() || !v->canControl || finished(v->gameObject(), outcome) ||
                glm::distance(here, spot.from) >= VehicleController::kStuckDistance) {
                spot = {here, 0.f};
                continue;
            }
            spot.time += dt;
            longest = std::max(longest, spot.time);
        }
    }
    float longest = 0.f;

private:
    struct Spot {
        Vec3 from;
        float time;
    };
    // An object whose tag belongs to no race slot never counts as finished.
    static bool finished(const GameObject& o, const RaceOutcome& outcome) {
        for (std::size_t k = 0; k < kRaceSlots.size(); ++k)
            if (o.tag() == kRaceSlots[k].tag) return outcome.time(k) > 0.f;
        return false;
    }
    std::vector<Spot> spots_;
};

}  // namespace

BalanceRace playBalanceRace(int level, std::uint64_t seed, int bike, const std::string& hold, bool keyboard,
                            float lookAhead) {
    const bool autopilot = hold.empty() && !keyboard;
    const std::unique_ptr<Engine> made = assembleEngine({seed, {}, autopilot});
    Engine& engine = *made;
    const RaceOutcome& outcome = RaceOutcome::of(engine);
    Model& m = Model::of(engine);
    // A bike out of range is clamped rather than refused: 0 becomes index 0 and 9 becomes index 4.
    // The loop below gives the bikes from index 1 up to the chosen one.
    const int index = std::clamp(bike, 1, 5) - 1;
    for (int k = 1; k <= index; ++k) m.garage.give(k);
    m.garage.select(index);
    m.progress.setLevel(level);
    m.progress.setRaced(true);  // a later race: the start lights, not the instructions

    BalanceRace r;
    r.level = level;
    r.bike = index + 1;
    r.seed = seed;
    r.keys = keyboard;
    const float aim = lookAhead > 0.f ? lookAhead : KeyDriver::kLookAhead;
    r.lookAhead = keyboard ? aim : 0.f;
    const auto mode = levelMode(level);
    r.mode = mode ? modeName(*mode) : "none";
    r.opponents = mode ? opponentsIn(*mode) : 0;

    engine.loadSceneNow("Race");
    for (int code : heldKeys(hold)) engine.setKeyNow(code, true);
    StuckWatch stuck;
    KeyDriver driver(aim);
    // Negative until the player first has control. It is set once, so losing and regaining control
    // later does not move the start of the race.
    double released = -1.0;
    while (engine.scene() && engine.scene()->name() == "Race" && engine.time().sceneTime < kLongestRace) {
        if (keyboard) driver.drive(engine, kStep);
        engine.frame(kStep);
        // The frame may have changed the scene, so it is checked again before anything looks for
        // vehicles. The values below then keep what the last frame in the race gave them.
        if (!engine.scene() || engine.scene()->name() != "Race") break;
        stuck.look(*engine.scene(), outcome, kStep);
        GameObject* player = engine.scene()->findWithTag("Player");
        auto* vc = player ? player->getComponent<VehicleController>() : nullptr;
        if (vc && vc->canControl && released < 0.0) released = engine.time().sceneTime;
        if (vc) r.resets = vc->resets;
        if (vc) r.ownSkid = vc->marksLaid;
        // Overwritten each frame, so the last one stands: released at 4.0 and last seen at 64.5
        // gives 60.5. Before the release it counts from zero scene time.
        r.raceSeconds = engine.time().sceneTime - std::max(released, 0.0);
    }
    r.won = outcome.winlose == 1;
    r.place = outcome.playerPlace();
    r.playerTime = outcome.playerTime();
    for (int k = 0; k < r.opponents; ++k) {
        const auto slot = static_cast<std::size_t>(k) + 1;  // after the player's
        r.rivalPlaces.push_back(outcome.place(slot));
        r.rivalTimes.push_back(outcome.time(slot));
    }
    // The whole balance is taken as the payout, which holds only while the fresh store starts with
    // an empty wallet and nothing but the race changes it.
    r.payout = m.wallet.balance();
    auto* stats = engine.scene() ? engine.scene()->findObjectOfType<playerStatistics>() : nullptr;
    r.score = stats ? stats->total : 0;
    r.skid = outcome.skidSegments();
    r.nitro = outcome.nitroBursts();
    r.longestStuck = stuck.longest;
    return r;
}

}  // namespace dl
