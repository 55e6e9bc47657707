/*
 * Fills a habitat record from JSON over the values it already holds, so one record can be read
 * several times, with later objects overriding just the fields they name. Numbers go through one
 * shared helper; the name and the density range are handled apart.
 */
#include "src/vegetation/HabitatSO.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace florimo {

void HabitatSO::ReadJson(const nlohmann::json& json, const std::string& where) {
    if (!json.is_object()) {
        engine::Log::Error(where + ": habitat is not an object; keeping defaults");
        return;
    }
    // Leaves the field untouched unless the key holds a number; integers count as numbers, so 1
    // reads as 1.0.
    auto share = [&](const char* key, float& field) {
        auto it = json.find(key);
        if (it == json.end()) return;
        if (!it->is_number()) {
            engine::Log::Error(where + ": " + key + " is not a number; keeping " + std::to_string(field));
            return;
        }
        field = it->get<float>();
    };
    if (auto it = json.find("Name"); it != json.end() && it->is_string()) Name = it->get<std::string>();
    share("WaterPercent", WaterPercent);
    share("MidPercent", MidPercent);
    share("MountainPercent", MountainPercent);
    share("BirchPercent", BirchPercent);
    share("PinePercent", PinePercent);
    share("SprucePercent", SprucePercent);
    share("AlderPercent", AlderPercent);
    share("OakPercent", OakPercent);
    share("TreePercent", TreePercent);
    share("EmptyPercent", EmptyPercent);
    if (auto it = json.find("GeneralTreeDensity"); it != json.end()) {
        // Both ends are replaced together or not at all: [0, 5] is taken, while [5] or [0, "x"]
        // keeps the old pair.
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
            GeneralTreeDensity = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        } else {
            engine::Log::Error(where + ": GeneralTreeDensity is not [min, max]; keeping defaults");
        }
    }
}

}  // namespace florimo
