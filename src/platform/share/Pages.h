#pragma once
// The addresses the game opens and promotes, in one place.

#include <string_view>

namespace dl::pages {

// The game's own store page (the rating buttons open it).
inline constexpr std::string_view kStore = "https://dustline.example/store";
// The privacy policy.
inline constexpr std::string_view kPrivacy = "https://dustline.example/privacy";

// The other game of ours that the share button promotes.
inline constexpr std::string_view kPromotedTitle = "Canyon Quad Rush";
inline constexpr std::string_view kPromotedStore = "https://dustline.example/games/canyon-quad-rush";

}  // namespace dl::pages
