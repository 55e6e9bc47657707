#pragma once
// Layers of the world's objects. Segments draw ground and border walls on their own object's layer;
// the water surface and its border strips are drawn on the water object's layer.
namespace florimo::WorldLayers {

inline constexpr int Default = 0;
inline constexpr int Water = 4;
inline constexpr int Ground = 8;

[[nodiscard]] constexpr const char* Name(int layer) {
    switch (layer) {
        case Default: return "Default";
        case Water: return "Water";
        case Ground: return "Ground";
        default: return "";
    }
}

}  // namespace florimo::WorldLayers
