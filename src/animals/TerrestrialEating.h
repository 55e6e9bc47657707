#pragma once
// The inner EAT state of a ground animal: the surprised look at the food it chose, the run to it, the
// turn to its bite point, and a happy, very happy or sad reaction clip whose chewing window plays the
// eating sound, grows the animal on loved food and pulls dropped food into its mouth. The food search
// and the claim (TerrestrialBehaviour::UpdateFoodTarget, CheckForFood, GoEat) are in
// TerrestrialEating.cpp too.
//
// A meal is lost when the food goes, another animal takes it, the animal is stuck for 2 s on its way or
// comes no closer to the food for 3 s (it runs in circles round something in its way), or it stands at
// the food for 10 s without managing to face it; a pending emigration or death then takes over. Leaving the state always ends the meal on the food
// (FinishEating) and releases the claim.
#include <string>

#include "engine/core/Math.h"
#include "src/animals/TerrestrialBehaviour.h"

namespace engine {
class AnimationClip;
}

namespace florimo {

class TerrestrialEatingBehaviour : public TerrestrialBaseBehaviour {
public:
    using TerrestrialBaseBehaviour::TerrestrialBaseBehaviour;

    engine::Vector2 currentChewingPeriod{0, 0};  // chewing window (start, end) of the reaction chosen
    bool lovingFood = false;
    bool shakedFood = false;
    std::string currentEatingAnimationName;  // empty before the animal reaches the food
    float lookFoodSurpriseTime = 0;
    bool doingSurpriseFlag = false;
    bool playedSound = false;
    float towardsFoodTime = 0;  // game time the animal set off toward the food
    float closestToFood = 0;    // the nearest it came to the food's eating position on its way
    float closerTime = 0;       // game time it last came nearer than that by ApproachProgress
    float arrivedTime = -1;     // game time it reached the food; -1 while on its way

    void Start() override;
    void DoSurprise();
    void AwakenStart() override { DoSurprise(); }
    void AwakenUpdate() override;
    bool End() override;
    bool EndUpdate() override;
    void Destroy() override;

    // Another animal than this one claimed the food.
    [[nodiscard]] bool IsEatenByOtherAnimal(const IFoodItem& food) const;
    // The reaction to the food's kind: its clip, its chewing window, and whether the animal loves it.
    void GetFoodReactionAnimation(const IFoodItem& food, const engine::AnimationClip*& clip,
                                  engine::Vector2& chewingPeriod);
    [[nodiscard]] bool IsEating() const { return !currentEatingAnimationName.empty(); }

    static constexpr float SurpriseDelay = 0.1f;
    static constexpr float SurpriseLookLength = 1.8f;
    static constexpr float GiveUpStuckSeconds = 2;
    // Coming no closer than ApproachProgress for this long on the way gives up too.
    static constexpr float GiveUpNoProgressSeconds = 3;
    static constexpr float ApproachProgress = 0.1f;
    // Standing at the food this long without facing it gives up: a half turn at the arrived rate takes 9 s.
    static constexpr float GiveUpArrivedSeconds = 10;
    static constexpr float TurnRateArrived = 20;   // degrees per frame-second while at the food
    static constexpr float TurnRateApproach = 10;  // degrees per frame-second on the way
    static constexpr float FacingTolerance = 2;    // degrees
    static constexpr float MouthPullRate = 10;     // units per second of dropped food into the mouth

private:
    void Surprise();
    void Chew();
    void Approach();
    // The approach starts now: progress and arrival are measured from here.
    void SetOff();
    // Whether the approach is hopeless: stuck, no nearer for a while, or standing at the food too long.
    [[nodiscard]] bool GivesUp(float distance, bool arrived);
    void Lose();
};

}  // namespace florimo
