#pragma once
// The race scene's dust: wheels running off the road throw puffs that rise,
// drift, grow and fade; the front end draws them as soft sprites.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class DustLayer : public Component {
public:
    std::string_view typeName() const override { return "DustLayer"; }
    static constexpr int kMaxPuffs = 384;  // a full layer replaces its puffs in turn

    struct Puff {
        Vec3 pos{0.f}, velocity{0.f};
        float age = 0.f;   // seconds
        float life = 1.f;  // seconds it lasts
    };
    void emit(Vec3 pos, Vec3 velocity, float life);
    // Puffs still alive (age below life), in no particular order.
    const std::vector<Puff>& puffs() const { return puffs_; }
    std::int32_t thrown() const { return thrown_; }  // puffs thrown in this scene
    // 0 new to 1 gone: how far a puff is through its life.
    static float spent(const Puff& p) { return p.life > 0.f ? std::min(p.age / p.life, 1.f) : 1.f; }

    void fixedUpdate() override;

    static DustLayer& findOrCreate(Scene& scene);

private:
    std::vector<Puff> puffs_;
    std::size_t next_ = 0;
    std::int32_t thrown_ = 0;
};

}  // namespace dl
