/*
 * Carries the values of the tools' JSON asset into the live tool and controller objects. The asset
 * is parsed once and shared, and the two apply functions each take one section of it, checking
 * every value before it reaches a field. They write only what they could read, so whatever the
 * object held before serves as its default.
 */
#include "content/tools/ToolValues.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/ToolController.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;
using values::Number;

void ApplyRaiseToolValues(RaiseTool& tool, const json& values, const std::string& where) {
    if (!values.is_object()) {
        Log::Error(where + ": the tool's values are not a JSON object; keeping the defaults");
        return;
    }
    Number(values, "Radiance", tool.Radiance, where, {0.01, 100});
    Number(values, "Strength", tool.Strength, where, {-100, 100});
    Number(values, "SmoothStrength", tool.SmoothStrength, where, {0, 1});
    Number(values, "Resistance", tool.Resistance, where, {0, 1000});
    Number(values, "FingerOffset", tool.FingerOffset, where, {0, 100});
    Number(values, "DistanceThreshold", tool.DistanceThreshold, where, {0, 100});
}

void ApplyToolControllerValues(ToolController& controller, const json& values, const std::string& where) {
    if (!values.is_object()) {
        Log::Error(where + ": the tool controller's values are not a JSON object; keeping the defaults");
        return;
    }
    // Without the key the controller's mask is left untouched, which differs from an empty list:
    // that one sets the mask to 0.
    const auto it = values.find("RaycastLayers");
    if (it == values.end()) return;
    if (!it->is_array()) {
        Log::Error(where + ": 'RaycastLayers' is not a list of layers; screen rays hit the ground only");
        return;
    }
    uint32_t mask = 0;
    for (const json& layer : *it) {
        // Starts out of range so that an entry of another kind, such as 8.5 or true, fails the
        // check below and is skipped.
        int number = -1;
        if (layer.is_number_integer())
            number = layer.get<int>();
        else if (layer.is_string())
            number = LayerMask::NameToLayer(layer.get<std::string>());
        if (number < 0 || number >= LayerMask::LayerCount) {
            Log::Error(where + ": 'RaycastLayers' holds " + layer.dump() + ", not a layer number or name; skipped");
            continue;
        }
        mask |= LayerMask::Bit(number);
    }
    // Replaces the old mask instead of adding to it. [8, 9] leaves just those two layers, [8,
    // true] just layer 8, and a list with no usable entry leaves none.
    controller.RaycastMask = mask;
}

const json& ToolValuesAsset() {
    // The function-local static is initialised once, even with concurrent first callers, and lives
    // until program exit, so callers may hold the reference. Later edits to the file are not
    // picked up in the same run.
    static const json asset = ReadContentObject("tools/tools.json", "the tools keep their built-in values");
    return asset;
}

}  // namespace florimo::content
