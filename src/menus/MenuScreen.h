#pragma once
// The controller of the "Menu" scene: which panel it opens on (with the
// first-start walkthrough and the privacy consent popups), the coin balance,
// the music and sound toggles, the graphics quality slider, the player's
// name, the control scheme, the quit panel on the back key, and the vehicle
// garage: paging through the five vehicles, buying and selecting them.

#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class MenuScreen : public Component {
public:
    std::string_view typeName() const override { return "MenuScreen"; }

    // Scene references: menu and settings
    Text* CoinsTxt = nullptr;
    GameObject* MusicON = nullptr;
    GameObject* MusicOFF = nullptr;
    GameObject* SoundON = nullptr;
    GameObject* SoundOFF = nullptr;
    std::vector<GameObject*> ContBtnON;  // "selected" mark of control schemes 0 to 3
    GameObject* MenuScr = nullptr;
    GameObject* LevelScr = nullptr;
    GameObject* SettingScr = nullptr;
    GameObject* QuitScr = nullptr;
    GameObject* LanguageScr = nullptr;
    GameObject* hand1 = nullptr;
    GameObject* hand2 = nullptr;
    GameObject* hand3 = nullptr;
    GameObject* hand4 = nullptr;
    GameObject* hand5 = nullptr;
    GameObject* handLang = nullptr;
    GameObject* level1hand = nullptr;
    GameObject* level2hand = nullptr;
    GameObject* level3hand = nullptr;
    AudioSource* backgrndMusic = nullptr;
    InputField* playerNametxt = nullptr;  // where the name is typed
    Text* playerNameSet = nullptr;        // the stored name
    GameObject* COPPA_Popup = nullptr;
    GameObject* GDPR_Popup = nullptr;
    GameObject* CCPA_Popup = nullptr;
    Text* QualityTxt = nullptr;
    Slider* QualitySlider = nullptr;

    // Scene references and state: the garage
    std::int32_t selectedIndex = 0;  // the vehicle on show, 0 to 4
    GameObject* SelectBtn = nullptr;
    GameObject* BuyBtn = nullptr;
    Text* BuyPrice = nullptr;
    std::vector<GameObject*> Quads;      // display model of vehicles 0 to 4
    std::vector<GameObject*> QuadSpecs;  // stats panel of vehicles 0 to 4

    void created() override;
    void update() override;

    // Buttons: settings
    void MusicBtn();
    void SoundBtn();
    void GraphicBtn();
    void PlayerName();
    void ControlerNumber(int i);

    // Buttons: garage
    void NextQuad();
    void PreviousQuad();
    void QuadFunction();
    void QuadChanger();
    void QuadPurchaser();
    void SelectBrn();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void firstStart();
    void secondStart();
    void openEntryPanel();
    void showMusic(bool on);
    void showSound(bool muted);
    void showCoins();
    void showSelectButton(bool owned);
    void applyQuality(int q);
    void startWithQuality(int q);
};

}  // namespace dl
