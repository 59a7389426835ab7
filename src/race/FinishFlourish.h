#pragma once
// The flourish as the player's finish settles the race: "FINISH!" and the
// place between two chequered bands, above the win or lose banner. The
// label lands big and settles to its size; the bands run sideways. It
// shows once, only for a finish that decided the race (not one after the
// clock already had, as in an Elimination's end by the clock).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class FinishLine_Ostrel;

namespace finish_flourish {
inline constexpr float kLand = 0.3f;         // seconds the label takes to settle to its size
inline constexpr float kLandScale = 1.6f;    // its size as it lands
inline constexpr float kStep = 0.18f;        // seconds between the chequer's steps
inline constexpr Vec4 kLight{0.95f, 0.95f, 0.95f, 0.95f};
inline constexpr Vec4 kDark{0.05f, 0.05f, 0.06f, 0.95f};
inline constexpr Vec4 kGold{1.f, 0.85f, 0.1f, 1.f};
}  // namespace finish_flourish

class FinishFlourish : public Component {
public:
    std::string_view typeName() const override { return "FinishFlourish"; }

    // Scene references
    FinishLine_Ostrel* line = nullptr;
    std::vector<GameObject*> Banners;  // the win and lose banners: the finish settled the race when one shows
    GameObject* Shown = nullptr;       // the flourish's own objects, switched on once
    Text* Title = nullptr;             // "FINISH!"
    Text* Place = nullptr;             // "2ND PLACE"
    std::vector<Image*> Squares;       // the two chequered bands' squares, left to right, top band first

    // State
    bool shown = false;
    float shownFor = 0.f;

    void lateUpdate() override;
    void fields(Fields& f) override;

private:
    bool finished() const;
    void animate();
    int titleSize_ = 0;
};

}  // namespace dl
