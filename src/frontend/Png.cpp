/*
 * Writes an RGBA image as a PNG and reads 8-bit RGB or RGBA PNGs back into the same form, with
 * zlib doing the compression. Writing puts a zero filter byte before every row, compresses the lot
 * and wraps it in chunks. Reading walks the chunks, joins the compressed pieces, inflates them,
 * undoes the row filters and widens RGB to RGBA. Both directions report failure by returning false
 * with a message in `error`.
 */
#include "frontend/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dl::fe {

namespace {

// Highest byte first, as PNG stores its numbers: 0x01020304 becomes 1, 2, 3, 4.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t get32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The length counts the data alone, while the CRC covers the type and the data, so `start` is
// taken after the length is written. `type` must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Picks whichever of left, up and upper left is nearest to a + b - c. Ties go to a, then b, and
// that order must stay or rows decode wrongly. With 10, 20 and 15 the estimate is 15, so c is
// returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Undoes the per-row filters in place; `bpp` bytes a pixel.
bool unfilter(std::vector<std::uint8_t>& raw, int w, int h, int bpp, std::vector<std::uint8_t>& out) {
    const std::size_t stride = static_cast<std::size_t>(w) * bpp;
    out.assign(stride * h, 0);
    for (int y = 0; y < h; ++y) {
        // Each row in `raw` is one filter byte and then `stride` bytes: at 2 RGBA pixels a row,
        // row 1 starts at byte 9.
        const std::uint8_t type = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &out[y * stride];
        const std::uint8_t* up = y > 0 ? &out[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours come from the restored output, not from `raw`, so rows and bytes must be
            // handled in order. Those outside the image count as 0.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0, b = up ? up[i] : 0;
            const int c = up && i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
            int v = in[i];
            if (type == 1) v += a;
            else if (type == 2) v += b;
            else if (type == 3) v += (a + b) / 2;
            else if (type == 4) v += paeth(a, b, c);
            else if (type != 0) return false;
            // The sum wraps at 256, as the filters require: 200 + 100 is stored as 44.
            row[i] = static_cast<std::uint8_t>(v);
        }
    }
    return true;
}

}  // namespace

// `img.pixels` must hold at least width * height * 4 bytes, rows from the top without padding.
bool writePng(const std::string& path, const RgbaImage& img, std::string& error) {
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), img.pixels.begin() + y * stride, img.pixels.begin() + (y + 1) * stride);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        error = "could not compress the image";
        return false;
    }
    // compress2 has replaced the upper bound in `packedSize` with the real length; the unused tail
    // must not get into the chunk.
    packed.resize(packedSize);
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(img.width));
    put32(header, static_cast<std::uint32_t>(img.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    std::vector<std::uint8_t> file(kSignature, kSignature + 8);
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) error = "could not write " + path;
    return static_cast<bool>(out);
}

// Use `img` only when this returns true: its size is set while the header is read, before the
// pixels are known to be good.
bool readPng(const std::string& path, RgbaImage& img, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the signature (8) and a whole IHDR chunk (12 + 13).
    if (f.size() < 33 || !std::equal(kSignature, kSignature + 8, f.begin())) {
        error = path + " is not a PNG file";
        return false;
    }
    std::vector<std::uint8_t> packed;
    int colourType = 0;
    for (std::size_t at = 8; at + 12 <= f.size();) {
        const std::uint32_t len = get32(&f[at]);
        const std::string type(f.begin() + at + 4, f.begin() + at + 8);
        if (at + 12 + len > f.size()) break;
        const std::uint8_t* data = &f[at + 8];
        if (type == "IHDR") {
            img.width = static_cast<int>(get32(data));
            img.height = static_cast<int>(get32(data + 4));
            colourType = data[9];
            if (data[8] != 8 || (colourType != 6 && colourType != 2) || data[12] != 0) {
                error = path + ": only 8-bit RGB or RGBA PNGs without interlacing are read";
                return false;
            }
        } else if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks at any byte, so they are
            // joined before inflating.
            packed.insert(packed.end(), data, data + len);
        }
        at += 12 + len;
    }
    const int bpp = colourType == 6 ? 4 : 3;
    // One filter byte a row is included: a 2 by 2 RGBA image inflates to (2 * 4 + 1) * 2 = 18
    // bytes.
    uLongf rawSize = static_cast<uLongf>((static_cast<std::size_t>(img.width) * bpp + 1) * img.height);
    std::vector<std::uint8_t> raw(rawSize), rows;
    if (img.width <= 0 || uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        !unfilter(raw, img.width, img.height, bpp, rows)) {
        error = path + ": the image data is damaged";
        return false;
    }
    img.pixels.clear();
    for (std::size_t i = 0; i < rows.size(); i += bpp) {
        img.pixels.insert(img.pixels.end(), rows.begin() + i, rows.begin() + i + 3);
        img.pixels.push_back(bpp == 4 ? rows[i + 3] : 255);
    }
    return true;
}

}  // namespace dl::fe
