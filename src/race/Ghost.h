#pragma once
// The ghost of the level's best run: a see-through copy of the bike that
// drives the kept recording's poses in step with the race clock from the
// start release. It has no collider and no body, carries no racer's tag and
// no tracker, so no line, checkpoint, tracker or ranking ever counts it; it
// hides while it is within a metre of the player's bike.

#include <memory>

#include "platform/engine/Component.h"
#include "race/RaceClock.h"
#include "race/RunRecording.h"

namespace dl {

class Renderer;

class Ghost : public Component {
public:
    std::string_view typeName() const override { return "Ghost"; }
    static constexpr float kHideWithin = 1.f;  // metres from the player's bike
    static constexpr Vec4 kTint{0.5f, 0.85f, 1.f, 0.3f};  // see-through, added to what is behind

    // Scene references
    GameObject* player = nullptr;  // the player's bike, found at creation when unset

    // State
    bool visible = false;
    float clock = 0.f;  // seconds of the race clock the ghost is at

    void setRun(std::shared_ptr<const RunRecording> run) { run_ = std::move(run); }

    void created() override;
    void lateUpdate() override;
    void fields(Fields& f) override;

private:
    void place();
    std::shared_ptr<const RunRecording> run_;
    RaceClock clock_;
};

}  // namespace dl
