/*
 * Turns typed questions about the player's state into reads and writes of keys in one preference
 * store. For a purchase, Progress or Garage builds a batch of what is sold without writing it, and
 * Wallet::spend adds the new balance and hands the whole batch to the store. Model::of finds the
 * views of an engine or makes them.
 */
#include "data/Model.h"

#include <array>
#include <memory>
#include <optional>

#include "data/Coins.h"
#include "data/Keys.h"
#include "platform/engine/Engine.h"

namespace dl {

namespace {
// The ownership marks of bikes 1 to 4; the starter has none.
constexpr std::array<std::string_view, Garage::kBikes> kOwnedKeys = {"", keys::quad2, keys::quad3, keys::quad4,
                                                                     keys::quad5};

// The starter and any number outside the garage both get an empty key, which owns and owning take
// to mean that there is no mark to read or write.
std::string_view ownedKey(int bike) {
    return bike > 0 && bike < Garage::kBikes ? kOwnedKeys[static_cast<std::size_t>(bike)] : std::string_view{};
}
}  // namespace

// --- wallet ---

std::int32_t Wallet::balance() const { return store_->getInt(keys::coins); }

// The sum stops at the top of the range: 2147483000 coins and 1000 more give 2147483647, and that
// is also the answer.
std::int32_t Wallet::earn(std::int32_t amount, PrefBatch also) {
    const std::int32_t now = saturatingAdd(balance(), amount);
    store_->write(also.setInt(keys::coins, now));
    return now;
}

// A price equal to the balance is accepted: 300 coins at a price of 300 leave 0, while 299 are
// refused before anything is written.
bool Wallet::spend(std::int32_t price, PrefBatch grant) {
    const std::int32_t coins = balance();
    if (coins < price) return false;
    // The balance covers the price here, so the difference is not negative. Only a negative price
    // could carry it past the 32-bit top, hence the 64-bit subtraction.
    store_->write(grant.setInt(keys::coins, saturate(std::int64_t{coins} - price)));
    return true;
}

// --- progress ---

std::int32_t Progress::level() const { return store_->getInt(keys::LevelNumber); }
void Progress::setLevel(std::int32_t level) { store_->setInt(keys::LevelNumber, level); }
std::int32_t Progress::unlocked() const { return store_->getInt(keys::LockNumber); }
void Progress::setUnlocked(std::int32_t levels) { store_->setInt(keys::LockNumber, levels); }

// A count of 0 or less is treated as level 1 being open, so the next is 2; a count of 7 gives 8.
// The batch is only built here, and the caller has it written.
PrefBatch Progress::unlockingNext() const {
    const std::int32_t lock = unlocked();
    PrefBatch b;
    b.setInt(keys::LockNumber, lock <= 0 ? 2 : saturatingAdd(lock, 1));
    return b;
}

PrefBatch Progress::advancingLevel() const {
    PrefBatch b;
    b.setInt(keys::LevelNumber, saturatingAdd(level(), 1));
    return b;
}

std::int32_t Progress::menuStarts() const { return store_->getInt(keys::onlyone); }
void Progress::setMenuStarts(std::int32_t starts) { store_->setInt(keys::onlyone, starts); }
bool Progress::raced() const { return store_->getInt(keys::gameplaystart) != 0; }
void Progress::setRaced(bool raced) { store_->setInt(keys::gameplaystart, raced ? 1 : 0); }

// --- garage ---

bool Garage::owns(int bike) const {
    // Answered before the key lookup, since the starter has no mark and would otherwise count as
    // not owned.
    if (bike == 0) return true;
    const std::string_view key = ownedKey(bike);
    return !key.empty() && store_->getInt(key) != 0;
}

PrefBatch Garage::owning(int bike) const {
    PrefBatch b;
    if (const std::string_view key = ownedKey(bike); !key.empty()) b.setInt(key, 1);
    return b;
}

void Garage::give(int bike) { store_->write(owning(bike)); }

int Garage::selected() const { return store_->getInt(keys::player); }
void Garage::select(int bike) { store_->setInt(keys::player, bike); }

// --- settings ---

bool Settings::soundMuted() const { return store_->getInt(keys::Sound) != 0; }
// Sound is stored the opposite way to Music: 1 here means silent, while 1 under Music means
// playing.
void Settings::setSoundMuted(bool muted) { store_->setInt(keys::Sound, muted ? 1 : 0); }
bool Settings::musicOn() const { return store_->getInt(keys::Music) != 0; }
void Settings::setMusicOn(bool on) { store_->setInt(keys::Music, on ? 1 : 0); }
std::int32_t Settings::quality() const { return store_->getInt(keys::Quality); }
void Settings::setQuality(std::int32_t level) { store_->setInt(keys::Quality, level); }
std::int32_t Settings::controls() const { return store_->getInt(keys::controlN); }
void Settings::setControls(std::int32_t scheme) { store_->setInt(keys::controlN, scheme); }
std::string Settings::playerName() const { return store_->getString(keys::playername); }
void Settings::setPlayerName(std::string_view name) { store_->setString(keys::playername, name); }

// --- rating ---

std::int32_t Rating::stars() const { return store_->getInt(keys::rateus); }
void Rating::setStars(std::int32_t stars) { store_->setInt(keys::rateus, stars); }
std::string Rating::review() const { return store_->getString(keys::info); }
void Rating::setReview(std::string_view text) { store_->setString(keys::info, text); }

// --- the engine's ---

Model& Model::of(Engine& engine) {
    if (Model* m = engine.service<Model>()) return *m;
    try {
        // The views point at the engine's store, so the Model must not be used after that store is
        // gone.
        auto m = std::make_shared<Model>(engine.prefs());
        engine.provide(m);
        return *m;
    } catch (...) {  // out of memory: a view that is not kept, made again on the next call
    }
    // Static, so that the returned reference outlives the call. It is one object for all engines,
    // rebuilt over the asking engine's store on each such call.
    static std::optional<Model> unkept;
    unkept.emplace(engine.prefs());
    return *unkept;
}

}  // namespace dl
