// The UI's text shares atlas pages and its quads share batches. Drawn for
// real into an offscreen window: a string drawn from a crowded atlas (many
// pages, places freed and taken again, the atlas dropped and made again)
// shows exactly the pixels of the same string drawn from an empty one, and
// quads keep their order where they overlap.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/ui/Draw2D.h"
#include "frontend/ui/TextCache.h"
#include "frontend/gl/Window.h"

namespace dl::fe {
namespace {

constexpr int kW = 640, kH = 360;

class TextAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = Window::open("text atlas", kW, kH, error);
        if (!window_) GTEST_SKIP() << error;
        ASSERT_TRUE(draw_.init(error)) << error;
        ASSERT_TRUE(cache_.init(error)) << error;
        ASSERT_TRUE(fresh_.init(error)) << error;
    }

    struct Text {
        std::string s;
        int px = 28, wrap = 0;
    };

    // One frame of `cache`: `texts` asked for, the first drawn white on
    // black at `at`; the window's pixels after it.
    std::vector<std::uint8_t> frame(TextCache& cache, const std::vector<Text>& texts, Vec2 at = {3.f, 5.f}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_.begin(window_->drawable());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const TextTexture& t = cache.get(texts[i].s, texts[i].px, texts[i].wrap, 1, false);
            if (i == 0) draw_.image({at.x, at.y, float(t.w), float(t.h)}, t.id, {1, 1, 1, 1}, t.uv);
        }
        draw_.end();
        cache.endFrame();
        EXPECT_EQ(drainGlErrors(), "");
        return pixels();
    }

    // The same text from an atlas with nothing else in it.
    std::vector<std::uint8_t> alone(const Text& text, Vec2 at) {
        fresh_.drop(GlDrop::Delete);
        return frame(fresh_, {text}, at);
    }

    static std::vector<std::uint8_t> pixels() {
        std::vector<std::uint8_t> rgba(std::size_t{kW} * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    static int lit(const std::vector<std::uint8_t>& rgba) {
        int n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] > 0;
        return n;
    }

    // Drawn on whole pixels (the plain pipeline) and at the fractions a
    // shadow takes (filtered across the place's edges).
    void expectSameAsAlone(TextCache& cache, const Text& text) {
        SCOPED_TRACE(text.s);
        for (const Vec2 at : {Vec2{3.f, 5.f}, Vec2{4.5f, 6.5f}, Vec2{2.25f, 1.75f}}) {
            const std::vector<std::uint8_t> want = alone(text, at);
            ASSERT_GT(lit(want), 50);
            EXPECT_TRUE(frame(cache, {text}, at) == want) << "at " << at.x << "," << at.y;
        }
    }

    std::unique_ptr<Window> window_;
    Draw2D draw_;
    TextCache cache_, fresh_;
};

// Far more text than a page holds, in one frame, with a line too wide for
// any page and a paragraph wrapped tall: every string keeps its own pixels.
TEST_F(TextAtlasTest, ManyStringsOverflowingAPageEachDrawTheirOwnPixels) {
    std::vector<Text> texts;
    for (int i = 0; i < 700; ++i) texts.push_back({"Lap " + std::to_string(i) + " of the night race", 30 + i % 7});
    texts.push_back({std::string(180, 'W'), 30});
    std::string paragraph;
    for (int i = 0; i < 300; ++i) paragraph += "word" + std::to_string(i) + " ";
    texts.push_back({paragraph, 20, 300});
    frame(cache_, texts);
    EXPECT_GT(cache_.pages(), 2u);
    for (std::size_t i = 0; i < texts.size(); i += 97) expectSameAsAlone(cache_, texts[i]);
    expectSameAsAlone(cache_, texts[texts.size() - 2]);
    expectSameAsAlone(cache_, texts.back());
}

// A clock's text changes every frame for far longer than strings are kept:
// the places it gives back are taken again (one page throughout), and
// neither it nor the label drawn all along ever shows another's pixels.
TEST_F(TextAtlasTest, ChangingTextReusesFreedPlacesWithoutStalePixels) {
    const Text label{"Position 1/5", 32};
    for (int i = 0; i < 1200; ++i) {
        const Text clock{std::to_string(i * 7919 % 100000) + (i % 3 ? ".5 s" : " s"), 34};
        frame(cache_, {label, clock});
        if (i % 300 == 299) {
            expectSameAsAlone(cache_, clock);
            expectSameAsAlone(cache_, label);
        }
    }
    EXPECT_EQ(cache_.pages(), 1u);
}

// The context kept (its textures deleted) or lost (only forgotten): the
// atlas is made again when next drawn, and draws as before.
TEST_F(TextAtlasTest, AfterADropTextIsMadeAgainAndDrawsAsBefore) {
    const Text text{"Best time 01:12.40", 30};
    for (GlDrop how : {GlDrop::Delete, GlDrop::Forget}) {
        frame(cache_, {text, {"Coins 1200"}});
        EXPECT_EQ(cache_.drop(how), 2u);
        EXPECT_EQ(cache_.pages(), 0u);
        expectSameAsAlone(cache_, text);
        EXPECT_EQ(cache_.pages(), 1u);
    }
}

// A quad drawn over another of a different pipeline stays over it, even
// when a batch of its own pipeline came before both; quads that overlap
// nothing queued since join the earlier batch.
TEST_F(TextAtlasTest, QuadsKeepTheirOrderWhereTheyOverlapAndShareBatchesWhereNot) {
    const Vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_.begin(window_->drawable());
    draw_.box({10, 10, 100, 100}, BoxStyle{red, 8.f});      // rounded
    draw_.rect({50, 50, 100, 100}, green);                  // flat, over the red
    draw_.box({120, 120, 50, 50}, BoxStyle{blue, 4.f});     // rounded, over the green only
    draw_.box({300, 10, 50, 50}, BoxStyle{red, 4.f});       // rounded, over nothing
    draw_.rect({400, 10, 50, 50}, green);                   // flat, over nothing
    EXPECT_EQ(draw_.drawCalls(), 3);
    draw_.end();
    const std::vector<std::uint8_t> rgba = pixels();
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(std::size_t(kH - 1 - y) * kW + std::size_t(x)) * 4];
        return Vec4{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
    };
    EXPECT_EQ(at(30, 30), red);
    EXPECT_EQ(at(80, 80), green);
    EXPECT_EQ(at(140, 140), blue);
    EXPECT_EQ(at(320, 30), red);
    EXPECT_EQ(at(420, 30), green);
    EXPECT_EQ(drainGlErrors(), "");
}

}  // namespace
}  // namespace dl::fe
