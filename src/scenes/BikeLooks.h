#pragma once
// The mesh each of the garage's five bikes is drawn with, by its garage
// index (0 to 4): the race's bikes, the opponents' and the garage's
// showcase name the same mesh for the same bike.

#include <algorithm>
#include <string>

namespace dl {

inline std::string bikeMesh(int garageIndex) { return "quad_bike_" + std::to_string(std::clamp(garageIndex, 0, 4) + 1); }

}  // namespace dl
