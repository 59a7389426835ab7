// The race's one decision, as the call-outs and the wrong-way warning ask
// after it every frame through the guard's kept id.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceGuard.h"

namespace dl {
namespace {

TEST(RaceGuardTest, AKeptIdFollowsTheSceneGuardAndFallsBackToASearch) {
    Engine engine(PreferenceStore::inMemory());
    engine.registerScene("Race", [](Scene& s) { s.createObject("Other"); });
    engine.loadSceneNow("Race");
    Scene& scene = *engine.scene();

    ComponentId kept = 0;
    EXPECT_FALSE(RaceGuard::isDecided(scene, kept));
    EXPECT_NE(kept, 0u) << "the guard made on first asking is kept";
    EXPECT_TRUE(RaceGuard::claim(scene));
    EXPECT_TRUE(RaceGuard::isDecided(scene, kept));
    EXPECT_FALSE(RaceGuard::claim(scene)) << "one decision per race";

    // An id that names no guard (another component, or one gone) finds the
    // scene's guard again.
    ComponentId wrong = kept + 1000;
    EXPECT_TRUE(RaceGuard::isDecided(scene, wrong));
    EXPECT_EQ(wrong, kept);
}

}  // namespace
}  // namespace dl
