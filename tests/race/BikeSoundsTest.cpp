// The bike's own noises on a real physics world: a thump at a knock, as
// loud as the knock was hard, and none for a drive on the open road, a
// gentle touch or a put-back; the tyres' squeal only while they slide as
// skid marks are laid; the gravel only while wheels run off the road.

#include <gtest/gtest.h>

#include "physics/PhysicsScenes.h"
#include "race/BikeSounds.h"

namespace dl {
namespace {

using test::RoadBench;

struct Heard {
    AudioSource *thump, *skid, *gravel;
};

// The sounds as the race puts them on the player's bike.
Heard addSounds(Scene& s, VehicleController* vc) {
    GameObject& bike = vc->gameObject();
    auto* sounds = bike.addComponent<BikeSounds>();
    auto source = [&](const char* name, const char* clip, bool loop) {
        auto* a = s.createObject(name, &bike)->addComponent<AudioSource>();
        a->clip = clip;
        a->loop = loop;
        return a;
    };
    sounds->Thump = source("ThumpSound", "thump", false);
    sounds->Skid = source("SkidSound", "skid", true);
    sounds->Gravel = source("GravelSound", "gravel", true);
    return {sounds->Thump, sounds->Skid, sounds->Gravel};
}

TEST(BikeSounds, TheThumpsVolumeFollowsTheKnock) {
    const std::pair<float, float> cases[] = {
        {0.f, 0.f}, {1.f, 0.f}, {bike_sounds::kKnockFloor, bike_sounds::kKnockFloor / bike_sounds::kKnockFull},
        {6.f, 0.5f}, {12.f, 1.f}, {30.f, 1.f},
    };
    for (auto [dv, volume] : cases) EXPECT_FLOAT_EQ(BikeSounds::knockVolume(dv), volume) << dv << " m/s";
}

// The bike rolls at `speed` (no throttle) into a wall across the road 12 m ahead.
struct Knock {
    int thumps;
    float firstVolume;  // as the thump starts
    float volume;       // once the knock is over
};
Knock rollIntoAWall(float speed) {
    Heard heard{};
    RoadBench bench({0.f, 0.f, 0.f}, [&](Scene& s) {
        test::box(s, "Wall", {0.f, 1.f, 12.f}, {20.f, 2.f, 1.f}, layers::Wall);
    });
    heard = addSounds(*bench.engine->scene(), bench.vc);
    bench.steps(1);
    auto* body = bench.vc->gameObject().getComponent<Rigidbody>();
    body->setVelocity(bench.vc->transform().forward() * speed);
    Knock k{0, 0.f, 0.f};
    int since = -1;  // steps since the first thump
    for (int step = 0; step < 250; ++step) {
        bench.steps(1);
        if (heard.thump->plays > k.thumps && k.thumps == 0) {
            k.firstVolume = heard.thump->volume;
            since = 0;
        }
        k.thumps = heard.thump->plays;
        if (since >= 0 && ++since == 20) k.volume = heard.thump->volume;
    }
    return k;
}

TEST(BikeSounds, AHarderKnockThumpsLouder) {
    const Knock soft = rollIntoAWall(6.f), hard = rollIntoAWall(20.f);
    ASSERT_GE(soft.thumps, 1);
    ASSERT_GE(hard.thumps, 1);
    EXPECT_LT(soft.volume, 0.75f * hard.volume);
    EXPECT_GT(hard.volume, 0.9f) << "a wall met head on at 72 km/h is a hard knock";
    EXPECT_GE(hard.volume, hard.firstVolume) << "it grows as the wall takes the speed";
    EXPECT_GT(soft.volume, 0.2f);
    EXPECT_LE(hard.thumps, 3) << "one knock, not a drum roll";
    EXPECT_EQ(rollIntoAWall(1.f).thumps, 0) << "a touch";
}

TEST(BikeSounds, NoThumpOnTheOpenRoadNorForAPutBackAgainstAWall) {
    RoadBench bench({0.f, 0.f, 0.f}, [&](Scene& s) {
        test::box(s, "Wall", {0.f, 1.f, 60.f}, {20.f, 2.f, 1.f}, layers::Wall);
    });
    const Heard heard = addSounds(*bench.engine->scene(), bench.vc);
    bench.vc->throttleInput = 1.f;
    bench.vc->steerInput = 0.3f;
    bench.stepSeconds(1.5);  // hard on the throttle, turning
    bench.vc->steerInput = 0.f;
    bench.vc->brakeInput = 1.f;
    bench.vc->throttleInput = 0.f;
    bench.stepSeconds(1.0);  // and braking
    EXPECT_EQ(heard.thump->plays, 0);
    // Against the wall at speed, then put back where it started, at rest.
    bench.vc->brakeInput = 0.f;
    bench.vc->respawnAt({0.f, 0.f, 58.f}, identityRotation());
    bench.stepSeconds(0.3);
    bench.vc->gameObject().getComponent<Rigidbody>()->setVelocity(bench.vc->transform().forward() * 15.f);
    bench.steps(1);
    bench.vc->respawnAt({0.f, 0.f, 0.f}, identityRotation());
    const int before = heard.thump->plays;
    bench.stepSeconds(0.5);
    EXPECT_EQ(heard.thump->plays, before) << "a put-back is no knock";
}

// Cruising, then a handbrake slide, then braking to a stop: the squeal
// plays in the slide alone.
TEST(BikeSounds, TheTyresSquealOnlyInASlide) {
    RoadBench bench;
    const Heard heard = addSounds(*bench.engine->scene(), bench.vc);
    int squealing = 0, steps = 0;
    auto run = [&](double seconds) {
        squealing = steps = 0;
        for (int k = 0; k < static_cast<int>(seconds / Time::kFixedStep + 0.5); ++k) {
            bench.steps(1);
            ++steps;
            squealing += heard.skid->playing;
        }
    };
    bench.vc->throttleInput = 0.6f;
    run(3.0);
    EXPECT_EQ(squealing, 0) << "cruising";
    bench.vc->throttleInput = 0.f;
    bench.vc->handbrakeInput = 1.f;
    bench.vc->steerInput = 1.f;
    run(0.6);
    EXPECT_GT(squealing, steps / 2) << "the slide";
    EXPECT_GE(heard.skid->volume, bike_sounds::kSkidQuiet);
    EXPECT_LE(heard.skid->volume, 1.f);
    bench.vc->handbrakeInput = 0.f;
    bench.vc->steerInput = 0.f;
    bench.vc->brakeInput = 1.f;
    run(3.0);
    EXPECT_FALSE(heard.skid->playing) << "stopped";
    EXPECT_LT(squealing, steps / 2) << "it ends with the slide";
}

// A bike shoved along the road or along the verge beside it: the gravel
// rumbles only on the verge and only while the bike moves, and the verge
// never squeals.
TEST(BikeSounds, TheGravelRumblesOnlyOffTheRoadWhileMoving) {
    const struct {
        const char* what;
        int floor;
        float shove;  // m/s
        bool rumbles;
    } cases[] = {
        {"along the road", layers::Road, 12.f, false},
        {"along the verge", layers::Verge, 12.f, true},
        {"creeping on the verge", layers::Verge, 0.5f * bike_sounds::kGravelSpeed, false},
        {"with a side over the road's edge", -1, 12.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoadBench bench({0.f, 0.f, 0.f}, [&](Scene& s) {
            if (c.floor >= 0) {
                s.findByName("Road")->setLayer(c.floor);
                return;
            }
            // The road ends under the bike's middle, on the verge 5 cm lower.
            s.findByName("Road")->transform().setPosition({200.f, -0.5f, 0.f});
            test::box(s, "Verge", {0.f, -0.55f, 0.f}, {400.f, 1.f, 400.f}, layers::Verge);
        });
        const Heard heard = addSounds(*bench.engine->scene(), bench.vc);
        bench.steps(1);
        EXPECT_FALSE(heard.gravel->playing) << "standing";
        bench.vc->gameObject().getComponent<Rigidbody>()->setVelocity(bench.vc->transform().forward() * c.shove);
        int rumbling = 0, squealing = 0;
        for (int k = 0; k < 10; ++k) {
            bench.steps(1);
            rumbling += heard.gravel->playing;
            squealing += heard.skid->playing;
        }
        EXPECT_EQ(rumbling >= 8, c.rumbles) << rumbling;
        if (!c.rumbles) {
            EXPECT_EQ(rumbling, 0);
        }
        EXPECT_EQ(squealing, 0);
        // On its wheels it would roll on along the verge for a long way.
        bench.vc->gameObject().getComponent<Rigidbody>()->setVelocity(Vec3{0.f});
        bench.stepSeconds(1.0);
        EXPECT_FALSE(heard.gravel->playing) << "at rest";
    }
}

}  // namespace
}  // namespace dl
