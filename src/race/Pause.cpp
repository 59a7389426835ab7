/*
 * Runs a race from scene set-up to the change to the Ending scene. Creation clears the old
 * outcome, switches on the stored level's parts and queues two delayed steps: one lifts the
 * loading overlay, the other hands over the controls. From then on update moves totalTime, down or
 * up depending on timeroff, and UpdateLevelTimer draws it and watches its limit. When the clock
 * ends a race that nothing else has claimed, settleByTheClock picks Win or Lose, which store the
 * result and queue the scene change. The delayed steps are called by name through the operations
 * table.
 */
#include "race/Pause.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <fmt/format.h>

#include "data/Coins.h"
#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/RaceSlots.h"
#include "data/Rules.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"
#include "race/Player_Position.h"
#include "race/RaceGuard.h"

namespace dl {

namespace {
bool activeInScene(const GameObject* o) { return o && o->activeInHierarchy(); }
// An index outside the list, negative included, gives null instead of a read past the end.
GameObject* element(const std::vector<GameObject*>& array, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < array.size() ? array[static_cast<std::size_t>(i)]
                                                                 : nullptr;
}
}  // namespace

// --- creation ---

void Pause::created() {
    // The order matters from here: the old outcome is cleared before the player's default place is
    // stored, and LevelStarter switches the opponents on before LevelDetails counts them.
    clearLastRace();
    // RestartBtn and MenuBtn load a scene without touching the time scale, so a race left from the
    // pause panel could otherwise begin at 0.001.
    engine().setTimeScale(1.f);
    if (LoadingPanl) LoadingPanl->setEnabled(true);
    const Settings& settings = Model::of(engine()).settings;
    engine().setListenerPaused(settings.soundMuted());
    if (backgrndMusic) backgrndMusic->gameObject().setActive(settings.musicOn());
    LevelStarter();
    LevelDetails();
    // A player who crosses no line this race finishes last of the field.
    RaceOutcome::of(engine()).setPlace(RaceOutcome::kPlayer, TotalOpponentsNumber);
    ControlerNumber(settings.controls());
    invoke("functhree", 0.2f);
    invoke("FourSeconds", 4.0f);
}

// Nothing from an earlier race may decide or score this one.
void Pause::clearLastRace() { RaceOutcome::of(engine()).clear(); }

// Only switches scenery and tracks on, never the alternatives off, so a second call for a
// different level would leave both sets showing.
void Pause::LevelStarter() {
    const auto entry = levelEntry(Model::of(engine()).progress.level());
    if (!entry) return;  // no level chosen: the scene stays as it is

    // Any scenery other than the two modern ones falls through to GreenEnvDay.
    setActive(entry->scenery == Scenery::ModernEnvDay     ? ModernEnvDay
              : entry->scenery == Scenery::ModernEnvNight ? ModernEnvNight
                                                          : GreenEnvDay,
              true);
    if (Material* sky = entry->sky == Sky::SkyboxSunny ? SkyboxSunny : SkyboxNight) engine().setSky(sky);

    const bool modern = entry->set == TrackSet::Modern;
    const bool forward = entry->direction == Direction::Forward;
    setActive(modern ? (forward ? ModernTrackForwardMode : ModernTrackBackwardMode)
                     : (forward ? GreenTrackForwardMode : GreenTrackBackwardMode),
              true);
    const auto& tracks = modern ? (forward ? ModernTrackForward : ModernTrackBackward)
                                : (forward ? GreenTrackForward : GreenTrackBackward);
    setActive(element(tracks, entry->variant), true);

    // The field is either one opponent or four: any count other than 4 leaves just OppQuad1.
    const bool fourOpponents = opponentsIn(entry->mode) == 4;
    setActive(OppQuad1, true);
    setActive(OppQuad2, fourOpponents);
    setActive(OppQuad3, fourOpponents);
    setActive(OppQuad4, fourOpponents);

    // In a count-down race totalTime holds the seconds left, from 90; otherwise it holds the
    // seconds run, from its starting value.
    if (countsDown(entry->mode)) {
        timeroff = true;
        totalTime = 90.f;
    }
    if (entry->mode == RaceMode::Elimination)
        if (GameObject* finish = scene().findWithTag("Finish")) finish->setActive(false);
}

// Counts what is really active in the hierarchy, so an opponent under an inactive parent is left
// out. The total includes the player: four active opponents give 5, which created then stores as
// the player's default place.
void Pause::LevelDetails() {
    int active = 0;
    for (GameObject* o : opponents())
        if (activeInScene(o)) ++active;
    TotalOpponentsNumber = active + 1;
    if (TotalOpponentstxt) TotalOpponentstxt->text = std::to_string(TotalOpponentsNumber);
}

// Stores the scheme in the settings as well as applying it, so the choice is kept even when there
// are no on-screen controls to switch.
void Pause::ControlerNumber(int i) {
    Model::of(engine()).settings.setControls(i);
    // Schemes 0 to 3 map one to one onto the controller types; others are ignored.
    if (mobileButtons && i >= 0 && i < MobileControls::kControllerTypes) mobileButtons->setControllerType(i);
}

// --- start sequence ---

void Pause::functhree() {
    if (LoadingPanl) LoadingPanl->setEnabled(false);
    Progress& progress = Model::of(engine()).progress;
    // The first race shows the instructions in place of the counter objects. The flag is set as
    // the panel opens, so later races go straight to the counter.
    if (progress.raced()) {
        for (GameObject* o : {CounterPanel, Quad1, Quad2, Quad3, Quad4, Quad5}) setActive(o, true);
    } else {
        progress.setRaced(true);
        setActive(InstructionPanel, true);
        setActive(TransparentPanel, true);
    }
}

// The opponents and the player's vehicle are released in the same frame:
// everyone starts together.
void Pause::FourSeconds() {
    for (GameObject* o : opponents())
        if (activeInScene(o))
            if (auto* vc = o->getComponent<VehicleController>()) vc->canControl = true;
    // The player's vehicle is found by tag rather than by a reference, and inactive objects with
    // the tag stay without control.
    for (GameObject* o : scene().findAllWithTag("Player"))
        if (activeInScene(o))
            if (auto* vc = o->getComponent<VehicleController>()) vc->canControl = true;
}

// --- the clock ---

void Pause::update() {
    // Tests for the key being held, so the pause is set again on each frame until Escape is let
    // go.
    if (engine().keyHeld(keycode::Escape)) {
        setActive(PauseSetting, true);
        engine().setTimeScale(0.001f);
    }
    // Scaled time, so the pause needs no check here: at 0.001 a minute's pause moves the clock by
    // about 0.06 s.
    const float dt = engine().time().deltaTime;
    if (timeroff) totalTime -= dt;
    else totalTime += dt;
    UpdateLevelTimer(totalTime);
}

void Pause::UpdateLevelTimer(float t) {
    // Once the clock has ended this stays set, so the settling runs once and the label keeps 00:00
    // although update goes on calling.
    if (Ads) return;
    int minutes = static_cast<int>(std::floor(t / 60.f));
    // nearbyint rounds halves to the even neighbour.
    int seconds = static_cast<int>(std::nearbyint(std::fmod(t, 60.f)));
    // Rounding can reach a full minute: 119.7 s gives 1 minute and 59.7, which rounds to 60, and
    // the carry makes it 02:00 instead of 01:60.
    if (seconds == 60) {
        minutes += 1;
        seconds = 0;
    }
    // Tests the field and not t, so a call with some other value changes the label but cannot end
    // the race. A count-down ends below 0, a count-up beyond 300 s.
    const bool ended = timeroff ? totalTime < 0.f : totalTime > 300.f;
    if (ended) {
        Ads = true;
        // A race the finish line has already decided is not settled again.
        if (RaceGuard::claim(scene())) settleByTheClock();
        setActive(TimesText, true);
        if (timer) timer->text = "00:00";
        return;
    }
    if (!timer) return;
    // The label changes once a second; building the same text every frame is waste.
    char clock[16];
    // format_to_n writes no terminating null and reports the untruncated length, hence the
    // explicit view length capped at the buffer's size.
    const auto out = fmt::format_to_n(clock, sizeof clock, "{:02}:{:02}", minutes, seconds);
    const std::string_view shown(clock, std::min(out.size, sizeof clock));
    if (timer->text != shown) timer->text = shown;
}

// --- settling ---

// A count-down race is won by whoever leads when the clock runs out, not
// by the place a checkpoint wrote earlier: the live places are stored
// first, every racer's, so that the results list each place once.
void Pause::settleByTheClock() {
    RaceOutcome& outcome = RaceOutcome::of(engine());
    if (timeroff)
        if (auto* ranking = scene().findObjectOfType<Player_Position>()) {
            // Ranks afresh so that the order is this moment's. It lists slots from the leader
            // down: an order of 2, 0, 1 gives slot 2 first place and the player second, so the
            // player loses. Slots that are not racing keep the place they had.
            ranking->rank();
            const auto& order = ranking->order();
            for (std::size_t place = 0; place < order.size(); ++place)
                if (ranking->racing(order[place])) outcome.setPlace(order[place], static_cast<std::int32_t>(place + 1));
        }
    // Running out of time in a count-up race is a loss whatever the place. In a count-down race
    // without a ranking, the place already stored decides.
    const bool won = timeroff && outcome.playerPlace() == 1;
    invoke(won ? "Win" : "Lose", 2.f);
}

// The outcome is stored before the scene change is queued, so it is in place when Ending loads.
// With the delay before this call, that is 4 s after the clock ran out.
void Pause::Win() {
    rules::settleWin(prefs());
    RaceOutcome::of(engine()).winlose = 1;
    if (LoadingPanl) LoadingPanl->setEnabled(true);
    invoke("LoadSceneOstrel", 2.f);
}

void Pause::Lose() {
    RaceOutcome::of(engine()).winlose = 0;
    if (LoadingPanl) LoadingPanl->setEnabled(true);
    invoke("LoadSceneOstrel", 2.f);
}

void Pause::LoadSceneOstrel() { engine().loadScene("Ending"); }

// --- buttons ---

void Pause::ControlGameply() {
    // Steps through the schemes in a ring, 0, 1, 2, 3 and back to 0; a stored value outside it is
    // left alone.
    switch (Model::of(engine()).settings.controls()) {
        case 0: ControlerNumber(1); break;
        case 1: ControlerNumber(2); break;
        case 2: ControlerNumber(3); break;
        case 3: ControlerNumber(0); break;
        default: break;
    }
}

// Nearly stops time instead of setting 0; update uses the same value for Escape.
void Pause::PauseBtn() { engine().setTimeScale(0.001f); }
void Pause::ResumeBtn() { engine().setTimeScale(1.f); }
void Pause::RestartBtn() { engine().loadScene("Race"); }
void Pause::RestartTwoBtn() { engine().loadScene("Race"); }
void Pause::MenuBtn() { engine().loadScene("Menu"); }
void Pause::MirrorCamera() { log().info("B"); }

// The names given to invoke in this class all appear here, so renaming one of those methods means
// changing both places.
Operations Pause::operations() const {
    static const Operation table[] = {
        op<&Pause::LevelStarter>("LevelStarter"),
        op<&Pause::LevelDetails>("LevelDetails"),
        op<&Pause::ControlerNumber>("ControlerNumber"),
        op<&Pause::functhree>("functhree"),
        op<&Pause::FourSeconds>("FourSeconds"),
        op<&Pause::UpdateLevelTimer>("UpdateLevelTimer"),
        op<&Pause::Win>("Win"),
        op<&Pause::Lose>("Lose"),
        op<&Pause::LoadSceneOstrel>("LoadSceneOstrel"),
        op<&Pause::ControlGameply>("ControlGameply"),
        op<&Pause::PauseBtn>("PauseBtn"),
        op<&Pause::ResumeBtn>("ResumeBtn"),
        op<&Pause::RestartBtn>("RestartBtn"),
        op<&Pause::RestartTwoBtn>("RestartTwoBtn"),
        op<&Pause::MenuBtn>("MenuBtn"),
        op<&Pause::MirrorCamera>("MirrorCamera"),
    };
    return table;
}

void Pause::fields(Fields& f) {
    f("PauseSetting", PauseSetting);
    f("LoadingPanl", LoadingPanl);
    f("mobileButtons", mobileButtons);
    f("backgrndMusic", backgrndMusic);
    f("totalTime", totalTime);
    f("timer", timer);
    f("timeroff", timeroff);
    f("TimesText", TimesText);
    f("Ads", Ads);
    f("InstructionPanel", InstructionPanel);
    f("TransparentPanel", TransparentPanel);
    f("CounterPanel", CounterPanel);
    f("Quad1", Quad1);
    f("Quad2", Quad2);
    f("Quad3", Quad3);
    f("Quad4", Quad4);
    f("Quad5", Quad5);
    f("OppQuad1", OppQuad1);
    f("OppQuad2", OppQuad2);
    f("OppQuad3", OppQuad3);
    f("OppQuad4", OppQuad4);
    f("TotalOpponentsNumber", TotalOpponentsNumber);
    f("TotalOpponentstxt", TotalOpponentstxt);
    f("ModernEnvDay", ModernEnvDay);
    f("ModernEnvNight", ModernEnvNight);
    f("GreenEnvDay", GreenEnvDay);
    f("SkyboxSunny", SkyboxSunny);
    f("SkyboxNight", SkyboxNight);
    f("ModernTrackForwardMode", ModernTrackForwardMode);
    f("ModernTrackBackwardMode", ModernTrackBackwardMode);
    f("GreenTrackForwardMode", GreenTrackForwardMode);
    f("GreenTrackBackwardMode", GreenTrackBackwardMode);
    f("ModernTrackForward", ModernTrackForward);
    f("ModernTrackBackward", ModernTrackBackward);
    f("GreenTrackForward", GreenTrackForward);
    f("GreenTrackBackward", GreenTrackBackward);
}

}  // namespace dl
