#pragma once
// Habitat thresholds: the shares of ground and tree kinds a place needs, and its range of tree
// density. Ground-cover habitats and animal populations are such records; the habitat test reads them.
// The content reads them from its JSON files (content/vegetation/HabitatValues.h).
#include <string>

#include "engine/core/Math.h"

namespace florimo {

struct HabitatSO {
    virtual ~HabitatSO() = default;

    std::string Name;
    // Shares 0...1.
    float WaterPercent = 0;
    float MidPercent = 0;
    float MountainPercent = 0;
    float BirchPercent = 0;
    float PinePercent = 0;
    float SprucePercent = 0;
    float AlderPercent = 0;
    float OakPercent = 0;
    float TreePercent = 0;
    float EmptyPercent = 0;
    engine::Vector2 GeneralTreeDensity{0, 100};  // minimum and maximum tree density
};

}  // namespace florimo
