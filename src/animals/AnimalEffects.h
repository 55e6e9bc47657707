#pragma once
// The sounds and effect bursts an animal asks for. The audio service and the particle effects are
// single-instance components elsewhere; each fills its hook here when it wakes and clears it when it
// goes. An empty hook plays or fires nothing, so an animal lives without them (tests, headless runs).
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo {

struct AnimalEffects {
    // A sound of the global set by its name ("FootStepLight", "FootStepHeavy", "FootStepSnow",
    // "AnimalSwim", "AnimalGrow", "AnimalFullGrow", "AnimalSleeping", "NewAnimalAppeardSwish") at a
    // world position.
    static inline std::function<void(std::string_view, const engine::Vector3&)> PlayGlobal;
    // A sound of the species' own set by its name ("Appear", "AmbientSounds", "Eat" ...) at a position.
    static inline std::function<void(AnimalCategory, std::string_view, const engine::Vector3&)> PlaySpecies;
    // The same, heard straight rather than placed in the world (a bird's fly-off call).
    static inline std::function<void(AnimalCategory, std::string_view)> PlaySpeciesUnplaced;
    // AnimalGlow.Fire: one glow burst at a world position.
    static inline std::function<void(const engine::Vector3&)> Glow;
    // AnimalSwimRipple.FireCO and AnimalSwimFoam.FireCO: position on the water, size, yaw in degrees.
    static inline std::function<void(const engine::Vector3&, float, float)> SwimRipple;
    static inline std::function<void(const engine::Vector3&, float, float)> SwimFoam;
    // WaterPaddlingEffect.Fire at a paw's world position.
    static inline std::function<void(const engine::Vector3&)> Paddling;

    static void Global(std::string_view name, const engine::Vector3& at) {
        if (PlayGlobal) PlayGlobal(name, at);
    }
    static void Species(AnimalCategory category, std::string_view name, const engine::Vector3& at) {
        if (PlaySpecies) PlaySpecies(category, name, at);
    }
    static void SpeciesUnplaced(AnimalCategory category, std::string_view name) {
        if (PlaySpeciesUnplaced) PlaySpeciesUnplaced(category, name);
    }

    // Clears every hook (between test worlds).
    static void Reset() {
        PlayGlobal = {};
        PlaySpecies = {};
        PlaySpeciesUnplaced = {};
        Glow = {};
        SwimRipple = {};
        SwimFoam = {};
        Paddling = {};
    }
};

}  // namespace florimo
