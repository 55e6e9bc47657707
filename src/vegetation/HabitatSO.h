#pragma once
// Habitat thresholds: the shares of ground and tree kinds a place needs, and its range of tree
// density. Ground-cover habitats and animal populations are such records; the habitat test reads them.
#include <string>

#include <nlohmann/json_fwd.hpp>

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

    // Reads the fields present in a JSON object ("WaterPercent": 0.2, "GeneralTreeDensity": [0, 5]);
    // absent fields keep their values. A field of the wrong type is logged (naming `where`) and skipped.
    void ReadJson(const nlohmann::json& json, const std::string& where);
};

}  // namespace florimo
