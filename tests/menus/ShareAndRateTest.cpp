// The share button: once the frame has been drawn, the text goes out as a
// text/plain send intent through a chooser, which on the desktop puts the
// body on the clipboard; the rate button opens the store page.

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "menus/ShareAndRate.h"
#include "platform/share/InstallShare.h"
#include "platform/share/Pages.h"

namespace dl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// bench is declared before share because members are initialised in that order and installShare
// needs a live engine. PageMode::Record lets a test read back the pages that were opened.
class ShareAndRateTest : public ::testing::Test {
protected:
    test::Bench bench;
    ShareServices share = installShare(*bench.engine, PageMode::Record);
    std::vector<std::string> clipboard;
    ShareAndRate* sharer = nullptr;

    void SetUp() override {
        // Each text handed over is appended and the list is not cleared, so its size tells how
        // many shares have gone through in the test.
        share.shareSheet->setClipboard([this](const std::string& text) { clipboard.push_back(text); });
        bench.load("Menu", [&](Scene& s) { sharer = s.createObject("ShareBtn")->addComponent<ShareAndRate>(); });
    }
};

TEST_F(ShareAndRateTest, TheDefaultTextPromotesOurOtherGameInThreeLines) {
    std::vector<std::string> lines;
    std::istringstream in(sharer->body);
    // getline drops the line breaks, so the body is compared as three separate strings whether or
    // not it ends in a newline.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(sharer->subject, pages::kPromotedTitle);
    EXPECT_THAT(lines, ElementsAre(sharer->subject, "Link: " + std::string(pages::kPromotedStore),
                                   "Top Developed Game. Download & Play Now"));
}

TEST_F(ShareAndRateTest, SharingWaitsForTheFrameThenPutsTheBodyOnTheClipboard) {
    sharer->subject = "Dustline";
    sharer->body = "Race with me";
    // Empties the new part of the log, so the takeNew below returns just what this share wrote and
    // the count of one holds.
    bench.engine->log().takeNew();
    sharer->OnAndroidTextSharingClick();
    EXPECT_THAT(clipboard, IsEmpty());
    bench.frames(1);
    EXPECT_THAT(clipboard, ElementsAre("Race with me"));
    ASSERT_THAT(share.shareSheet->offered(), SizeIs(1));
    EXPECT_EQ(share.shareSheet->offered()[0].subject, "Dustline");
    const auto lines = bench.engine->log().takeNew();
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_EQ(lines[0].text, "Shared text \"Dustline\" is on the clipboard.");

    // A second click after the first share has finished must share again. Nothing was cleared, so
    // the clipboard list now holds two texts.
    sharer->OnAndroidTextSharingClick();
    bench.frames(1);
    EXPECT_THAT(clipboard, SizeIs(2));
}

TEST_F(ShareAndRateTest, TheRateButtonOpensTheStorePage) {
    sharer->RateUs();
    EXPECT_THAT(share.pages->opened(), ElementsAre(pages::kStore));
}

// A plain TEST with its own bench, because the fixture would install the share services whose
// absence is checked here.
TEST(ShareAndRateAlone, WithoutTheBridgeNothingIsSharedAndALineIsLogged) {
    test::Bench bench;
    ShareAndRate* sharer = nullptr;
    bench.load("Menu", [&](Scene& s) { sharer = s.createObject("ShareBtn")->addComponent<ShareAndRate>(); });
    sharer->OnAndroidTextSharingClick();
    sharer->RateUs();
    // The share waits for a frame before it acts, so its log line can be expected only after this
    // one.
    bench.frames(1);
    EXPECT_TRUE(bench.engine->log().contains("ShareAndRate: no Java bridge; nothing shared"));
    EXPECT_TRUE(bench.engine->log().contains("ShareAndRate: no page opener; https://dustline.example/store not opened"));
}

}  // namespace
}  // namespace dl
