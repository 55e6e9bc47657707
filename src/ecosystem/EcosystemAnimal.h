#pragma once
// The animal as the ecosystem sees it: the calls the habitat areas and the animal controller make on
// a living animal, and how one is made from a population's template.
//
// The animal object (AnimalGameObject, in the animals folder) derives from EcosystemAnimal; the
// ecosystem never includes the animals folder. Making an animal:
//   1. A population names its templates by resource path (content/ecosystem/populations.json, e.g.
//      "Animals/Templates/Hare"); each path is an engine::Prefab registered in Resources.
//   2. AnimalController::SpawnAnimal instantiates the prefab under its own transform at the spawn
//      point and takes the EcosystemAnimal component of the new root object.
//   3. A template whose root lacks one gets one through AddAnimalComponent (set by whoever provides
//      the animal object; while it is unset such a template cannot spawn and is refused with an error).
//   4. The new AnimalObjectInstance sets AnimalInstance and CollisionRadius (before the animal's Start).
//
// Lifetime: the animal's scene object lives until AnimalController::RemoveAnimal destroys it; the
// record (AnimalInstance) lives exactly as long. The animal ends its own life by fading out and then
// calling AnimalInstance->RemoveMe().
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace florimo {

class AnimalObjectInstance;

enum class AnimalCategory { Bird = 0, Hare = 1, Bear = 2, Fox = 3, Deer = 4, Beaver = 5, Wolf = 6 };
inline constexpr int AnimalCategoryCount = 7;

class EcosystemAnimal : public engine::Component {
public:
    // --- Written by the ecosystem ---
    // The ecosystem record; set by its constructor, null for an animal the ecosystem did not spawn.
    AnimalObjectInstance* AnimalInstance = nullptr;
    // Radius of the animal's circle in the native collision registry, world units.
    float CollisionRadius = 0;

    // --- Template value, read by the ecosystem ---
    florimo::AnimalCategory AnimalCategory = florimo::AnimalCategory::Hare;

    // --- Calls from the ecosystem ---
    // Show the low-detail (overview) or the detailed (zoom view) model.
    virtual void ShowOverViewVersion() = 0;
    virtual void ShowZoomViewVersion() = 0;
    // Give a just-spawned animal its polar or its variant look (nothing for a species without one).
    virtual void MakePolar() = 0;
    virtual void MakeVariant() = 0;
    // Flee from a world position (a tool acting there, radius 2, or any other threat and radius).
    virtual void OnFleeFrom(const engine::Vector3& position, float radius) = 0;
    // Walk to a new home: a map point (x, z) and how close to it is close enough.
    virtual void EmigrateTo(const engine::Vector2& pos, float emigrationRadius) = 0;
    // No home is left: switch the behaviour to its dying state (it leaves the map and removes itself).
    virtual void GoDie() = 0;
    // Advance the ambient sound timer; called each zoom-view frame for the few chosen sound sources.
    virtual void UpdateAudio() = 0;
    // Where the movement last placed the animal (world position, refreshed after every frame).
    [[nodiscard]] virtual engine::Vector3 MovementPosition() const = 0;
    // The behaviour's state as a word ("IDLE", "MOVE"...), for snapshots and diagnostics.
    [[nodiscard]] virtual const char* StateName() const { return ""; }
    // A ground animal's inner state as a word ("IDLE", "WALK", "RUN", "EAT", "NONE"); empty for others.
    [[nodiscard]] virtual const char* InnerStateName() const { return ""; }

    // Adds the animal component to a template root that has none; null when it cannot.
    static inline std::function<EcosystemAnimal*(engine::GameObject&)> AddAnimalComponent;
};

}  // namespace florimo
