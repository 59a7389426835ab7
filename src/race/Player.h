#pragma once
// The player's vehicle: the finish ends its race (win or lose by the place
// the finish line just recorded), coins pay one each. Win or lose goes to
// the engine's race outcome, which the end screen reads.

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl {

class Player : public Component {
public:
    std::string_view typeName() const override { return "Player"; }

    VehicleCamera* vehicleCamera = nullptr;
    bool Ads = false;  // the finish has been handled
    GameObject* WinTxt = nullptr;
    GameObject* FailTxt = nullptr;
    AudioSource* CoinAud = nullptr;

    void created() override;
    void onTriggerEnter(GameObject& other) override;
    void Win();
    void Lose();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void reachFinish();
    void takeCoin(GameObject& coin);
};

}  // namespace dl
