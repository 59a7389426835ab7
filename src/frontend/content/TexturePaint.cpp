// The game's textures, painted texel by texel from tiling noise and simple
// patterns, so they repeat without seams.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "frontend/content/Textures.h"

namespace dl::fe {

namespace {

constexpr int kSize = 128;

// Mixes the coordinates and seed in unsigned arithmetic, where overflow simply wraps, and scales
// the low 16 bits to 0 to 1 inclusive. Equal inputs give equal results, so a texture dropped and
// painted again comes out the same.
float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Smooth noise with `cells` cells across the texture, wrapping at its edges.
float noise(float u, float v, int cells, int seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The double remainder also brings negative indices into range: with 4 cells, 4 becomes 0 and
    // -1 becomes 3. The last cell therefore blends into the first, which hides the seam.
    auto at = [&](int i, int j) { return hash((i % cells + cells) % cells, (j % cells + cells) % cells, seed); };
    // The curve is flat at both ends of a cell, so neighbouring cells meet without a visible
    // crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Adds three layers of finer and fainter noise. The weights sum to 1, so the result stays within 0
// to 1, and the whole cell counts keep each layer tiling.
float fbm(float u, float v, int seed) {
    return 0.5f * noise(u, v, 4, seed) + 0.3f * noise(u, v, 8, seed + 1) + 0.2f * noise(u, v, 16, seed + 2);
}

// Channels may go above 1 or below 0 while painting; byte() clamps them at the end. The flag ends
// up as the texel's alpha.
struct Texel {
    float r, g, b;
    bool tinted = true;
};
using Paint = std::function<Texel(float u, float v, int x, int y)>;

Texel grey(float g, bool tinted = true) { return {g, g, g, tinted}; }

// The edge lines and the centre dash keep their own colour. The dash fills only the lower half of
// v, so repeating the texture along the road leaves equal gaps.
Texel asphalt(float u, float v, int x, int y) {
    const float n = 0.82f + 0.18f * fbm(u, v, 1) + 0.1f * (hash(x, y, 9) - 0.5f);
    const bool edge = std::abs(u - 0.04f) < 0.012f || std::abs(u - 0.96f) < 0.012f;
    const bool dash = std::abs(u - 0.5f) < 0.012f && v < 0.5f;
    return edge || dash ? Texel{0.95f, 0.95f, 0.9f, false} : grey(n);
}

Texel dirt(float u, float v, int x, int y) {
    float n = 0.75f + 0.3f * fbm(u, v, 3) + 0.15f * (hash(x, y, 4) - 0.5f);
    // Each rut darkens by 0.15 at its centre and fades to nothing 0.04 away, which is 1 / 25.
    for (float rut : {0.3f, 0.7f}) n -= 0.15f * std::max(0.f, 1.f - std::abs(u - rut) * 25.f);
    // Whole-number division gives each block of 3 by 3 texels one hash value, so about 3 in 100
    // blocks lighten as a unit.
    if (hash(x / 3, y / 3, 5) > 0.97f) n += 0.25f;  // pebbles
    return grey(n);
}

Texel kerb(float, float v, int, int) {
    return std::fmod(v * 2.f, 1.f) < 0.5f ? grey(1.f) : Texel{0.96f, 0.96f, 0.94f, false};
}

Texel concrete(float u, float v, int x, int y) {
    float n = 0.85f + 0.15f * fbm(u, v, 7) + 0.06f * (hash(x, y, 8) - 0.5f);
    if (x < 2 || v < 0.08f) n *= 0.7f;  // panel joints and a dirty foot
    return grey(n);
}

Texel wood(float u, float v, int x, int) {
    // Eight planks stack along v. The plank number shifts the grain and picks a brightness, so
    // neighbours differ.
    const float plank = std::floor(v * 8.f);
    const float grain = 0.5f + 0.5f * std::sin(u * 60.f + noise(u, v, 8, 3) * 8.f + plank * 3.f);
    float n = 0.7f + 0.15f * grain + 0.15f * hash(static_cast<int>(plank), 0, 11);
    // Darkens the gap at the start of each plank and a joint two texels wide. The joint moves by
    // 37 texels per plank, so plank 0 has it at x = 0 and 1, and plank 1 at 91 and 92.
    if (std::fmod(v * 8.f, 1.f) < 0.08f || (x + static_cast<int>(plank) * 37) % kSize < 2) n *= 0.55f;
    return grey(n);
}

Texel grass(float u, float v, int x, int y) {
    const float n = 0.7f + 0.35f * fbm(u, v, 12) + 0.25f * (hash(x, y, 13) - 0.5f);
    return {n * 0.95f, n * 1.05f, n * 0.85f, true};
}

Texel water(float u, float v, int x, int y) {
    // Six whole waves fit across v, so the pattern meets itself at the edge; the noise bends the
    // crests and wraps too.
    const float w = 0.5f + 0.5f * std::sin((v + 0.15f * noise(u, v, 4, 21)) * 6.2831853f * 6.f);
    if (w > 0.93f && hash(x, y, 22) > 0.6f) return {0.95f, 0.98f, 1.f, false};  // sparkles
    return grey(0.75f + 0.3f * w + 0.1f * fbm(u, v, 23));
}

Texel billboard(float u, float v, int, int) {
    // A bright advert: a sunset gradient with a white chevron and a frame.
    if (u < 0.04f || u > 0.96f || v < 0.04f || v > 0.96f) return {0.1f, 0.1f, 0.12f, false};
    // Zero along a V with its point at u = 0.5, v = 0.2; at u = 0.75 the arm has reached v = 0.6,
    // since 0.25 * 1.6 = 0.4.
    const float chevron = std::abs(std::abs(u - 0.5f) * 1.6f - (v - 0.2f));
    if (chevron < 0.07f) return {1.f, 1.f, 1.f, false};
    return {1.f, 0.35f + 0.45f * v, 0.15f + 0.7f * u * (1 - v), false};
}

Texel windowsOf(float u, float v, int x, int y, bool lit) {
    const float cu = std::fmod(u * 4.f, 1.f), cv = std::fmod(v * 4.f, 1.f);
    const bool pane = cu > 0.15f && cu < 0.85f && cv > 0.2f && cv < 0.8f;
    if (!pane) return grey(0.85f + 0.1f * hash(x, y, 31));
    if (!lit) return {0.25f + 0.25f * cv, 0.32f + 0.25f * cv, 0.42f + 0.2f * cv, false};
    // Hashing the window's place in the 4 by 4 grid, not the texel, makes a whole pane lit or
    // dark. Values below 0.35 are dark, and higher ones give a brighter, paler light.
    const float on = hash(static_cast<int>(u * 4.f), static_cast<int>(v * 4.f), 33);
    if (on < 0.35f) return {0.05f, 0.06f, 0.1f, false};
    return {1.f, 0.8f + 0.15f * on, 0.45f + 0.2f * on, false};
}

Texel pavement(float u, float v, int x, int y) {
    const float cu = std::fmod(u * 4.f, 1.f), cv = std::fmod(v * 4.f, 1.f);
    // One value per slab of the 4 by 4 grid, so each slab has an even shade under the fine grain.
    const float slab = hash(static_cast<int>(u * 4.f), static_cast<int>(v * 4.f), 41);
    float n = 0.8f + 0.15f * slab + 0.08f * (hash(x, y, 42) - 0.5f);
    if (cu < 0.04f || cv < 0.04f) n *= 0.6f;
    return grey(n);
}

Texel leaves(float u, float v, int x, int y) {
    const float n = 0.6f + 0.5f * noise(u, v, 16, 51) + 0.3f * (hash(x, y, 52) - 0.5f);
    return {n * 0.9f, n * 1.1f, n * 0.8f, true};
}

Texel chequer(float u, float v, int, int) {
    // Eight columns by two rows. Both counts are even, so the colours still alternate across a
    // repeat.
    const bool white = (static_cast<int>(u * 8.f) + static_cast<int>(v * 2.f)) % 2 == 0;
    return grey(white ? 0.96f : 0.06f, false);
}

Texel metal(float u, float v, int x, int y) {
    // The hash ignores x, which draws each streak along a whole row.
    const float brushed = 0.85f + 0.1f * hash(0, y, 61) + 0.05f * noise(u, v, 8, 62);
    return grey(brushed - (x % 32 < 1 ? 0.2f : 0.f));
}

Texel coin(float u, float v, int, int) {
    // Distance from the centre, scaled so that 1 is the middle of a side; corners go beyond 1.
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.f;
    if (r > 0.8f && r < 0.9f) return grey(0.7f);
    if (r < 0.45f && std::abs(u - 0.5f) < 0.09f) return grey(1.15f);  // an embossed bar
    return grey(1.f - 0.15f * r);
}

Texel paintShine(float, float v, int x, int y) { return grey(0.92f + 0.08f * v + 0.03f * (hash(x, y, 71) - 0.5f)); }

struct Recipe {
    Paint paint;
    float tileMetres;
    int glow;
};

// Built on the first call, then shared. Each entry holds the painter, the metres per repeat and
// the glow mode; adding a texture means adding an entry here.
const std::map<std::string, Recipe, std::less<>>& recipes() {
    static const std::map<std::string, Recipe, std::less<>> table = {
        {"asphalt", {asphalt, 8.f, 0}},
        {"dirt", {dirt, 6.f, 0}},
        {"kerb", {kerb, 2.f, 0}},
        {"concrete", {concrete, 4.f, 0}},
        {"wood", {wood, 4.f, 0}},
        {"grass", {grass, 6.f, 0}},
        {"water", {water, 8.f, 0}},
        {"billboard", {billboard, 16.f, 1}},
        {"windows", {[](float u, float v, int x, int y) { return windowsOf(u, v, x, y, false); }, 10.f, 0}},
        {"windows_lit", {[](float u, float v, int x, int y) { return windowsOf(u, v, x, y, true); }, 10.f, 1}},
        {"emissive", {[](float, float, int, int) { return grey(1.f); }, 4.f, 2}},
        {"pavement", {pavement, 4.f, 0}},
        {"leaves", {leaves, 3.f, 0}},
        {"paint", {paintShine, 2.f, 0}},
        {"chequer", {chequer, 2.f, 0}},
        {"metal", {metal, 2.f, 0}},
        {"coin", {coin, 1.f, 0}},
    };
    return table;
}

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1.15 clamps to 255.
std::uint8_t byte(float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

TextureLook paintTexture(const std::string& name) {
    TextureLook look;
    auto it = recipes().find(name);
    // An unknown name keeps a 4 by 4 block of 255s, white and fully tinted, so the material's
    // colour shows unchanged. Its tile size and glow stay at their defaults.
    look.size = it == recipes().end() ? 4 : kSize;
    look.rgba.assign(static_cast<std::size_t>(look.size * look.size) * 4, 255);
    if (it == recipes().end()) return look;
    look.tileMetres = it->second.tileMetres;
    look.glow = it->second.glow;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at texel centres, so u and v stay strictly between 0 and 1. The painters'
            // grid indices rely on this: u * 4 never reaches 4.
            const float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
            const Texel t = it->second.paint(u, v, x, y);
            std::uint8_t* p = &look.rgba[static_cast<std::size_t>(y * kSize + x) * 4];
            p[0] = byte(t.r);
            p[1] = byte(t.g);
            p[2] = byte(t.b);
            p[3] = t.tinted ? 255 : 0;
        }
    return look;
}

}  // namespace dl::fe
