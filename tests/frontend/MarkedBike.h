#pragma once
// The player's bike painted pure magenta, which no bike, road, building or
// light of the game is, so that a test can find it in the drawn picture.

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

namespace dl::test {

inline constexpr Vec4 kMarked{1.f, 0.f, 1.f, 1.f};

// Whether a pixel (RGBA) is the marked paint, lit or in shade.
inline bool marked(const std::uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return r > g * 2 + 16 && b > g * 2 + 16 && r * 2 > b && b * 2 > r;
}

// Paints the scene's player bike in kMarked, untextured; the bike, or
// nullptr when the scene has none or it has no material.
inline GameObject* markPlayerBike(Scene& scene) {
    GameObject* bike = scene.findWithTag("Player");
    auto* paint = bike ? bike->getComponent<Renderer>() : nullptr;
    if (!paint || paint->materials.empty()) return nullptr;
    paint->materials.front()->color = kMarked;
    paint->materials.front()->texture.clear();
    return bike;
}

}  // namespace dl::test
