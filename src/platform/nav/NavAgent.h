#pragma once
// A navigation agent stand-in: it keeps its settings and destination and
// tells whether it stands over the road. Nothing in the game reads its
// path; it does not move its object.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class NavAgent : public Component {
public:
    std::string_view typeName() const override { return "NavAgent"; }
    float radius = 0.5f;
    float speed = 3.5f;
    float angularSpeed = 120.f;
    float acceleration = 8.f;
    float height = 2.f;
    std::int32_t avoidancePriority = 50;
    Vec3 destination{0.f};
    bool hasDestination = false;

    // True when the point below the agent lies on the road (layer Road).
    bool isOnNavMesh() const;
    void setDestination(Vec3 d) {
        destination = d;
        hasDestination = true;
    }

    static constexpr float kRecheckDistance = 2.f;

    void fields(Fields& f) override {
        f("radius", radius);
        f("speed", speed);
        f("angularSpeed", angularSpeed);
        f("acceleration", acceleration);
        f("height", height);
        f("avoidancePriority", avoidancePriority);
        f("destination", destination);
        f("hasDestination", hasDestination);
    }

private:
    mutable bool checked_ = false;
    mutable bool onMesh_ = false;
    mutable Vec3 checkedAt_{0.f};
};

}  // namespace dl
