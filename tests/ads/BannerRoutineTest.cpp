// The banner routine: both variants retry every 2 s until a banner is
// there, and never show a second banner for the same owner.

#include "AdBench.h"
#include "ads/BannerRoutine.h"

namespace dl {
namespace {

// Holds the fields a BannerOwner points to. The routines read and set them through those pointers,
// so the component has to outlive any routine it starts. A null align means that no alignment is
// passed on.
class Owner : public Component {
public:
    std::string_view typeName() const override { return "Owner"; }
    bool isBannerShown = false;
    int align = 33;
    BannerOwner withAlign() { return {this, &isBannerShown, &align}; }
    BannerOwner withoutAlign() { return {this, &isBannerShown, nullptr}; }
};

class BannerRoutineTest : public test::AdBench {
protected:
    Owner* owner = nullptr;
    void SetUp() override {
        reset();
        bench.load("Banner", [this](Scene& s) { owner = s.createObject("Owner")->addComponent<Owner>(); });
        bench.frames(1);
    }
    int banners() { return state().shows[adIndex(AdKind::Banner)]; }
    std::size_t routines() { return bench.engine->scene()->runningRoutines(); }
};

TEST_F(BannerRoutineTest, ShowFirstLooksAtOnceThenRetriesEveryTwoSecondsUntilOneIsShown) {
    service().pin(AdKind::Banner, true);
    owner->startRoutine(BannerRoutineShowFirst(owner->withAlign()));
    EXPECT_EQ(banners(), 1);
    EXPECT_EQ(state().bannerAlignment, 33);

    // Cleared by hand, since a set flag would end the second routine before it looked for a
    // banner.
    owner->isBannerShown = false;
    service().pin(AdKind::Banner, false);
    owner->startRoutine(BannerRoutineShowFirst(owner->withAlign()));
    // Looks fall at about 0, 2, 4, 6 and 8 s, all without a banner. The next, at 10 s, lies within
    // the 2.1 s run after the banner becomes available.
    bench.seconds(9);
    EXPECT_EQ(routines(), 1u);  // one waiting retry at a time
    service().pin(AdKind::Banner, true);
    bench.seconds(2.1);
    EXPECT_EQ(banners(), 2);
    EXPECT_TRUE(owner->isBannerShown);
    bench.seconds(2.1);
    EXPECT_EQ(routines(), 0u);
}

TEST_F(BannerRoutineTest, WaitFirstWaitsBeforeLookingAndShowsWithoutAlignment) {
    service().pin(AdKind::Banner, false);
    owner->startRoutine(BannerRoutineWaitFirst(owner->withoutAlign()));
    bench.seconds(1);
    // Available from 1 s on, yet not shown until the first look at 2 s; the check after it comes
    // at 2.1 s.
    service().pin(AdKind::Banner, true);
    EXPECT_EQ(banners(), 0);
    bench.seconds(1.1);
    EXPECT_EQ(banners(), 1);
    EXPECT_TRUE(state().bannerShown);
    EXPECT_FALSE(state().bannerAlignment);
    EXPECT_EQ(routines(), 0u);
}

// The flag is set before either routine starts, so both must end without a show and without
// waiting on for another try.
TEST_F(BannerRoutineTest, NeitherVariantShowsASecondBannerForTheSameOwner) {
    service().pin(AdKind::Banner, true);
    owner->isBannerShown = true;
    owner->startRoutine(BannerRoutineShowFirst(owner->withAlign()));
    owner->startRoutine(BannerRoutineWaitFirst(owner->withoutAlign()));
    bench.seconds(5);
    EXPECT_EQ(banners(), 0);
    EXPECT_EQ(routines(), 0u);
}

}  // namespace
}  // namespace dl
