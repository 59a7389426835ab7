/*
 * Moves RGBA images between memory and PNG files through libpng's simplified interface. Both
 * functions check the dimensions before handing over a pixel buffer, and report failure by
 * returning false with a reason in the error string.
 */
#include "frontend/gl/Png.h"

#include <png.h>

namespace dl::fe {

namespace {

// libpng's own words for a failure, or a fallback when it gave none.
std::string reason(const png_image& image, const char* fallback) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string(fallback);
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // Widened before multiplying, so large sides do not overflow int. A negative side turns into a
    // huge number here, but the sign test below rejects it.
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        error = "the image has no pixels or the wrong number of them";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zero row stride means tightly packed rows, which the size check above has ensured.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        error = reason(png, "cannot write the file");
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbaImage& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + reason(png, "cannot read the file");
        png_image_free(&png);
        return false;
    }
    // Set between reading the header and the pixels: libpng converts to this format, and the
    // buffer size below is computed from it.
    png.format = PNG_FORMAT_RGBA;
    // A picture larger than any window this game opens is refused rather
    // than allocated.
    constexpr png_uint_32 kMaxSide = 16384;
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        error = path + ": the image is empty or too large";
        png_image_free(&png);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = path + ": " + reason(png, "the image data is damaged");
        png_image_free(&png);
        return false;
    }
    // The caller's image changes only once the whole read has succeeded; a failure leaves it as it
    // was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

}  // namespace dl::fe
