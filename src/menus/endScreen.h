#pragma once
// The end screen of the "Ending" scene: a loading overlay for two seconds,
// then the win or lose panel (a loss is reported to analytics), and three
// ways back to the menu: skip a level for 2500 coins, restart at the level
// select screen, or the main menu. It also carries the scene's banner
// buttons. Its restart and skip buttons ask, through the race outcome,
// for the next menu start to open on the level select screen.

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace dl {

class endScreen : public Component {
public:
    std::string_view typeName() const override { return "endScreen"; }
    // Scene references
    GameObject* Loading = nullptr;
    GameObject* winpanel = nullptr;
    GameObject* losepanel = nullptr;
    GameObject* QuitSetting = nullptr;
    AudioSource* backgrndMusic = nullptr;
    GameObject* MainPanel = nullptr;

    // Banner state, for the banner routine
    std::int32_t align = 0;
    bool isBannerShown = false;

    void created() override;
    void update() override;
    void func();

    // Buttons
    void SkipBtn();
    void RestartBtn();
    void MenuBtn();
    void ShowBannerbtn();
    void RequestBanner();
    void RemoveBannerbtn();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void backToMenu(bool atLevelSelect);
};

}  // namespace dl
