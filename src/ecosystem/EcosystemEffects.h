#pragma once
// The effects the habitat areas fire: a burst where an animal appears, a trail from the growth to the
// animal, rings on deep water, and in the zoom view snow, forest particles and falling leaves. Each is
// drawn by its own single-instance component elsewhere; that component fills its hook here when it
// wakes and clears it when it goes. An empty hook fires nothing.
#include <functional>

#include "engine/core/Math.h"

namespace florimo {

struct EcosystemEffects {
    // BoomEffect.FireCO(position, delay seconds)
    static inline std::function<void(const engine::Vector3&, float)> Boom;
    // AnimalTrail.MakeTrails(from, to, duration seconds)
    static inline std::function<void(const engine::Vector3&, const engine::Vector3&, float)> Trail;
    // WaterRingEffect.MarkAtPos(position on the water surface)
    static inline std::function<void(const engine::Vector3&)> WaterRing;
    // SnowEffect.Fire, ForestParticles.Fire, FallingLeafs.Fire (world positions)
    static inline std::function<void(const engine::Vector3&)> Snow;
    static inline std::function<void(const engine::Vector3&)> Forest;
    static inline std::function<void(const engine::Vector3&)> FallingLeaves;
    // SnowEffect.OffsetY and FallingLeafs.OffsetY: heights above the area's ground + 2.
    static inline float SnowOffsetY = 0;
    static inline float FallingLeavesOffsetY = 0;

    // Clears every hook (between test worlds).
    static void Reset() {
        Boom = {};
        Trail = {};
        WaterRing = {};
        Snow = {};
        Forest = {};
        FallingLeaves = {};
        SnowOffsetY = FallingLeavesOffsetY = 0;
    }
};

}  // namespace florimo
