#pragma once
// The game's state kept between sessions, as typed services over the
// preference store: the wallet, the player's progress, the garage, the
// settings and the rating dialog's. They are the only code outside the store that names its keys;
// every key and its value type stays as players' files have them.
//
// Each is a view of the store: nothing is cached, so a value written by a
// tool (the driver's `pref`) reads back through them at once. A change that
// is more than one value (a purchase: the price and what it buys) goes to
// the store as one batch, so the file never holds half of it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/PreferenceStore.h"

namespace dl {

class Engine;

// The coin balance. Arithmetic on it stops at the ends of the 32-bit range.
class Wallet {
public:
    explicit Wallet(PreferenceStore& store) : store_(&store) {}

    std::int32_t balance() const;
    bool covers(std::int32_t price) const { return balance() >= price; }
    // Adds `amount`, with `also` in the same batch (a win's next level);
    // answers the new balance.
    std::int32_t earn(std::int32_t amount, PrefBatch also = {});
    // Takes `price` and writes `grant` with it, as one batch. Refused, with
    // nothing changed, when the balance is short of the price.
    bool spend(std::int32_t price, PrefBatch grant = {});

private:
    PreferenceStore* store_;
};

// Where the player has got to, and the markers of the first sessions.
class Progress {
public:
    explicit Progress(PreferenceStore& store) : store_(&store) {}

    std::int32_t level() const;  // the level chosen (0: none yet), 1 to 50
    void setLevel(std::int32_t level);
    std::int32_t unlocked() const;  // how many levels are open
    void setUnlocked(std::int32_t levels);

    // What a skip sells: on the level screen the next level opened (level 2
    // when none is open yet), on the end screen the next level chosen.
    PrefBatch unlockingNext() const;
    PrefBatch advancingLevel() const;

    // How far the first-run walkthrough of the menu got: 0, 1 or 2.
    std::int32_t menuStarts() const;
    void setMenuStarts(std::int32_t starts);
    // Whether a race has been started before (its instructions are shown once).
    bool raced() const;
    void setRaced(bool raced);

private:
    PreferenceStore* store_;
};

// The five bikes: 0, the starter, is owned from the start; 1 to 4 once bought.
class Garage {
public:
    static constexpr int kBikes = 5;

    explicit Garage(PreferenceStore& store) : store_(&store) {}

    bool owns(int bike) const;
    // What buying `bike` writes beside its price (empty for the starter or
    // a bike outside the garage).
    PrefBatch owning(int bike) const;
    // Owned without paying (tools setting up a race).
    void give(int bike);

    int selected() const;  // as stored: a garage index, or anything a file held
    void select(int bike);

private:
    PreferenceStore* store_;
};

// The player's settings.
class Settings {
public:
    explicit Settings(PreferenceStore& store) : store_(&store) {}

    bool soundMuted() const;
    void setSoundMuted(bool muted);
    bool musicOn() const;
    void setMusicOn(bool on);
    std::int32_t quality() const;  // as stored: 0 to 4 from the game
    void setQuality(std::int32_t level);
    std::int32_t controls() const;  // the control scheme, 0 to 3 from the game
    void setControls(std::int32_t scheme);
    std::string playerName() const;
    void setPlayerName(std::string_view name);

private:
    PreferenceStore* store_;
};

// What the player put in the rating dialog, sent with the next rating.
class Rating {
public:
    explicit Rating(PreferenceStore& store) : store_(&store) {}

    std::int32_t stars() const;
    void setStars(std::int32_t stars);
    std::string review() const;
    void setReview(std::string_view text);

private:
    PreferenceStore* store_;
};

// All of them over one store.
struct Model {
    explicit Model(PreferenceStore& store)
        : wallet(store), progress(store), garage(store), settings(store), rating(store) {}

    // The engine's, made over its store the first time it is asked for.
    static Model& of(Engine& engine);

    Wallet wallet;
    Progress progress;
    Garage garage;
    Settings settings;
    Rating rating;
};

}  // namespace dl
