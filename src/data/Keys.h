#pragma once
// Every stored key of the game, once. Key names are case-sensitive and are
// the names in the player's preference file: never rename one.

#include <string_view>

#include "platform/locale/Languages.h"

namespace dl::keys {

// Settings
inline constexpr std::string_view Sound = "Sound";          // int: 0 on, nonzero muted
inline constexpr std::string_view Music = "Music";          // int: nonzero on (absent: off)
inline constexpr std::string_view Quality = "Quality";      // int: 0 to 4
inline constexpr std::string_view controlN = "controlN";    // int: 0 to 3, control scheme
inline constexpr std::string_view playername = "playername";// string

// First-run markers
inline constexpr std::string_view onlyone = "onlyone";            // int: 0, 1, 2
inline constexpr std::string_view gameplaystart = "gameplaystart";// int: 0 until the first race

// Progress and coins
inline constexpr std::string_view LevelNumber = "LevelNumber";  // int: 0 none, 1 to 50
inline constexpr std::string_view LockNumber = "LockNumber";    // int: levels unlocked
inline constexpr std::string_view coins = "coins";              // int: coin balance

// Vehicles
inline constexpr std::string_view player = "player";  // int: 0 to 4, selected vehicle
inline constexpr std::string_view quad2 = "quad2";    // int: 1 when owned
inline constexpr std::string_view quad3 = "quad3";
inline constexpr std::string_view quad4 = "quad4";
inline constexpr std::string_view quad5 = "quad5";

// Outcome of the last race
inline constexpr std::string_view PlayerPosition = "PlayerPosition";  // int: 1 to 5
inline constexpr std::string_view A1Position = "A1Position";
inline constexpr std::string_view A2Position = "A2Position";
inline constexpr std::string_view A3Position = "A3Position";
inline constexpr std::string_view A4Position = "A4Position";
inline constexpr std::string_view playertime = "playertime";  // float seconds
inline constexpr std::string_view a1 = "a1";
inline constexpr std::string_view a2 = "a2";
inline constexpr std::string_view a3 = "a3";
inline constexpr std::string_view a4 = "a4";
inline constexpr std::string_view skid = "skid";  // int: skid-mark segments laid
inline constexpr std::string_view nos = "nos";    // int: nitro bursts started

// Rating
inline constexpr std::string_view rateus = "rateus";  // int: stars picked
inline constexpr std::string_view info = "info";      // string: review text

// The language picked on the language panel (the localisation layer names it).
inline constexpr std::string_view language = kLanguageKey;  // string

}  // namespace dl::keys
