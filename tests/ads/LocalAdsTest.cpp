// The local ad service installed on an engine: the game's calls reach it,
// and its callbacks arrive on the main thread at the start of a frame.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Fixture.h"
#include "ads/LocalAds.h"

namespace dl {
namespace {

// Notes the frame of its last every-frame hook.
class FrameProbe : public Component {
public:
    std::string_view typeName() const override { return "FrameProbe"; }
    std::uint64_t lastUpdate = 0;
    // The hook records the current frame, so until it has run in a frame, lastUpdate is lower than
    // frameCount. The callback test relies on that to prove its order.
    void update() override { lastUpdate = engine().time().frameCount; }
};

struct Heard {
    int event;
    std::uint64_t frame;
    // Lets EXPECT_EQ compare whole lists of event and frame pairs.
    bool operator==(const Heard&) const = default;
};

TEST(LocalAds, CallbacksArriveOnTheMainThreadBeforeTheFramesHooksEvenWhilePaused) {
    test::Bench bench;
    auto ads = installLocalAds(*bench.engine);
    FrameProbe* probe = nullptr;
    bench.load("Probe", [&](Scene& s) { probe = s.createObject("Probe")->addComponent<FrameProbe>(); });
    // Looked up by its interface, the way the game reaches it, and not through the installed
    // object.
    AdService& service = *bench.engine->service<AdService>();
    std::vector<Heard> heard;
    const auto mainThread = std::this_thread::get_id();
    service.setRewardedCallback([&](int event, const AdError&) {
        const std::uint64_t frame = bench.engine->time().frameCount;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // A lower number means this frame's update hook has not run yet.
        EXPECT_LT(probe->lastUpdate, frame);
        heard.push_back({event, frame});
    });
    service.initialise();
    // The default load delay of 1 s plus a margin of a few frames.
    bench.seconds(1.1);
    ASSERT_TRUE(service.rewardedLoaded());

    // At this scale the 5.1 s below are about 0.005 s of game time, so an ad timed by the scaled
    // clock would still be open at the end.
    bench.engine->setTimeScale(0.001f);  // a paused race: ads run on real time
    service.showRewarded();
    EXPECT_TRUE(heard.empty());
    const std::uint64_t shownIn = bench.engine->time().frameCount;
    bench.frames(1);
    // The show itself called nothing; the opening arrives exactly one frame later.
    EXPECT_EQ(heard, (std::vector<Heard>{{AdEvent::AdOpened, shownIn + 1}}));
    bench.seconds(5.1);
    // Stops the test here if the count is wrong, because the next lines index into the list.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].event, AdEvent::AdReward);
    EXPECT_EQ(heard[2].event, AdEvent::AdClosed);
}

TEST(LocalAds, SettingACallbackReplacesTheOneBefore) {
    test::Bench bench;
    auto ads = installLocalAds(*bench.engine);
    bench.load("Empty", [](Scene& s) { s.createObject("Nothing"); });
    std::vector<std::string> heard;
    ads->setBannerCallback([&](int, const AdError&) { heard.push_back("first"); });
    ads->setBannerCallback([&](int, const AdError& e) { heard.push_back("second " + e.text); });
    ads->setInitCallback([&](bool ok, const AdError&) { heard.push_back(ok ? "init" : "init failed"); });
    ads->mediation().deliver(AdKind::Banner, AdEvent::AdError, "no fill");
    ads->mediation().deliverInit(true);
    bench.frames(1);
    // "first" is absent because its callback was replaced, and one frame delivers both queued
    // callbacks in the order they were sent.
    EXPECT_EQ(heard, (std::vector<std::string>{"second no fill", "init"}));
}

TEST(LocalAds, ToolsReachTheSameServiceTheGameUses) {
    test::Bench bench;
    auto ads = installLocalAds(*bench.engine, {.loadDelay = 3.0});
    EXPECT_EQ(bench.engine->service<AdService>(), ads.get());
    EXPECT_EQ(bench.engine->service<LocalAds>(), ads.get());
    LocalAdMediation* m = bench.engine->service<LocalAdMediation>();
    ASSERT_EQ(m, &ads->mediation());
    EXPECT_EQ(m->settings().loadDelay, 3.0);

    ads->setConsent(false);
    // No banner is loaded yet, so this show is refused. That is why the count below is 1 and the
    // alignment is that of the second call.
    ads->showBanner();
    m->pin(AdKind::Banner, true);
    ads->showBanner(BannerAlign::Left | BannerAlign::Bottom);
    EXPECT_EQ(m->state().consent, false);
    // The two alignment flags arrive combined in one number.
    EXPECT_EQ(m->state().bannerAlignment, 33);
    EXPECT_EQ(m->state().shows[adIndex(AdKind::Banner)], 1);
}

}  // namespace
}  // namespace dl
