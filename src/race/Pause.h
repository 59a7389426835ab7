#pragma once
// The race controller: sets the race scene up for the stored level, runs
// the start sequence and the race clock, ends the race when the clock
// passes its limit (a count-down race goes to the rider leading at that
// moment), and carries the race scene's buttons.

#include <array>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Widgets.h"
#include "platform/vehicles/MobileControls.h"

namespace dl {

class Pause : public Component {
public:
    std::string_view typeName() const override { return "Pause"; }

    // Scene references
    GameObject* PauseSetting = nullptr;
    // A canvas, so it is shown through setEnabled and not through setActive like the panels.
    Canvas* LoadingPanl = nullptr;
    MobileControls* mobileButtons = nullptr;
    AudioSource* backgrndMusic = nullptr;
    Text* timer = nullptr;
    GameObject* TimesText = nullptr;
    GameObject* InstructionPanel = nullptr;
    GameObject* TransparentPanel = nullptr;
    GameObject* CounterPanel = nullptr;
    GameObject* Quad1 = nullptr;
    GameObject* Quad2 = nullptr;
    GameObject* Quad3 = nullptr;
    GameObject* Quad4 = nullptr;
    GameObject* Quad5 = nullptr;
    GameObject* OppQuad1 = nullptr;  // opponent vehicles, each with a VehicleController
    GameObject* OppQuad2 = nullptr;
    GameObject* OppQuad3 = nullptr;
    GameObject* OppQuad4 = nullptr;
    Text* TotalOpponentstxt = nullptr;
    GameObject* ModernEnvDay = nullptr;
    GameObject* ModernEnvNight = nullptr;
    GameObject* GreenEnvDay = nullptr;
    Material* SkyboxSunny = nullptr;
    Material* SkyboxNight = nullptr;
    GameObject* ModernTrackForwardMode = nullptr;
    GameObject* ModernTrackBackwardMode = nullptr;
    GameObject* GreenTrackForwardMode = nullptr;
    GameObject* GreenTrackBackwardMode = nullptr;
    // Indexed by the level's variant; an array too short for it leaves that track off.
    std::vector<GameObject*> ModernTrackForward;
    std::vector<GameObject*> ModernTrackBackward;
    std::vector<GameObject*> GreenTrackForward;
    std::vector<GameObject*> GreenTrackBackward;

    void created() override;
    void update() override;

    void clearLastRace();
    void LevelStarter();
    void LevelDetails();
    void ControlerNumber(int i);
    void functhree();
    void FourSeconds();
    void UpdateLevelTimer(float totalSeconds);
    void settleByTheClock();
    void Win();
    void Lose();
    void LoadSceneOstrel();

    // Buttons
    void ControlGameply();
    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void RestartTwoBtn();
    void MenuBtn();
    void MirrorCamera();

    Operations operations() const override;
    void fields(Fields& f) override;

    // In slot order; entries may be null or inactive, so callers check each one.
    std::array<GameObject*, 4> opponents() const { return {OppQuad1, OppQuad2, OppQuad3, OppQuad4}; }

    // Seconds left when timeroff is set, otherwise seconds run.
    float totalTime = 0.f;
    bool timeroff = false;
    // Set once the clock has ended; after that neither label nor limit is looked at again.
    bool Ads = false;
    // The player counts too, so this is also the last place.
    std::int32_t TotalOpponentsNumber = 0;

    // --- the player going away (PauseWhenAway.cpp) ---
    // A race does not run on while the player is in another window or the
    // app is in the background: the race's pause button (PauseBtn) is
    // pressed, as the player would press it.
    Button* pauseButton = nullptr;
    void applicationPause(bool paused) override;
    void applicationFocus(bool focused) override;
    void lateUpdate() override;

private:
    enum class PressResult { Pressed, NothingToPause, NotYet };
    PressResult pressPause();
    void pauseWhenAway();
    bool away_ = false;          // the window lost the focus and the race is not paused yet
    bool inBackground_ = false;  // the app went to the background and the race is not paused yet
};

}  // namespace dl
