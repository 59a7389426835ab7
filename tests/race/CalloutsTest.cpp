// The race's call-outs: a place won or lost is called for a moment once it
// has held, with its blip, and not while the start gantry shows or after
// the race is decided; "WRONG WAY" after a moment against the track and
// gone once going along it again; the finish flourish once, for a finish
// that settled the race alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Fixture.h"
#include "data/Keys.h"
#include "opponents/Ostrel_AI.h"
#include "physics/PhysicsScenes.h"
#include "race/FinishFlourish.h"
#include "race/FinishLine_Ostrel.h"
#include "race/Pause.h"
#include "race/PlaceCallout.h"
#include "race/RaceGuard.h"
#include "race/WrongWay.h"
#include "scenes/Scenes.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST(PlaceCallout, NamesTheMoveAndThePlace) {
    const struct {
        int from, to;
        const char* call;
    } moves[] = {
        {5, 4, "UP TO 4TH!"}, {3, 2, "UP TO 2ND!"}, {4, 3, "UP TO 3RD!"}, {2, 1, "1ST PLACE!"},
        {5, 1, "1ST PLACE!"}, {1, 2, "DOWN TO 2ND"}, {2, 5, "DOWN TO 5TH"},
    };
    for (const auto& m : moves) EXPECT_EQ(PlaceCallout::callFor(m.from, m.to), m.call) << m.from << " to " << m.to;
    const std::pair<int, const char*> ordinals[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},   {4, "4TH"},
                                                    {11, "11TH"}, {12, "12TH"}, {13, "13TH"}, {21, "21ST"},
                                                    {22, "22ND"}, {23, "23RD"}, {111, "111TH"}};
    for (const auto& [place, text] : ordinals) EXPECT_EQ(PlaceCallout::ordinal(place), text);
}

// The real race screen, held on the grid under the instructions (so no
// gantry yet); the trackers' counts, which order the field, are set by hand.
class RaceCallouts : public ::testing::Test {
protected:
    test::Bench bench;
    void SetUp() override { registerGameScenes(*bench.engine); }
    Scene& race(int level, bool firstRace = true) {
        bench.prefs().setInt(keys::LevelNumber, level);
        bench.prefs().setInt(keys::gameplaystart, firstRace ? 0 : 1);
        bench.engine->loadSceneNow("Race");
        bench.frames(1, kFrame);
        return scene();
    }
    Scene& scene() { return *bench.engine->scene(); }
    void waypoints(const std::string& tag, int n) { scene().findWithTag(tag)->getComponent<Ostrel_AI>()->totalWaypointPassed = n; }
    bool shown(const char* name) { return scene().findByName(name)->activeInHierarchy(); }
    std::string text(const char* name) { return scene().findByName(name)->getComponent<Text>()->text; }
    PlaceCallout& callout() { return *scene().findObjectOfType<PlaceCallout>(); }
    int blips(const char* name) { return scene().findByName(name)->getComponent<AudioSource>()->plays; }
};

TEST_F(RaceCallouts, APlaceWonIsCalledOnceItHoldsThenGoes) {
    race(1);
    EXPECT_FALSE(shown("PlaceCalloutPlate")) << "the grid place is no news";
    waypoints("Player", 3);  // past every rival: first
    bench.seconds(0.5 * place_callout::kSettle, kFrame);
    EXPECT_FALSE(shown("PlaceCalloutPlate")) << "not before the place has held";
    bench.seconds(0.5 * place_callout::kSettle + 0.05, kFrame);
    ASSERT_TRUE(shown("PlaceCalloutPlate"));
    EXPECT_EQ(text("PlaceCalloutText"), "1ST PLACE!");
    EXPECT_EQ(blips("PlaceUpBlip"), 1);
    EXPECT_EQ(blips("PlaceDownBlip"), 0);
    bench.seconds(place_callout::kShowFor - 0.2, kFrame);
    EXPECT_TRUE(shown("PlaceCalloutPlate")) << "up for a while";
    bench.seconds(0.25, kFrame);
    EXPECT_FALSE(shown("PlaceCalloutPlate")) << "then gone";

    waypoints("AI1", 5);
    waypoints("AI2", 4);  // two pass the player
    bench.seconds(place_callout::kSettle + 0.05, kFrame);
    ASSERT_TRUE(shown("PlaceCalloutPlate"));
    EXPECT_EQ(text("PlaceCalloutText"), "DOWN TO 3RD");
    EXPECT_EQ(blips("PlaceDownBlip"), 1);
    EXPECT_EQ(callout().calls, 2);
}

TEST_F(RaceCallouts, APlaceSwappedBackAndForthIsNotCalled) {
    race(1);
    waypoints("Player", 3);
    waypoints("AI1", 2);
    bench.seconds(place_callout::kSettle + place_callout::kShowFor + 0.1, kFrame);
    ASSERT_EQ(callout().calls, 1) << "first";
    for (int k = 0; k < 6; ++k) {  // side by side with a rival, each ahead in turn
        waypoints("AI1", k % 2 ? 2 : 4);
        bench.seconds(0.5 * place_callout::kSettle, kFrame);
    }
    bench.seconds(1.0, kFrame);
    EXPECT_EQ(callout().calls, 1) << "still first";
    EXPECT_FALSE(shown("PlaceCalloutPlate"));
}

// A race after the first shows the start gantry where the call-outs stand.
TEST_F(RaceCallouts, ACallWaitsForTheGantryToGo) {
    race(1, false);
    while (!shown("CounterPanel") && scene().engine().time().sceneTime < 3.0) bench.frames(1, kFrame);
    ASSERT_TRUE(shown("CounterPanel"));
    waypoints("Player", 3);
    bench.seconds(1.0, kFrame);
    EXPECT_FALSE(shown("PlaceCalloutPlate")) << "under the gantry";
    while (shown("CounterPanel") && scene().engine().time().sceneTime < 10.0) bench.frames(1, kFrame);
    bench.frames(1, kFrame);
    EXPECT_TRUE(shown("PlaceCalloutPlate")) << "called as the gantry goes";
    EXPECT_EQ(text("PlaceCalloutText"), "1ST PLACE!");
}

TEST_F(RaceCallouts, NothingIsCalledOnceTheRaceIsDecided) {
    race(1);
    waypoints("Player", 3);
    bench.seconds(place_callout::kSettle + 0.05, kFrame);
    ASSERT_TRUE(shown("PlaceCalloutPlate"));
    ASSERT_TRUE(RaceGuard::claim(scene()));
    bench.frames(1, kFrame);
    EXPECT_FALSE(shown("PlaceCalloutPlate")) << "the call-out up goes";
    waypoints("AI1", 9);
    bench.seconds(1.0, kFrame);
    EXPECT_FALSE(shown("PlaceCalloutPlate"));
    EXPECT_EQ(callout().calls, 1);
}

// --- the finish flourish ---

void crossTheFinish(Scene& s) {
    GameObject* bike = s.findWithTag("Player");
    bike->getComponent<Ostrel_AI>()->totalWaypointPassed = 10000;  // the way round
    s.engine().deliverTrigger(*bike, s.findObjectOfType<FinishLine_Ostrel>()->gameObject(), true);
}

TEST_F(RaceCallouts, TheFinishFlourishShowsOnceWithThePlace) {
    race(1);
    EXPECT_FALSE(shown("FinishFlourishPlate"));
    // A rival is over the line first.
    scene().findWithTag("AI2")->getComponent<Ostrel_AI>()->totalWaypointPassed = 10000;
    scene().engine().deliverTrigger(*scene().findWithTag("AI2"),
                                    scene().findObjectOfType<FinishLine_Ostrel>()->gameObject(), true);
    bench.frames(1, kFrame);
    EXPECT_FALSE(shown("FinishFlourishPlate")) << "a rival's finish is not the player's";
    crossTheFinish(scene());
    bench.frames(1, kFrame);
    ASSERT_TRUE(shown("FinishFlourishPlate"));
    EXPECT_EQ(text("FinishFlourishPlace"), "2ND PLACE");
    auto& flourish = *scene().findObjectOfType<FinishFlourish>();
    const int landing = flourish.Title->fontSize;
    bench.seconds(finish_flourish::kLand + 0.1, kFrame);
    EXPECT_LT(flourish.Title->fontSize, landing) << "the title lands big and settles";
    const Vec4 square = flourish.Squares[0]->color;
    bench.seconds(finish_flourish::kStep, kFrame);
    EXPECT_NE(flourish.Squares[0]->color, square) << "the chequer marches";
    crossTheFinish(scene());  // round again
    bench.frames(1, kFrame);
    EXPECT_EQ(text("FinishFlourishPlace"), "2ND PLACE") << "once";
    EXPECT_TRUE(shown("FinishFlourishPlate"));
}

// The clock ends the race: an Elimination's count-down, or any other
// race's five minutes. A place won after it, or the finish crossed after
// it (where the level has a finish), brings no call-out and no flourish.
TEST_F(RaceCallouts, NoFlourishNorCallAfterTheClockEndsTheRace) {
    const struct {
        const char* what;
        int level;
        float clock;  // the clock set one second from its end
    } cases[] = {{"an Elimination", 7, 1.f}, {"a race's five minutes", 1, 299.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        race(c.level);
        auto* pause = scene().findObjectOfType<Pause>();
        pause->totalTime = c.clock;
        waypoints("Player", 3);  // leading as the clock runs out
        bench.seconds(0.5, kFrame);
        ASSERT_EQ(callout().calls, 1);
        bench.seconds(0.6, kFrame);
        ASSERT_TRUE(pause->Ads) << "time's up";
        EXPECT_FALSE(shown("PlaceCalloutPlate")) << "the call-out up goes";
        waypoints("AI1", 9);  // passed after the end
        if (const auto* line = scene().findObjectOfType<FinishLine_Ostrel>()) {
            crossTheFinish(scene());
            EXPECT_GT(line->placeOf(0), 0) << "the line saw the player";
        }
        bench.seconds(1.0, kFrame);
        EXPECT_FALSE(shown("FinishFlourishPlate"));
        EXPECT_FALSE(shown("PlaceCalloutPlate"));
        EXPECT_EQ(callout().calls, 1);
    }
}

// --- the wrong way ---

// A bike on an L of waypoints, north 100 m then east: its velocity is set
// by hand each frame (there is no physics here).
class WrongWayTest : public ::testing::Test {
protected:
    test::Bench bench;
    WrongWay* warning = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vc = nullptr;
    void SetUp() override {
        bench.load("Track", [&](Scene& s) {
            test::waypoints(s, {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {50, 0, 100}, {100, 0, 100}});
            vc = test::vehicle(s, "PlayerQuad", {0, 0, 20});
            auto* tracker = vc->gameObject().addComponent<Ostrel_AI>();
            tracker->currentWaypoint = 1;
            warning = s.createObject("WrongWay")->addComponent<WrongWay>();
            warning->tracker = tracker;
            warning->Plate = s.createObject("WrongWayPlate", &warning->gameObject())->addComponent<Image>();
            warning->Plate->gameObject().setActive(false);
            warning->Label = s.createObject("WrongWayText", &warning->Plate->gameObject())->addComponent<Text>();
        });
        body = vc->gameObject().getComponent<Rigidbody>();
        ASSERT_TRUE(body);
    }
    // `seconds` of going at `v`, facing it (unless it is zero).
    void go(Vec3 v, double seconds) {
        if (glm::length(v) > 0.f)
            vc->transform().setEulerAngles({0.f, glm::degrees(std::atan2(v.x, v.z)), 0.f});
        for (int k = 0; k < static_cast<int>(seconds * 60.0 + 0.5); ++k) {
            body->velocity = v;
            bench.frames(1, kFrame);
        }
    }
    bool shown() { return warning->Plate->gameObject().activeInHierarchy(); }
};

TEST_F(WrongWayTest, AMomentAgainstTheTrackWarnsAndGoingAlongItAgainClears) {
    const Vec3 back{0, 0, -12}, ahead{0, 0, 12};
    go(back, 0.8 * wrong_way::kShowAfter);
    EXPECT_FALSE(shown()) << "a moment is not yet the wrong way";
    go(back, 0.3 * wrong_way::kShowAfter);
    EXPECT_TRUE(shown());
    go(Vec3{0.f}, 1.0);
    EXPECT_TRUE(shown()) << "standing, it keeps the warning";
    go(ahead, 0.5 * wrong_way::kClearAfter);
    EXPECT_TRUE(shown()) << "a moment along is not yet the right way";
    go(ahead, 0.6 * wrong_way::kClearAfter);
    EXPECT_FALSE(shown());
}

TEST_F(WrongWayTest, OnlyGoingAgainstTheTrackForAWholeMomentWarns) {
    const struct {
        const char* what;
        Vec3 velocity;
        bool warned;
    } cases[] = {
        {"across the track", {12, 0, 0}, false},
        {"a slant back, under the angle", {12, 0, -5}, false},
        {"a steep slant back", {5, 0, -12}, true},
        {"creeping back", {0, 0, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        go(c.velocity, 1.5 * wrong_way::kShowAfter);
        EXPECT_EQ(shown(), c.warned);
    }
    SetUp();
    for (int k = 0; k < 4; ++k) {  // back and forth, never a whole moment back
        go({0, 0, -12}, 0.6 * wrong_way::kShowAfter);
        go({0, 0, 12}, 0.2);
    }
    EXPECT_FALSE(shown()) << "turning about";
}

TEST_F(WrongWayTest, NoWarningWhileTheBikeIsHeldOrTheRaceDecided) {
    vc->canControl = false;
    go({0, 0, -12}, 2.0);
    EXPECT_FALSE(shown()) << "held on the grid";
    vc->canControl = true;
    go({0, 0, -12}, 2.0);
    ASSERT_TRUE(shown());
    ASSERT_TRUE(RaceGuard::claim(*bench.engine->scene()));
    go({0, 0, -12}, 0.1);
    EXPECT_FALSE(shown()) << "gone with the decision";
}

// The direction comes from the segment nearest the bike, within a few
// waypoints of its tracker's: round the corner it is east.
TEST(WrongWayDirection, FollowsTheNearestSegmentOfTheLine) {
    test::Bench bench;
    std::vector<GameObject*> line;
    bench.load("Line", [&](Scene& s) {
        line = test::waypoints(s, {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {50, 0, 100}, {100, 0, 100}})->waypoints;
    });
    const struct {
        Vec3 at;
        int near;
        Vec2 want;
    } cases[] = {
        {{1, 0, 30}, 1, {0, 1}},
        {{60, 0, 99}, 1, {1, 0}},
        {{60, 0, 99}, 3, {1, 0}},
        {{-3, 0, 75}, 4, {0, 1}},
    };
    for (const auto& c : cases) {
        const Vec2 d = WrongWay::trackDirection(line, c.near, c.at);
        EXPECT_NEAR(d.x, c.want.x, 1e-4f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(d.y, c.want.y, 1e-4f) << c.at.x << "," << c.at.z;
    }
    EXPECT_EQ(WrongWay::trackDirection({}, 0, {}), Vec2{0.f});
}

}  // namespace
}  // namespace dl
