/*
 * Copies numbers and a layer list from tools.json into the raise tool, the dig tool and the tool
 * controller. ToolValuesAsset supplies the parsed file, and its caller passes one section of it to
 * each Apply function. Entries are checked one by one, so a bad one is passed over and the rest
 * still apply.
 */
#include "content/tools/ToolValues.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/ToolController.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {
// Reads a finite number in [lo, hi] into out; anything else is logged and leaves out unchanged.
void ReadFloat(const json& values, const char* key, float lo, float hi, float& out, const std::string& where) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    if (!it->is_number()) {
        Log::Error(where + ": '" + key + "' is not a number; keeping " + std::to_string(out));
        return;
    }
    // Checked as a double before narrowing: 1e300 is finite here but would not fit a float. The
    // bounds are inclusive, so SmoothStrength accepts both 0 and 1.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        Log::Error(where + ": '" + key + "' = " + std::to_string(v) + " is outside [" + std::to_string(lo) + ", " +
                   std::to_string(hi) + "]; keeping " + std::to_string(out));
        return;
    }
    out = static_cast<float>(v);
}
}  // namespace

void ApplyRaiseToolValues(RaiseTool& tool, const json& values, const std::string& where) {
    if (!values.is_object()) {
        Log::Error(where + ": the tool's values are not a JSON object; keeping the defaults");
        return;
    }
    ReadFloat(values, "Radiance", 0.01f, 100, tool.Radiance, where);
    ReadFloat(values, "Strength", -100, 100, tool.Strength, where);
    ReadFloat(values, "SmoothStrength", 0, 1, tool.SmoothStrength, where);
    ReadFloat(values, "Resistance", 0, 1000, tool.Resistance, where);
    ReadFloat(values, "FingerOffset", 0, 100, tool.FingerOffset, where);
    ReadFloat(values, "DistanceThreshold", 0, 100, tool.DistanceThreshold, where);
}

void ApplyToolControllerValues(ToolController& controller, const json& values, const std::string& where) {
    if (!values.is_object()) {
        Log::Error(where + ": the tool controller's values are not a JSON object; keeping the defaults");
        return;
    }
    const auto it = values.find("RaycastLayers");
    if (it == values.end()) return;
    if (!it->is_array()) {
        Log::Error(where + ": 'RaycastLayers' is not a list of layers; screen rays hit the ground only");
        return;
    }
    // Built from zero and stored only at the end, so a list replaces the controller's mask instead
    // of adding to it: [8, 9] gives Bit(8) | Bit(9), and an empty list gives 0.
    uint32_t mask = 0;
    for (const json& layer : *it) {
        // Stays -1 for an entry that is neither integer nor string, so the range check below
        // rejects it too.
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
    controller.RaycastMask = mask;
}

const json& ToolValuesAsset() {
    // Initialised on the first call and kept for the whole run, so callers may hold the reference,
    // and edits to the file show only after a restart.
    static const json asset = ReadContentObject("tools/tools.json", "the tools keep their built-in values");
    return asset;
}

}  // namespace florimo::content
