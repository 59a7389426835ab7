#pragma once
// The five quad bikes, by garage index (0 slowest to 4 fastest): body
// meshes that differ in shape, the size of their tyres, and where their
// lights and exhausts sit. The slowest is an upright farm quad with racks
// and thin tyres; each faster one sits lower and wider on fatter tyres,
// with more exhausts and more aero, up to the winged Dune King.

#include <string>
#include <vector>

#include "frontend/content/MeshPrimitives.h"

namespace dl::fe {

struct BikeLook {
    float wheelScale = 1.f;  // drawn tyre radius over the vehicle's wheel radius
    float tyreWidth = 1.f;
    std::vector<Vec3> headlights;  // in the bike's own space, shining along +z
    std::vector<Vec3> tailLights;
    std::vector<Vec3> exhausts;  // where the nitro flames leave, along -z
};

// The garage index a mesh name draws ("quad_bike_3" is 2, plain
// "quad_bike" is 0), or -1 when the name is no bike.
int bikeIndexOf(const std::string& mesh);
const BikeLook& bikeLook(int index);
ShapeMesh bikeBody(int index);  // the wheels are drawn apart, where the vehicle puts them

}  // namespace dl::fe
