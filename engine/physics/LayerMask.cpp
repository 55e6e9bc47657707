/*
 * Keeps one process-wide table of 32 layer names and turns names into layer numbers or bit masks.
 * Lookups, renames and resets go through the same table, so a rename shows in the next GetMask,
 * while masks already built keep their bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::LayerCount> BuiltInNames() {
    std::array<std::string, LayerMask::LayerCount> names;
    names[0] = "Default";
    names[5] = "UI";
    return names;
}
std::array<std::string, LayerMask::LayerCount>& LayerNames() {
    static std::array<std::string, LayerMask::LayerCount> names = BuiltInNames();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // unnamed slot.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    // When two layers share a name, the lowest number wins.
    for (int i = 0; i < LayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < LayerCount ? LayerNames()[static_cast<size_t>(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is not in 0..31");
        return;
    }
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("LayerMask::GetMask: no layer is named '" + std::string(n) + "'");
        else
            mask |= Bit(layer);
    }
    return mask;
}

void LayerMask::ResetNames() { LayerNames() = BuiltInNames(); }

}  // namespace engine
