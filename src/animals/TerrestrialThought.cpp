// The thought bubble of a hungry young ground animal: in the zoom view, when the camera is near and
// looks at it, it thinks of its favourite food in a bubble over its head. Adults never think.
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/Popup.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/cameras/CameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {
// A bubble shows only this long after it was last hidden or thinking became possible, and this long
// after the last swim.
constexpr float ThinkDelay = 10;
constexpr float AfterSwimDelay = 5;
// The camera must be closer than this.
constexpr float ThinkDistance = 15;
const Vector3 BubbleOffset{0, 0.25f, 0};
constexpr float BubbleDelayAfterRemoval = 0.2f;
constexpr float BubbleSpeed = 1, BubbleScale = 1;

Transform* BubbleBone(const AnimalGameObject* animal) {
    const Bones* bones = animal ? animal->ActiveBones.Get() : nullptr;
    return bones ? bones->ThinkBubbleBone.Get() : nullptr;
}

// The picture of the first loved food, in the order mushroom, acorn, blueberry, red berry, fish.
std::shared_ptr<engine::Texture> LovedFoodTexture(const AnimalController& ac, int lovedFood) {
    const std::shared_ptr<engine::Texture>* pictures[] = {&ac.MushroomTexture, &ac.AcornTexture, &ac.BlueBerryTexture,
                                                          &ac.RedBerryTexture, &ac.FishTexture};
    for (int food = 0; food < 5; ++food)
        if (InMask(lovedFood, food)) return *pictures[food];
    return nullptr;
}
}  // namespace

void TerrestrialBehaviour::UpdateThought() {
    if (!animalGameObject || animalGameObject->Growth == GrowthState::Adult) return;
    const float now = Time::time;
    const AnimalObjectInstance* record = AnimalInstance();
    const AnimalPopulationInstance* population = record ? record->PopulationInstance : nullptr;
    // An animal of no population has no meals on record and never goes hungry.
    Hungry = population && animalController && now - population->LastFavTime > animalController->HungerTime;

    const bool canThink = terrestrialBehaviour && terrestrialBehaviour->CanThink && _state != AnimationState::SLEEP;
    const bool zoom = natureController && natureController->ViewMode == NatureViewMode::ZoomView;
    Transform* bone = BubbleBone(animalGameObject);
    if (zoom) {
        if (lastPopup && lastPopup->Follow.Get() != bone) {
            lastPopup.Reset();  // the pool handed it to someone else
            lastThinkTime = now;
        }
        if (canThink && !lastBehaviourCanThink) lastThinkTime = now;

        const CameraController* cameras = CameraController::Instance();
        const engine::Camera* cam = cameras ? cameras->MainCamera() : nullptr;
        bool thinks = Hungry && canThink && bone && cam && !_swiming && !(movement && movement->IsSwiming()) &&
                      now - lastThinkTime > ThinkDelay && now - LastSwimTime > AfterSwimDelay;
        if (thinks) {
            const Vector3 toCamera = cam->transform().Position() - trans->Position();
            const float distance = glm::length(toCamera);
            thinks = distance < ThinkDistance && distance > 0 &&
                     glm::dot(cam->transform().Forward(), toCamera / distance) < 0;
        }
        if (thinks) {
            PopupPool* pool = PopupPool::Instance();
            if (!lastPopup && pool && animalController) {
                const std::shared_ptr<engine::Texture> picture = LovedFoodTexture(*animalController, LovedFood);
                if (!picture || pool->AnyShowsTexture(picture)) {
                    lastBehaviourCanThink = canThink;
                    return;
                }
                const bool removed = pool->RemoveAll(bone);
                lastPopup = pool->Show(bone, BubbleOffset, picture, removed ? BubbleDelayAfterRemoval : 0, BubbleSpeed,
                                       BubbleScale, animalController->ThoughtModel);
            }
            lastBehaviourCanThink = canThink;
            return;
        }
    }
    if (lastPopup) {
        lastThinkTime = now;
        lastPopup->Hide();
        lastPopup.Reset();
    }
    lastBehaviourCanThink = canThink;
}

void TerrestrialBehaviour::ReleaseThought() {
    if (Popup* p = lastPopup.Get()) p->Hide();
    lastPopup.Reset();
    if (PopupPool* pool = PopupPool::Instance())
        if (Transform* bone = BubbleBone(animalGameObject)) pool->RemoveAll(bone);
}

}  // namespace florimo
