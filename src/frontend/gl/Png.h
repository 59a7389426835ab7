#pragma once
// Writing and reading 8-bit RGBA PNG images, through libpng. The reader takes
// any PNG libpng reads and hands it back as RGBA; the screenshot tests read
// their images back with it.

#include <cstdint>
#include <string>
#include <vector>

namespace dl::fe {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, four bytes a pixel
};

// Writes `image`; false with a reason in `error` when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
// Reads a PNG; false with a reason in `error`.
bool readPng(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace dl::fe
