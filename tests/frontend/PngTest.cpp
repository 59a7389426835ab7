// PNG files through libpng: what is written reads back pixel for pixel,
// alpha included, and a file that is not a PNG is refused by name.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Scratch.h"
#include "frontend/gl/Png.h"

namespace dl::fe {
namespace {

using ::testing::HasSubstr;

std::filesystem::path scratch(const std::string& name) { return test::scratchIn("dustline-png", name); }

TEST(Png, WhatIsWrittenReadsBackAsItWas) {
    RgbaImage image;
    image.width = 7;  // odd sizes: no row padding to hide behind
    image.height = 3;
    for (int i = 0; i < image.width * image.height * 4; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>((i * 37 + 11) % 256));
    const std::string file = scratch("png-roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(writePng(file, image, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(readPng(file, back, error)) << error;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Png, WhatCannotBeReadOrWrittenIsRefusedWithAReason) {
    std::string error;
    RgbaImage image;
    const std::string notPng = scratch("not-a.png").string();
    std::ofstream(notPng) << "just some text";
    EXPECT_FALSE(readPng(notPng, image, error));
    EXPECT_THAT(error, HasSubstr(notPng));
    EXPECT_FALSE(readPng(scratch("missing.png").string(), image, error));
    EXPECT_THAT(error, HasSubstr("missing.png"));

    image.width = 2;
    image.height = 2;
    image.pixels.assign(15, 0);  // one byte short
    EXPECT_FALSE(writePng(scratch("short.png").string(), image, error));
    EXPECT_FALSE(error.empty());
    image.pixels.assign(16, 0);
    EXPECT_FALSE(writePng(scratch("no-such-folder/x.png").string(), image, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace dl::fe
