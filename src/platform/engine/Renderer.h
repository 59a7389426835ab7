#pragma once
// What the front end draws for an object: a named procedural mesh and the
// object's own material instances.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"

namespace dl {

class Renderer : public Component {
public:
    std::string_view typeName() const override { return "Renderer"; }
    std::string mesh;                 // procedural mesh name ("box", "coin", ...)
    MeshPtr meshData;                 // or geometry made in code (roads, walls)
    std::vector<Material*> materials; // the object's own instances
    void fields(Fields& f) override {
        f("mesh", mesh);
        f("material", materials.empty() ? nullptr : materials.front());
    }
};

}  // namespace dl
