#pragma once
// A habitat's thresholds read from a JSON object ("WaterPercent": 0.2, "GeneralTreeDensity": [0, 5]):
// the fields present are read, absent ones keep their values, a bad one is logged (naming `where`)
// and keeps its value. Ground-cover habitats and animal populations both start so.
#include <string>

#include <nlohmann/json.hpp>

#include "src/vegetation/HabitatSO.h"

namespace florimo::content {

void ReadHabitat(HabitatSO& habitat, const nlohmann::json& values, const std::string& where);

}  // namespace florimo::content
