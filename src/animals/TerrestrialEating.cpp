#include "src/animals/TerrestrialEating.h"

#include "engine/core/Component.h"

namespace florimo {

// --- Food search and claim ---

IFoodItem* TerrestrialBehaviour::Food(const engine::Ref<engine::Component>& ref) {
    return dynamic_cast<IFoodItem*>(ref.Get());
}

void TerrestrialBehaviour::ReleaseFoodTarget() {
    if (IFoodItem* food = Food(foodTarget))
        if (food->Eater == this) food->Eater = nullptr;
    foodTarget.Reset();
}

bool TerrestrialBehaviour::UpdateFoodTarget() { return false; }

void TerrestrialBehaviour::CheckForFood() {}

bool TerrestrialBehaviour::GoEat() { return false; }

bool TerrestrialBehaviour::lookingForFood() const { return !stuck; }

// --- The eating state ---

void TerrestrialEatingBehaviour::Start() { BehaviourBase::Start(); }

void TerrestrialEatingBehaviour::DoSurprise() {}

void TerrestrialEatingBehaviour::AwakenUpdate() {}

bool TerrestrialEatingBehaviour::End() { return true; }

bool TerrestrialEatingBehaviour::EndUpdate() { return true; }

void TerrestrialEatingBehaviour::Destroy() { TerrestrialBaseBehaviour::Destroy(); }

bool TerrestrialEatingBehaviour::IsEatenByOtherAnimal(const IFoodItem& food) const {
    return food.Eater && food.Eater != context;
}

void TerrestrialEatingBehaviour::GetFoodReactionAnimation(const IFoodItem&, const engine::AnimationClip*& clip,
                                                          engine::Vector2& chewingPeriod) {
    clip = nullptr;
    chewingPeriod = {0, 0};
}

void TerrestrialEatingBehaviour::Surprise() {}
void TerrestrialEatingBehaviour::Chew() {}
void TerrestrialEatingBehaviour::Approach() {}
void TerrestrialEatingBehaviour::Lose() {}

}  // namespace florimo
