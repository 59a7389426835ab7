#pragma once
// The results of the "Ending" scene: the five-row table of places and times
// (rebuilt from the store every frame), the race score from the place, the
// race time, drifting and nitro, paid into the coin balance once, and the
// offer to pay it once more after an ad.

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class playerStatistics : public Component {
public:
    std::string_view typeName() const override { return "playerStatistics"; }

    // Scene references: table rows 1 to 5 (row n is place n)
    Text* pos1 = nullptr;
    Text* pos2 = nullptr;
    Text* pos3 = nullptr;
    Text* pos4 = nullptr;
    Text* pos5 = nullptr;
    Text* Time1 = nullptr;
    Text* Time2 = nullptr;
    Text* Time3 = nullptr;
    Text* Time4 = nullptr;
    Text* Time5 = nullptr;
    GameObject* Red1 = nullptr;
    GameObject* Red2 = nullptr;
    GameObject* Red3 = nullptr;
    GameObject* Red4 = nullptr;
    GameObject* Red5 = nullptr;
    // Scene references: the score
    Text* PlayerPosition = nullptr;
    Text* PlayerPosition2 = nullptr;
    Text* XTime = nullptr;
    Text* XDrift = nullptr;
    Text* XNos = nullptr;
    Text* TotalTime = nullptr;
    Text* TotalDrift = nullptr;
    Text* TotalNos = nullptr;
    Text* TotalResult = nullptr;
    // The double-coins button's object: switched off once the offer is taken.
    GameObject* DoubleCoinsBtn = nullptr;

    std::int32_t total = 0;      // this race's score, doubled by the offer
    bool coinsDoubled = false;   // the offer has been taken on this screen

    void created() override;
    void update() override;
    void DoubleCoins();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void showPlace(int place);
    void fillRow(int place);
    std::array<Text*, 5> names() const { return {pos1, pos2, pos3, pos4, pos5}; }
    std::array<Text*, 5> times() const { return {Time1, Time2, Time3, Time4, Time5}; }
    std::array<GameObject*, 5> highlights() const { return {Red1, Red2, Red3, Red4, Red5}; }
};

// A race time as minutes, seconds and whole seconds, each at least two
// digits: 75.3 s is "01:15:75".
std::string resultsTime(float seconds);

// What a row shows for a racer who did not finish: the finish line stores
// no time for them, so the store holds 0 (or nothing usable).
inline constexpr std::string_view kNoFinishTime = "--:--:--";
// A row's time: the racer's finish time, or kNoFinishTime when none was
// stored (zero, negative or not a number).
std::string finishTime(float seconds);

}  // namespace dl
