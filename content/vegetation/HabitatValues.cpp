/*
 * Copies habitat thresholds from JSON into a habitat the caller has already filled, handing each
 * key to a shared value reader along with the field it belongs to.
 */
#include "content/vegetation/HabitatValues.h"

#include "content/core/JsonValues.h"
#include "engine/core/Log.h"

namespace florimo::content {

void ReadHabitat(HabitatSO& h, const nlohmann::json& v, const std::string& where) {
    if (!v.is_object()) {
        engine::Log::Error(where + ": habitat is not an object; keeping defaults");
        return;
    }
    values::Text(v, "Name", h.Name, where);
    // Each pair ties a key to a field's address. The first one spells out std::pair so the list's
    // element type can be deduced; the rest must then fit that type.
    for (auto [key, field] : {std::pair{"WaterPercent", &h.WaterPercent}, {"MidPercent", &h.MidPercent},
                              {"MountainPercent", &h.MountainPercent}, {"BirchPercent", &h.BirchPercent},
                              {"PinePercent", &h.PinePercent}, {"SprucePercent", &h.SprucePercent},
                              {"AlderPercent", &h.AlderPercent}, {"OakPercent", &h.OakPercent},
                              {"TreePercent", &h.TreePercent}, {"EmptyPercent", &h.EmptyPercent}})
        values::Number(v, key, *field, where);
    values::Pair(v, "GeneralTreeDensity", h.GeneralTreeDensity, where);
}

}  // namespace florimo::content
