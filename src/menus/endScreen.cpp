/*
 * Opens the results behind a cover and leads the player back to the "Menu" scene. Creation
 * schedules func, which picks the panel from RaceOutcome's winlose. The skip, restart and menu
 * paths each request the scene load, then store in RaceOutcome how the menu is to open, and
 * finally dismiss the banner.
 */
#include "menus/endScreen.h"

#include "ads/AdService.h"
#include "ads/BannerRoutine.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "data/Rules.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"

namespace dl {

// --- creation ---

void endScreen::created() {
    engine().setTimeScale(1.f);
    setActive(Loading, true);
    invoke("func", 2.f);
    const Settings& settings = Model::of(engine()).settings;
    // Mute pauses the listener, while the music setting only switches the music's object, so the
    // two act independently.
    engine().setListenerPaused(settings.soundMuted());
    if (backgrndMusic) backgrndMusic->gameObject().setActive(settings.musicOn());
}

void endScreen::update() {
    // Tests a held key, so the call repeats each frame until Escape is released.
    if (engine().keyHeld(keycode::Escape)) setActive(QuitSetting, true);
}

// Two seconds in: the outcome, and a lost race reported with the unlocked level.
void endScreen::func() {
    setActive(Loading, false);
    // Any value other than 0 counts as a win.
    const bool won = RaceOutcome::of(engine()).winlose != 0;
    setActive(losepanel, !won);
    setActive(winpanel, won);
    if (!won)
        if (Analytics* analytics = engine().service<Analytics>())
            analytics->customEvent("LevelNumber",
                                   {{"Levels :", std::int64_t{Model::of(engine()).progress.unlocked()}}});
    setActive(MainPanel, true);
}

// --- buttons ---

// One level further for 2500 coins; only from a real level below 30.
void endScreen::SkipBtn() {
    Model& m = Model::of(engine());
    const int level = m.progress.level();
    // With the limit at 30, level 29 can still be skipped; 0 and 30 cannot.
    if (level < 1 || level >= rules::kLastRaisedLevel) return;
    // A refused payment leaves the player on this screen, with no load requested and the flag
    // untouched.
    if (!m.wallet.spend(rules::kSkipPrice, m.progress.advancingLevel())) return;
    engine().loadScene("Menu");
    RaceOutcome::of(engine()).levelSelectNext = true;
    RemoveBannerbtn();
}

void endScreen::RestartBtn() { backToMenu(true); }
void endScreen::MenuBtn() { backToMenu(false); }

// The load takes effect after this frame, so the flag is set before the menu starts.
void endScreen::backToMenu(bool atLevelSelect) {
    engine().loadScene("Menu");
    setActive(Loading, true);
    // Written for both buttons, so the menu button also clears a true left from earlier.
    RaceOutcome::of(engine()).levelSelectNext = atLevelSelect;
    RemoveBannerbtn();
}

// --- banner ---

void endScreen::ShowBannerbtn() { RequestBanner(); }

void endScreen::RequestBanner() {
    AdService* ads = engine().service<AdService>();
    if (!ads || !ads->bannerLoaded()) return;
    align = 33;  // left + bottom
    // The routine receives pointers to this component's own fields, so they must stay valid while
    // it runs.
    startRoutine(BannerRoutineShowFirst({this, &isBannerShown, &align}));
}

void endScreen::RemoveBannerbtn() {
    if (AdService* ads = engine().service<AdService>()) ads->dismissBanner();
}

Operations endScreen::operations() const {
    static const Operation table[] = {
        op<&endScreen::func>("func"),
        op<&endScreen::SkipBtn>("SkipBtn"),
        op<&endScreen::RestartBtn>("RestartBtn"),
        op<&endScreen::MenuBtn>("MenuBtn"),
        op<&endScreen::ShowBannerbtn>("ShowBannerbtn"),
        op<&endScreen::RequestBanner>("RequestBanner"),
        op<&endScreen::RemoveBannerbtn>("RemoveBannerbtn"),
    };
    return table;
}

void endScreen::fields(Fields& f) {
    f("Loading", Loading);
    f("winpanel", winpanel);
    f("losepanel", losepanel);
    f("QuitSetting", QuitSetting);
    f("backgrndMusic", backgrndMusic);
    f("MainPanel", MainPanel);
    f("align", align);
    f("isBannerShown", isBannerShown);
    // Bound to the shared race outcome, not to a member of this component.
    f("EndingBool", RaceOutcome::of(engine()).levelSelectNext);
}

}  // namespace dl
