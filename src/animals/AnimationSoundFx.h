#pragma once
// Receives the animation events of a model's clips (footsteps, swimming strokes, breaths) and turns
// them into sounds, water effects and sleeping breaths. Sits on the model's root, next to its
// animation player, which delivers the events.
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "src/animals/Bones.h"

namespace florimo {

class AnimalBehaviour;
class AnimalGameObject;
class NatureController;

class AnimationSoundFx : public engine::Component, public engine::IAnimationEventReceiver {
public:
    // --- Template values ---
    AnimalBehaviour* behaviour = nullptr;
    std::vector<PawBones> SwimPawOrder;  // the order the paws paddle in; may be empty

    // --- State ---
    engine::Ref<NatureController> natureController;  // checked: the world may go first at teardown
    AnimalGameObject* animalGameObject = nullptr;
    int currentPaw = 0;

    static constexpr float DeepWater = 3;     // water deeper than this under the animal makes ripples
    static constexpr float NearSurface = 1.5f; // ... while the animal is at most this far below the surface

    void Start() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    void HeavyFootStep();
    void LightFootStep();
    void WaterFootStep();
    void BreathIn();
    void BreathOut();

private:
    void Ensure();
    [[nodiscard]] engine::Vector3 Position() const;
    void Step(std::string_view sound);
};

}  // namespace florimo
