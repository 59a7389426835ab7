// The player's line about saving: shown above the menu and the race while
// the store cannot save, gone once it can again.

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../Fixture.h"
#include "FaultyVfs.h"
#include "StoreTestKit.h"
#include "platform/engine/Widgets.h"
#include "scenes/Scenes.h"

namespace dl::test {
namespace {

// Each test runs an engine on a real store in a temporary folder, with `FaultyFolder` in between
// to make its writes fail on demand. The first test loads a bare scene, fails and then mends a
// write to the same key, and watches the panel follow; the second loads the game's own scenes.
// Member order matters: `folder` exists before the store opens, and `bench` is destroyed first, so
// the engine goes before the fault hook and the directory.
class SaveWarningOnScreen : public ::testing::Test {
protected:
    SaveWarningOnScreen() : folder(dir.path()) {
        bench.engine = std::make_unique<Engine>(PreferenceStore::open(dir.path(), [](const std::string&) {}));
    }
    GameObject* panel() { return bench.engine->scene()->findByName("SaveWarningPanel"); }
    std::string text() {
        return bench.engine->scene()->findByName("SaveWarningTxt")->getComponent<Text>()->text;
    }

    TempDir dir;
    FaultyFolder folder;
    Bench bench;
};

TEST_F(SaveWarningOnScreen, ShowsTheProblemWhileThereIsOneAndOnlyThen) {
    bench.load("Plain", [](Scene& s) { addSaveWarning(s); });
    bench.frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->activeSelf());

    folder.inject(VfsFault::DiskFull);
    bench.prefs().setInt("coins", 5);
    EXPECT_FALSE(bench.prefs().flush());
    bench.seconds(1.0);
    EXPECT_TRUE(panel()->activeInHierarchy());
    EXPECT_EQ(text(), "Progress cannot be saved: the disk is full");

    folder.clear();
    bench.prefs().setInt("coins", 6);
    EXPECT_TRUE(bench.prefs().flush());
    bench.seconds(1.0);
    EXPECT_FALSE(panel()->activeSelf());
}

// Without a flush: the writer learns of the full disk and the line follows
// within the half second the warning takes to look again. Committed between
// frames, so the frames alone decide when the failure is found.
TEST(SaveWarningBetweenFrames, AppearsFromTheWritersFailureAlone) {
    TempDir dir;
    FaultyFolder folder(dir.path());
    Bench bench;
    bench.engine = std::make_unique<Engine>(PreferenceStore::open(
        dir.path(), [](const std::string&) {}, StoreWriter::BetweenFrames));
    bench.load("Plain", [](Scene& s) { addSaveWarning(s); });
    bench.frames(1);
    GameObject* panel = bench.engine->scene()->findByName("SaveWarningPanel");
    ASSERT_NE(panel, nullptr);

    folder.inject(VfsFault::DiskFull);
    EXPECT_TRUE(bench.prefs().setInt("coins", 5));  // not known yet
    bench.seconds(1.0);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_FALSE(bench.prefs().setInt("coins", 6));  // known now

    folder.clear();
    bench.prefs().setInt("coins", 7);
    bench.seconds(1.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_THAT(onDisk(dir.file(), "coins"), ::testing::Optional(std::string("7")));
}

TEST_F(SaveWarningOnScreen, IsPartOfTheMenuAndTheRace) {
    // Both calls come before the loop because `loadSceneNow` finds the scenes by name.
    installGamePhysics(*bench.engine);
    registerGameScenes(*bench.engine);
    for (const char* scene : {"Menu", "Race"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(bench.engine->loadSceneNow(scene));
        ASSERT_NE(panel(), nullptr);
        EXPECT_FALSE(panel()->activeSelf());
        EXPECT_EQ(bench.engine->scene()->findByName("SaveWarningCanvas")->getComponent<Canvas>()->sortingOrder,
                  200);
    }
}

}  // namespace
}  // namespace dl::test
