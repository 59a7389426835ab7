// The recording's file: what goes in comes back out (the controls and
// frame times exactly, the poses to the millimetre), and bytes that are not
// such a file are refused with a reason, never read past their end.

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "race/RunRecording.h"

namespace dl {
namespace {

// Builds recordings in memory, passes them through encodeRun and decodeRun or through a file on
// disk, and compares the result with the source. sample gives the same recording at each call, so
// tests can build it afresh and still compare against it. Its data mixes steady stretches,
// constant change and sudden jumps to exercise the packing. Refusals are checked through the
// reason left in why, and poseAt is tested on its own with three hand-made poses.
RunRecording sample() {
    RunRecording r;
    r.build = 0x1234abcd5678ef00ULL;
    r.level = 7, r.mode = 3, r.bike = 4, r.seed = 99, r.firstRace = true, r.startTime = 12.345;
    r.claimed.places = {2, 1, 3, 0, 0};
    r.claimed.times = {61.25f, 60.5f, 0.f, 0.f, 0.f};
    for (int k = 0; k < 500; ++k) r.frames.push_back(k % 7 == 0 ? 0.0171f : 1.f / 60.f);
    for (int k = 0; k < 400; ++k) {
        StepControls s = StepControls::of(k < 200 ? 1.f : 0.2f, k > 350 ? 1.f : 0.f, std::sin(k * 0.05f), 0.f,
                                          k % 50 < 10 ? 2.f : 1.f);
        s.resets = k == 123 ? 2 : 0;
        r.steps.push_back(s);
    }
    for (int k = 0; k < 200; ++k) {
        const float a = k * 0.03f;
        r.poses.push_back({{100.f * std::cos(a), 2.f + 0.1f * std::sin(k * 0.7f), 100.f * std::sin(a)},
                           glm::angleAxis(a, kUp) * glm::angleAxis(0.05f * std::sin(k * 0.3f), kForward)});
    }
    r.poses[150].position += Vec3(300.f, 0.f, 0.f);  // a reset's jump
    return r;
}

TEST(RunRecording, WhatIsWrittenReadsBackWithTheControlsExactAndThePosesToTheMillimetre) {
    const RunRecording r = sample();
    const std::string bytes = encodeRun(r);
    // Receives the reason when decoding is refused, and is printed if the assertion below fails.
    std::string why;
    const auto back = decodeRun(bytes, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->build, r.build);
    EXPECT_EQ(std::tie(back->level, back->mode, back->bike, back->seed, back->firstRace, back->startTime),
              std::tie(r.level, r.mode, r.bike, r.seed, r.firstRace, r.startTime));
    EXPECT_EQ(back->claimed, r.claimed);
    // Compared without tolerance: rounded frame times or controls would make a replay differ from
    // the run.
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->steps, r.steps);
    ASSERT_EQ(back->poses.size(), r.poses.size());
    for (std::size_t k = 0; k < r.poses.size(); ++k) {
        EXPECT_LE(glm::distance(back->poses[k].position, r.poses[k].position), 0.001f) << k;
        // The absolute value is needed because q and -q are the same rotation. A dot product above
        // 0.9999 keeps the error under about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(back->poses[k].rotation, r.poses[k].rotation)), 0.9999f) << k;
    }
    // A minute of 60 Hz frames with steering on every step stays within tens of kB.
    EXPECT_LT(bytes.size(), 4000u);
}

TEST(RunRecording, ControlsAreKeptInTheStepsTheBikeActsOn) {
    const StepControls s = StepControls::of(0.2f, 1.f, -0.37f, 0.5f, 2.f);
    // Throttle is kept in 255ths: 0.2 * 255 = 51, so this value survives exactly. Steering is kept
    // in 8192nds, hence the tolerance of one such step below.
    EXPECT_FLOAT_EQ(s.throttleValue(), 51.f / 255.f);
    EXPECT_EQ(s.brakeValue(), 1.f);
    EXPECT_EQ(s.boostValue(), 2.f);
    EXPECT_NEAR(s.steerValue(), -0.37f, 1.f / 8192.f);
    // Values out of range are held to it, as the controller would hold them.
    const StepControls wild = StepControls::of(3.f, -1.f, -9.f, 2.f, 1.f);
    EXPECT_EQ(std::tie(wild.throttle, wild.brake, wild.steer, wild.handbrake), std::make_tuple(255, 0, -8192, 255));
}

TEST(RunRecording, ThePoseBetweenTwentiethsIsBetweenTheTwoPosesEitherSide) {
    RunRecording r;
    // With no poses there is nothing to interpolate, and the result is empty.
    EXPECT_FALSE(r.poseAt(1.f));
    r.poses = {{{0, 0, 0}, identityRotation()}, {{1, 0, 0}, identityRotation()}, {{1, 0, 2}, identityRotation()}};
    // The poses lie 0.05 s apart. At 0.0875 s the position is 0.0875 / 0.05 = 1.75, three quarters
    // of the way from pose 1 to pose 2, giving z = 1.5. Times before the first pose or after the
    // last give that end pose.
    struct Case {
        float t;
        Vec3 at;
    } cases[] = {{-1.f, {0, 0, 0}}, {0.f, {0, 0, 0}}, {0.025f, {0.5f, 0, 0}}, {0.05f, {1, 0, 0}},
                 {0.0875f, {1, 0, 1.5f}}, {0.1f, {1, 0, 2}}, {5.f, {1, 0, 2}}};
    for (const Case& c : cases) EXPECT_LT(glm::distance(r.poseAt(c.t)->position, c.at), 1e-5f) << c.t;
}

TEST(RunRecording, BytesThatAreNoRecordingAreRefusedWithAReason) {
    const std::string good = encodeRun(sample());
    std::string garbage(3000, '\0');
    for (std::size_t k = 0; k < garbage.size(); ++k) garbage[k] = static_cast<char>(k * 131 + 7);
    std::string badCounts = good;
    // The sum adds up the widths of the header fields before the count, giving offset 61, and must
    // follow any change of the header. Together with the byte set below, it turns the count of 500
    // into 0x7f0001ff.
    badCounts[6 + 2 + 8 + 4 + 8 + 8 + 5 + 20] = '\xff';  // the frame count's low byte
    badCounts[6 + 2 + 8 + 4 + 8 + 8 + 5 + 20 + 3] = '\x7f';
    std::string otherVersion = good;
    otherVersion[6] = 9;
    // Each case names a fragment its reason must contain. The 40 bytes of "header only" stop
    // before the frame count at 61. The oversized input does not start like a recording, yet must
    // be refused for its size, so that check comes first.
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a Dustline recording"},
        {"garbage", garbage, "not a Dustline recording"},
        {"header only", good.substr(0, 40), "truncated"},
        {"truncated", good.substr(0, good.size() - 9), "truncated"},
        {"with bytes after it", good + "xyz", "follow the end"},
        {"oversized", std::string(kMaxRunFileBytes + 1, 'D'), "far more than any recording"},
        {"counts beyond any race", badCounts, "more frames than any race"},
        {"another format", otherVersion, "format 9"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(decodeRun(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        // The reason must stay on one line.
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what;
    }
    // Cut anywhere, the file never reads as a recording.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::string why;
        EXPECT_FALSE(decodeRun(good.substr(0, n), why)) << n;
    }
}

// The checksum at the end: no single flipped bit anywhere in a file reads
// as a recording, and a file of the format before it (no checksum) reads
// back as the same race.
TEST(RunRecording, EveryFlippedBitIsRefusedAndOlderFilesStillRead) {
    const std::string good = encodeRun(sample());
    std::string why;
    const auto back = decodeRun(good, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->format, 2);
    EXPECT_TRUE(back->checksummed());
    EXPECT_TRUE(back->readFromFile());
    EXPECT_FALSE(sample().readFromFile());

    std::size_t refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            std::string whyNot;
            if (!decodeRun(bytes, whyNot)) ++refused;
            else ADD_FAILURE() << "byte " << at << " bit " << bit << " read as a recording";
        }
    EXPECT_EQ(refused, good.size() * 8);

    std::string older = good;  // format 1: the same bytes without the last four
    older[6] = 1;
    older.resize(older.size() - 4);
    const auto old = decodeRun(older, why);
    ASSERT_TRUE(old) << why;
    EXPECT_EQ(old->format, 1);
    EXPECT_FALSE(old->checksummed());
    EXPECT_EQ(std::tie(old->frames, old->steps, old->claimed), std::tie(back->frames, back->steps, back->claimed));
    ASSERT_EQ(old->poses.size(), back->poses.size());
    for (std::size_t k = 0; k < old->poses.size(); ++k) {
        EXPECT_EQ(old->poses[k].position, back->poses[k].position) << k;
        EXPECT_EQ(old->poses[k].rotation, back->poses[k].rotation) << k;
    }
    // Written back, an older file gains the checksum.
    const auto rewritten = decodeRun(encodeRun(*old), why);
    ASSERT_TRUE(rewritten) << why;
    EXPECT_TRUE(rewritten->checksummed());
    // Cut short, an older file is short of its counts, not of a checksum.
    EXPECT_FALSE(decodeRun(older.substr(0, older.size() - 2), why));
    EXPECT_NE(why.find("stops short of its own counts"), std::string::npos) << why;
}

TEST(RunRecording, AFileIsWrittenWholeOrNotAtAll) {
    const auto dir = std::filesystem::temp_directory_path() / ("dustline-runfile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = keptRunPath(dir, 7);
    std::string why;
    ASSERT_TRUE(writeRunFile(file, sample(), why)) << why;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    const auto back = readRunFile(file, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->steps, sample().steps);
    EXPECT_FALSE(readRunFile(dir / "none.dlrun", why));
    EXPECT_NE(why.find("none.dlrun"), std::string::npos);
    // Where no file can go (its folder is a file): refused, the place named.
    const auto blocked = dir / "blocked";
    std::ofstream(blocked) << "x";
    EXPECT_FALSE(writeRunFile(blocked / "run.dlrun", sample(), why));
    EXPECT_NE(why.find("blocked"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dl
