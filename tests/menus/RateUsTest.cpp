// The rating panel: the exact "RateUs" and "Quit" events, the review box kept
// under "info", the stars, and the store and privacy pages.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Keys.h"
#include "menus/RateUs.h"
#include "platform/analytics/EventLog.h"
#include "platform/share/InstallShare.h"
#include "platform/share/Pages.h"

namespace dl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Each test starts with a fresh engine, an event log held in memory and page opening set to
// record, so what the buttons send or open can be read back from events and share.
class RateUsTest : public ::testing::Test {
protected:
    test::Bench bench;
    std::shared_ptr<EventLog> events = EventLog::memoryOnly();
    ShareServices share;
    RateUs* rate = nullptr;

    void SetUp() override { fresh(true); }
    // A new engine with the services and the panel, as for each case of a table.
    void fresh(bool withReviewBox) {
        // The order matters: the services belong to one engine, so they are provided again after
        // it is replaced, and the panel is built last. A new engine also brings an empty store and
        // a clock at zero, which the tables of cases rely on.
        bench.engine = std::make_unique<Engine>(PreferenceStore::inMemory());
        events = EventLog::memoryOnly();
        bench.engine->provide<Analytics>(events);
        share = installShare(*bench.engine, PageMode::Record);
        build(withReviewBox);
    }
    // Kept apart from fresh() so that a test can build the panel on an engine without services.
    void build(bool withReviewBox) {
        bench.load("Menu", [&](Scene& s) {
            rate = s.createObject("RatePanel")->addComponent<RateUs>();
            for (int i = 0; i < 5; ++i) {
                Image* star = s.createObject("Star" + std::to_string(i + 1))->addComponent<Image>();
                // Stars start empty, so a filled one shows that it was touched.
                star->fillAmount = 0.f;
                rate->Stars.push_back(star);
            }
            if (withReviewBox) {
                rate->ReviewField = s.createObject("ReviewField")->addComponent<InputField>();
                rate->ReviewField->characterLimit = 40;
            }
        });
    }
    // The single entry of the one event sent since the last look.
    std::pair<std::string, AnalyticsValue> sentOne(const char* name) {
        auto sent = events->takeNew();
        EXPECT_THAT(sent, SizeIs(1));
        if (sent.size() != 1) return {};
        EXPECT_EQ(sent[0].name, name);
        EXPECT_THAT(sent[0].params, SizeIs(1));
        return *sent[0].params.begin();
    }
};

// Tabs separate the three parts of the value: stars, review and level. With no star chosen the key
// is never written and reads as 0. Control characters are cleaned out of the review, and the box's
// limit of 40 applies even to text set directly, so "-cut" is lost. The cleaned text is both sent
// and stored.
TEST_F(RateUsTest, SubmitSendsStarsReviewAndLevelAsOneText) {
    struct Case {
        const char* what;
        int stars;           // -1: no star chosen
        const char* typed;   // nullptr: no review box in the scene
        int lockNumber;
        const char* value;
        const char* info;
    };
    const Case cases[] = {
        {"nothing chosen, no box", -1, nullptr, 0, "0\tReview : \tlevel : 0", ""},
        {"stars, no box", 4, nullptr, 12, "4\tReview : \tlevel : 12", ""},
        {"an empty box", 3, "", 5, "3\tReview : \tlevel : 5", ""},
        {"a typed review", 5, "Great\x01 game\n", 3, "5\tReview : Great game\tlevel : 3", "Great game"},
        {"a review past the box's limit", 2, "0123456789012345678901234567890123456789-cut", 1,
         "2\tReview : 0123456789012345678901234567890123456789\tlevel : 1",
         "0123456789012345678901234567890123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(c.typed != nullptr);
        if (c.stars >= 0) rate->RateUsInt(c.stars);
        // No end-of-edit call is made here, so submitting must itself take the text from the box;
        // otherwise the last typed review would be missing.
        if (c.typed) rate->ReviewField->text = c.typed;  // typed, with editing not ended
        bench.prefs().setInt(keys::LockNumber, c.lockNumber);
        rate->SubmitBtn();
        const auto [key, value] = sentOne("RateUs");
        EXPECT_EQ(key, "Stars : ");
        EXPECT_EQ(std::get<std::string>(value), c.value);
        EXPECT_EQ(bench.prefs().getString(keys::info), c.info);
        EXPECT_TRUE(bench.engine->log().contains("Rate Int    :  " + std::to_string(std::max(c.stars, 0))));
        EXPECT_TRUE(bench.engine->log().contains(std::string("Rate String :  ") + c.info));
    }
}

// A submit does not use anything up or lock the panel. The level is read at the moment of sending,
// so the second event carries 9 where the first had 0.
TEST_F(RateUsTest, EverySubmitSendsAnotherEventReadingTheKeysAgain) {
    rate->RateUsInt(2);
    rate->SubmitBtn();
    rate->RateUsInt(5);
    bench.prefs().setInt(keys::LockNumber, 9);
    rate->SubmitBtn();
    auto sent = events->takeNew();
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(std::get<std::string>(sent[0].params.at("Stars : ")), "2\tReview : \tlevel : 0");
    EXPECT_EQ(std::get<std::string>(sent[1].params.at("Stars : ")), "5\tReview : \tlevel : 9");
}

// A typed tab turns into a space, as a raw one would look like a separator in the submitted value,
// and the delete character vanishes.
TEST_F(RateUsTest, TheReviewBoxKeepsItsCleanedTextUnderInfo) {
    rate->ReviewField->text = "Fun\tracing\x7f!";
    rate->InputFields();
    EXPECT_EQ(bench.prefs().getString(keys::info), "Fun racing!");
}

// Minutes are real seconds divided by 60: 90 frames of 0.5 s are 45 s, or 0.75. At this time scale
// the scaled clock would have reached just 0.045 s, so a mix-up of the two clocks shows at once.
TEST_F(RateUsTest, QuitAsksToQuitAndStillSendsTheMinutesPlayed) {
    struct Case {
        int frames;  // of half a second of real time
        const char* minutes;
    };
    const Case cases[] = {{0, "0"}, {1, "0.008333334"}, {90, "0.75"}, {300, "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        fresh(false);
        bench.engine->setTimeScale(0.001f);  // paused: the real time still counts
        bench.frames(c.frames, 0.5f);
        bench.prefs().setInt(keys::LockNumber, 7);
        rate->QuitBtn();
        EXPECT_TRUE(bench.engine->quitRequested());
        const auto [key, value] = sentOne("Quit");
        EXPECT_EQ(key, "Time : ");
        EXPECT_EQ(std::get<std::string>(value), std::string(c.minutes) + "\tlevel : 7");
    }
}

// This button shares the event name "RateUs" with submitting, but differs in its key and in
// sending the level as a 64-bit integer instead of text. The privacy page is opened without any
// event.
TEST_F(RateUsTest, TheStoreButtonOpensTheStorePageThenSendsTheLevelAsANumber) {
    bench.prefs().setInt(keys::LockNumber, 12);
    rate->rateus();
    EXPECT_THAT(share.pages->opened(), ElementsAre(pages::kStore));
    const auto [key, value] = sentOne("RateUs");
    EXPECT_EQ(key, "Level : ");
    EXPECT_EQ(std::get<std::int64_t>(value), 12);

    rate->Privacypolicy();
    EXPECT_THAT(share.pages->opened(), ElementsAre(pages::kStore, pages::kPrivacy));
    EXPECT_THAT(events->takeNew(), IsEmpty());
}

// Indexes run from 0 to 4, and each call changes one image, not the ones before it: filling 0, 2
// and 4 and emptying 2 leaves the first and last filled. An index outside the range changes no
// image, and 5 is named in the log.
TEST_F(RateUsTest, StarsOnlyChangeHowTheImagesAreDrawn) {
    rate->GameStar(0);
    rate->GameStar(2);
    rate->GameStarLess(2);
    rate->GameStar(4);
    std::vector<float> fills;
    for (Image* s : rate->Stars) fills.push_back(s->fillAmount);
    EXPECT_THAT(fills, ElementsAre(1.f, 0.f, 0.f, 0.f, 1.f));
    rate->GameStar(5);
    rate->GameStarLess(-1);
    EXPECT_TRUE(bench.engine->log().contains("RateUs: no star image 5"));
    // Drawing stars stores nothing and sends nothing; the rating is written only by RateUsInt.
    EXPECT_EQ(bench.prefs().keys(), std::vector<std::string>{});
    EXPECT_THAT(events->takeNew(), IsEmpty());

    rate->RateUsInt(4);
    EXPECT_EQ(bench.prefs().getInt(keys::rateus), 4);
}

// Replaces the engine from SetUp with a bare one, so neither analytics nor a page opener can be
// found. Each missing service costs a log line and nothing more, and quitting must still go
// through although its event cannot be sent.
TEST_F(RateUsTest, WithoutServicesTheButtonsLogAndCarryOn) {
    bench.engine = std::make_unique<Engine>(PreferenceStore::inMemory());
    build(false);
    rate->SubmitBtn();
    rate->rateus();
    rate->QuitBtn();
    EXPECT_TRUE(bench.engine->quitRequested());
    const Log& log = bench.engine->log();
    EXPECT_TRUE(log.contains("RateUs: no analytics service; \"RateUs\" not sent"));
    EXPECT_TRUE(log.contains("RateUs: no analytics service; \"Quit\" not sent"));
    EXPECT_TRUE(log.contains("RateUs: no page opener; https://dustline.example/store not opened"));
}

}  // namespace
}  // namespace dl
