#pragma once
// Layer masks: 32 bits, bit n for layer n (GameObject::Layer). A small name table: "Default" is 0 and
// "UI" is 5; the game names the others it uses at start-up with SetLayerName.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int LayerCount = 32;
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    static constexpr uint32_t Nothing = 0;

    [[nodiscard]] static constexpr uint32_t Bit(int layer) {
        return layer >= 0 && layer < LayerCount ? (1u << layer) : 0u;
    }
    [[nodiscard]] static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }

    // -1 for a name no layer has.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or one out of range.
    [[nodiscard]] static std::string LayerToName(int layer);
    // Names a layer (an empty name clears it); a layer out of range is logged and ignored.
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; names no layer has are logged and left out.
    [[nodiscard]] static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Back to the built-in names only.
    static void ResetNames();
};

}  // namespace engine
