#pragma once
// The race scene's skid marks: wheels that slip ask for a mark; the layer
// lays segments into one mesh that the renderer draws, and counts them for
// the race's tally (RaceTally).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dl {

class SkidMarkLayer : public Component {
public:
    std::string_view typeName() const override { return "SkidMarkLayer"; }
    static constexpr int kMaxMarks = 2048;       // oldest marks are reused
    // Closer to the wheel's last mark: rejected. A segment about a bike's
    // length: the count, which the score pays for, follows how far a wheel
    // slid rather than how finely a mark is cut.
    static constexpr float kMinDistance = 3.f;
    static constexpr float kWidth = 0.3f;

    std::int32_t i = 0;  // segments laid in this race scene

    struct Mark {
        Vec3 pos, normal;
        float intensity;
        Vec3 left, right;  // the mark's two edge points
        int previous;      // the same wheel's mark before, or -1
        std::uint64_t serial = 0;  // counts up over the layer's life: tells a reused slot
    };
    // Asks for a mark at `pos` for a wheel whose last mark was `lastIndex`
    // (-1 for none). Returns the new mark's index, or -1 when rejected
    // (negative intensity, too close to the last one).
    int addSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);

    const std::vector<Mark>& marks() const { return marks_; }
    // Quads between consecutive marks of one wheel: four corners each.
    const std::vector<Vec3>& mesh();
    bool meshDirty() const { return dirty_; }

    // The scene's layer, created on a new object when there is none.
    static SkidMarkLayer& findOrCreate(Scene& scene);

    void fields(Fields& f) override { f("i", i); }

private:
    bool joins(const Mark& m) const;

    std::vector<Mark> marks_;
    int next_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<Vec3> mesh_;
    bool dirty_ = false;
};

}  // namespace dl
