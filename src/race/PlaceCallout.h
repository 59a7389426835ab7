#pragma once
// The call-out of a place won or lost: "UP TO 2ND!" or "DOWN TO 4TH" under
// the lap, for a moment, with a rising or falling blip. A new place must
// hold for a little while before it is called, so two riders side by side
// swapping back and forth make no flicker; while the start gantry still
// shows, the call waits for it to go. Once the race is decided nothing
// more is called.

#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class Player_Position;

namespace place_callout {
inline constexpr float kSettle = 0.25f;   // seconds a new place holds before it is called
inline constexpr float kShowFor = 1.6f;   // seconds a call-out stays up
inline constexpr float kFadeFor = 0.3f;   // of which the last fade out
inline constexpr Vec4 kGained{1.f, 0.85f, 0.1f, 1.f};
inline constexpr Vec4 kLost{1.f, 0.42f, 0.3f, 1.f};
}  // namespace place_callout

class PlaceCallout : public Component {
public:
    std::string_view typeName() const override { return "PlaceCallout"; }

    // Scene references
    Player_Position* ranking = nullptr;
    GameObject* Gantry = nullptr;  // the start lights' panel: no call while it shows
    Image* Plate = nullptr;        // shown while a call is up, the label on it
    Text* Label = nullptr;
    AudioSource* UpBlip = nullptr;
    AudioSource* DownBlip = nullptr;

    // State
    std::int32_t called = 0;  // the place last called (at first the grid place)
    float shownFor = -1.f;    // seconds the current call-out has been up; negative: none up
    std::int32_t calls = 0;

    // After the frame's ranking.
    void lateUpdate() override;
    void fields(Fields& f) override;

    // "1ST", "2ND", "3RD", "4TH", ...
    static std::string ordinal(int place);
    // What a move from `from` to `to` calls.
    static std::string callFor(int from, int to);

private:
    int placeNow() const;
    void call(int place);
    void show(bool on, float alpha = 1.f);
    std::int32_t pending_ = 0;
    float pendingFor_ = 0.f;
    float plateAlpha_ = -1.f;
    ComponentId guard_ = 0;  // the race's guard, once found
};

}  // namespace dl
