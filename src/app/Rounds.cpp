#include "app/Rounds.h"

#include <array>

#include "data/Keys.h"
#include "data/LevelCatalogue.h"
#include "data/Model.h"
#include "data/Rules.h"
#include "menus/MenuScreen.h"
#include "menus/playerStatistics.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/engine/Widgets.h"
#include "data/RaceOutcome.h"

namespace dl {

namespace {

constexpr float kFrame = 1.f / 60.f;

class RoundPlayer {
public:
    explicit RoundPlayer(Engine& e) : e_(e) {}

    void wait(double seconds) {
        for (double t = 0; t < seconds && !e_.quitRequested(); t += kFrame) e_.frame(kFrame);
    }
    bool in(std::string_view scene) const { return e_.scene() && e_.scene()->name() == scene; }
    bool showing(const std::string& name) const {
        GameObject* o = e_.scene()->findByName(name);
        return o && o->activeInHierarchy();
    }
    bool click(const std::string& name) {
        GameObject* o = e_.scene()->findByName(name);
        auto* b = o ? o->getComponent<Button>() : nullptr;
        const bool clicked = b && b->click();
        e_.frame(kFrame);
        return clicked;
    }

    void answerFirstStart() {
        for (const char* kind : {"COPPA", "GDPR", "CCPA"})
            if (showing(std::string(kind) + "_Popup")) click(std::string(kind) + "NoBtn");
        if (showing("LanguageScr")) click("LanguageCloseBtn");
        if (showing("SettingScr")) click("SettingsBackBtn");
    }

    bool owned(int bike) const { return Model::of(e_).garage.owns(bike); }

    void showBike(int bike) {
        auto* menu = e_.scene()->findObjectOfType<MenuScreen>();
        for (int tries = 0; menu && menu->selectedIndex != bike && tries < 5; ++tries) click("NextQuadBtn");
    }

    // The best bike the coins allow is bought, and the best owned one chosen.
    // Returns the coins spent.
    int garage() {
        const int before = Model::of(e_).wallet.balance();
        for (int bike = 4; bike >= 1; --bike)
            if (!owned(bike) && before >= rules::kBikePrices[static_cast<std::size_t>(bike)]) {
                showBike(bike);
                click("BuyBtn");
                break;
            }
        const int spent = before - Model::of(e_).wallet.balance();
        for (int bike = 4; bike >= 0; --bike)
            if (owned(bike)) {
                showBike(bike);
                click("SelectBtn");
                break;
            }
        return spent;
    }

    // Opens the level select and starts the highest level that can be clicked.
    int pickLevel() {
        click("PlayBtn");
        wait(0.5);
        for (int level = kLevelCount; level >= 1; --level) {
            GameObject* o = e_.scene()->findByName("Level" + std::to_string(level));
            auto* b = o ? o->getComponent<Button>() : nullptr;
            if (b && b->interactable && o->activeInHierarchy()) {
                click("Level" + std::to_string(level));
                click("StartBtn");
                return level;
            }
        }
        return 0;
    }

    // Races on the autopilot, sorting every rise of the balance into
    // pickups (one coin each) and the win bonus. The frame that settles the
    // race also loads "Ending", whose results pay the score at once.
    void raceToTheEnd(RoundResult& r) {
        int last = Model::of(e_).wallet.balance();
        for (double t = 0; in("Race") && t < 600.0; t += kFrame) {
            e_.frame(kFrame);
            const int now = Model::of(e_).wallet.balance();
            if (!in("Race")) {
                auto* stats = e_.scene() ? e_.scene()->findObjectOfType<playerStatistics>() : nullptr;
                r.winBonus = now - last - (stats ? stats->total : 0);
            } else if (now > last) {
                r.pickups += now - last;
            }
            last = now;
        }
    }

    // The results: the double-coins offer when an ad is there, then the menu.
    void results(RoundResult& r, const RoundChoices& choices) {
        wait(2.2);
        auto* stats = e_.scene()->findObjectOfType<playerStatistics>();
        r.score = stats ? stats->total : 0;
        auto* ads = e_.service<LocalAdMediation>();
        const bool adReady = ads && (ads->loaded(AdKind::Rewarded) || ads->loaded(AdKind::Interstitial));
        if (!choices.declineOffers && adReady && click("DoubleCoinsBtn")) {
            r.doubled = true;
            wait(6.0);  // the ad plays and closes
        }
        click("MenuBtn");
        wait(0.5);
    }

private:
    Engine& e_;
};

}  // namespace

int playRounds(Engine& engine, int rounds, const std::function<void(const RoundResult&)>& report,
               const RoundChoices& choices) {
    RoundPlayer p(engine);
    engine.loadSceneNow("Menu");
    p.wait(1.0);
    int completed = 0;
    const std::uint64_t firstSeed = engine.seed();
    for (int round = 0; round < rounds && !engine.quitRequested(); ++round) {
        // Each race its own field, as a player's races differ; the run as a
        // whole still repeats from its seed.
        engine.setSeed(firstSeed + static_cast<std::uint64_t>(round));
        RoundResult r;
        p.answerFirstStart();
        r.spent = p.garage();
        r.level = p.pickLevel();
        p.wait(0.1);
        if (r.level == 0 || !p.in("Race")) break;
        const auto mode = levelMode(r.level);
        r.mode = mode ? modeName(*mode) : "none";
        p.raceToTheEnd(r);
        if (!p.in("Ending")) break;
        const RaceOutcome& outcome = RaceOutcome::of(engine);
        r.place = outcome.playerPlace();
        r.time = outcome.playerTime();
        r.won = outcome.winlose == 1;
        p.results(r, choices);
        r.coins = Model::of(engine).wallet.balance();
        r.completed = p.in("Menu");
        report(r);
        if (!r.completed) break;
        ++completed;
    }
    return completed;
}

}  // namespace dl
