#pragma once
// A material: a name, a base colour, a texture name and per-texture offsets
// (scrolling textures move "_MainTex"). Scenes own their materials; the
// renderer reads them.

#include <map>
#include <string>

#include "platform/engine/Math.h"

namespace dl {

struct Material {
    std::string name;
    Vec4 color{1.f};
    std::string texture;  // procedural texture the renderer makes, by name
    std::map<std::string, Vec2, std::less<>> textureOffsets;

    Vec2 textureOffset(const std::string& tex) const {
        auto it = textureOffsets.find(tex);
        return it == textureOffsets.end() ? Vec2{0.f} : it->second;
    }
    void setTextureOffset(const std::string& tex, Vec2 offset) { textureOffsets[tex] = offset; }
};

}  // namespace dl
