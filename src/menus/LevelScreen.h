#pragma once
// The level select panel of the "Menu" scene: unlocks the level buttons up
// to the highest unlocked level, shows the level bar and the unlocked count,
// sells a level skip for 2500 coins, shows the chosen level's race mode and
// field, and starts the race. Under each unlocked level's button it shows
// the level's best time, once it has one.

#include <array>
#include <vector>

#include "data/LevelCatalogue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class LevelScreen : public Component {
public:
    std::string_view typeName() const override { return "LevelScreen"; }

    // Scene references
    std::vector<GameObject*> levels;  // element i carries the button of level i + 1
    std::vector<Text*> bestTimes;     // element i is the label under level i + 1
    GameObject* SkipLevelBtn = nullptr;
    Text* CoinsTxt = nullptr;
    GameObject* LevelPart1 = nullptr;
    GameObject* LevelPart2 = nullptr;
    GameObject* LevelPart3 = nullptr;
    GameObject* Classictxt = nullptr;
    GameObject* TimeTrialtxt = nullptr;
    GameObject* OnevsOnetxt = nullptr;
    GameObject* Eliminationtxt = nullptr;
    GameObject* ClassictxtD = nullptr;
    GameObject* TimeTrialtxtD = nullptr;
    GameObject* OnevsOnetxtD = nullptr;
    GameObject* EliminationtxtD = nullptr;
    Text* LevelNumbertxt = nullptr;
    GameObject* FivePlayer = nullptr;
    GameObject* TwoPlayer = nullptr;
    GameObject* secondbr = nullptr;
    GameObject* thirdbr = nullptr;
    Text* levelidentity = nullptr;
    // Interactable only while "LevelNumber" names a level: a race without
    // one has no track and no bike of the player's.
    Button* StartBtn = nullptr;

    void created() override;
    void setUp();
    void LevelBarFunc();
    void LevelStarter();

    // Buttons
    void SkipLevel();
    void levelNumber(int i);
    void loadScene();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void unlockButtons(int lockNumber);
    void showBestTimes();
    void showSkipButton();
    void openStartButton();
    std::array<GameObject*, 2> modeLabels(RaceMode mode) const;
};

}  // namespace dl
