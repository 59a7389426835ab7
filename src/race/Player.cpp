/*
 * Turns the player's trigger contacts into coins and a race result. A finish crossing that came
 * the way round claims the race's single decision, shows a banner and, after a delay, runs Win or
 * Lose, which stores the outcome and loads the Ending scene. When the claim fails, neither banner
 * nor delayed call follows.
 */
#include "race/Player.h"

#include "data/Keys.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "data/Rules.h"
#include "platform/engine/Engine.h"
#include "race/LapGate.h"
#include "race/RaceGuard.h"

namespace dl {

// Until Win runs the outcome stays 0, the same value Lose writes.
void Player::created() { RaceOutcome::of(engine()).winlose = 0; }

void Player::onTriggerEnter(GameObject& other) {
    if (other.tag() == "Finish" && !Ads && cameTheWayRound(gameObject(), kFinishShare)) reachFinish();
    if (other.tag() == "coin") takeCoin(other);
}

void Player::reachFinish() {
    // Set before the claim, so a second touch of the finish does nothing even when the clock
    // decided first.
    Ads = true;
    if (vehicleCamera) vehicleCamera->setEnabled(false);
    // The clock may have decided the race already; then the finish settles nothing more.
    if (!RaceGuard::claim(scene())) return;
    const bool first = RaceOutcome::of(engine()).playerPlace() == 1;
    invoke(first ? "Win" : "Lose", 2.f);
    if (GameObject* banner = first ? WinTxt : FailTxt) banner->setActive(true);
}

void Player::takeCoin(GameObject& coin) {
    coin.setActive(false);
    Model& m = Model::of(engine());
    m.wallet.earn(1);
    if (!m.settings.soundMuted() && CoinAud) CoinAud->play();
}

void Player::Win() {
    rules::settleWin(prefs());
    RaceOutcome::of(engine()).winlose = 1;
    engine().loadScene("Ending");
}

void Player::Lose() {
    RaceOutcome::of(engine()).winlose = 0;
    engine().loadScene("Ending");
}

Operations Player::operations() const {
    static const Operation table[] = {op<&Player::Win>("Win"), op<&Player::Lose>("Lose")};
    return table;
}

void Player::fields(Fields& f) {
    f("vehicleCamera", vehicleCamera);
    f("Ads", Ads);
    f("winlose", RaceOutcome::of(engine()).winlose);
    f("WinTxt", WinTxt);
    f("FailTxt", FailTxt);
    f("CoinAud", CoinAud);
}

}  // namespace dl
