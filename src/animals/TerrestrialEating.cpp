/*
 * Runs a ground animal's meals: it finds a food item nearby, claims it, brings the animal to it
 * and plays a clip in which the food is eaten or refused. UpdateFoodTarget times the searches;
 * their result waits in candidateFood until GoEat makes it the foodTarget, writes the claim into
 * the item's Eater field and enters the EAT state. From then on AwakenUpdate picks one phase per
 * frame: surprise, approach or chewing. Animals compete through Eater alone, so a nearer one can
 * overwrite a claim and the former claimant notices at its next update. End gives the claim back
 * and restarts the meal timer, so the state has to be left through it.
 */
#include "src/animals/TerrestrialEating.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/Popup.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Time;
using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
// Food farther than this is not considered.
constexpr float FoodSearchRadius = 10;
// Loved food wins over any nearer food that is not loved; disliked food only when nothing else is there.
constexpr float LoveBonus = 100;
// Starting value for the lowest-score search; it must stay above the worst real score, about 10 +
// 100 = 110 for disliked food at the edge of the radius.
constexpr float NoScore = 9999;

// Cross-cast from the food interface to the component that implements it; null for a null item or
// one that is not a component, which the search then skips.
engine::Component* ComponentOf(IFoodItem* food) { return dynamic_cast<engine::Component*>(food); }

// The object's own position, used for searching and comparing claims; the approach aims at
// EatingPosition instead.
Vector3 FoodPosition(const IFoodItem& food) { return food.FoodObject().transform().Position(); }

// Ignores height, so food above or below the animal on a slope still counts as near: offsets of 3
// in x and 4 in z give 5, whatever y is.
float EatingHorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool InZoomView(const NatureController* nc) { return nc && nc->ViewMode == NatureViewMode::ZoomView; }

engine::Transform* ThinkBone(const AnimalGameObject* a) {
    const Bones* bones = a ? a->ActiveBones.Get() : nullptr;
    return bones ? bones->ThinkBubbleBone.Get() : nullptr;
}
}  // namespace

// --- Food search and claim ---

IFoodItem* TerrestrialBehaviour::Food(const engine::Ref<engine::Component>& ref) {
    // Null both when the reference is empty and when its component is gone, so callers look the
    // item up again each time and test it.
    return dynamic_cast<IFoodItem*>(ref.Get());
}

// Clears Eater only while it still names this animal. If another animal has taken the food over,
// wiping the field would erase that animal's claim.
void TerrestrialBehaviour::ReleaseFoodTarget() {
    if (IFoodItem* food = Food(foodTarget))
        if (food->Eater == this) food->Eater = nullptr;
    foodTarget.Reset();
}

// eatTime is not reset here but in the eating state's End. Once eatPeriod has passed, GoEat is
// therefore tried on each call, also during the approach, where it lets newly found food take over
// at once.
bool TerrestrialBehaviour::UpdateFoodTarget() {
    checkForFoodTime += Time::deltaTime;
    if (checkForFoodTime > checkForFoodPeriod) {
        CheckForFood();
        checkForFoodTime = 0;
    }
    eatTime += Time::deltaTime;
    if (eatTime > eatPeriod) return GoEat();
    return false;
}

// Keeps the lowest score, which is the distance shifted by taste: loved food at 9 scores -91 and
// beats plain food at 1, while disliked food at 0.5 scores 100.5 and loses to both. When the
// animal is not looking for food, it returns early and the previous candidate stays.
void TerrestrialBehaviour::CheckForFood() {
    const bool hungerMode = Hungry && static_cast<bool>(lastPopup);
    if (!lookingForFood()) return;
    const SubFoilageController* sfc = SubFoilageController::Instance();
    if (!sfc || !movement) return;
    const Vector3 own = movement->position;
    const bool sleepingState = _state == AnimationState::SLEEP;
    float best = NoScore;
    engine::Component* chosen = nullptr;
    for (IFoodItem* item : sfc->GetFoodInRadius(own, FoodSearchRadius)) {
        if (!item) continue;
        const bool dropped = item->IsDroped();
        if (hungerMode && !dropped) continue;
        if (!item->Feedable()) continue;
        engine::Component* component = ComponentOf(item);
        if (!component || component == lastEatenFood.Get()) continue;
        // A sleeping animal is only tempted by dropped food.
        if (sleepingState && !dropped) continue;
        const float distance = Vec3::Distance(own, FoodPosition(*item));
        if (item->Eater) {
            // Taken over only by an animal strictly nearer than the one that claimed it.
            const auto* claimant = dynamic_cast<const TerrestrialBehaviour*>(item->Eater);
            // Food this animal has already claimed is skipped as well, so the current target does
            // not come back as a candidate.
            if (!claimant || claimant == this || !claimant->movement) continue;
            if (!(distance < Vec3::Distance(claimant->movement->position, FoodPosition(*item)))) continue;
        }
        // With a target already held, only dropped food may replace it; otherwise the animal could
        // keep switching between growing plants.
        if (foodTarget && !dropped) continue;
        const int kind = static_cast<int>(item->Kind());
        float score = distance;
        if (InMask(LovedFood, kind)) score -= LoveBonus;
        if (InMask(DislikedFood, kind)) score += LoveBonus;
        if (score < best) {
            best = score;
            chosen = component;
        }
    }
    // The candidate is what this search chose: one it no longer finds (left behind, claimed since by a
    // nearer animal) is not kept for the meal to come.
    candidateFood = chosen;
    // Left alone when nothing was found, so the flag still describes the last food chosen when the
    // eating state's Start reads it.
    if (chosen) WasHungry = hungerMode;
}

// Without a usable candidate it can still resume a target held from before, unless the animal is
// already in the eating state. Returns whether EAT was requested.
bool TerrestrialBehaviour::GoEat() {
    IFoodItem* candidate = Food(candidateFood);
    // The candidate may be from a search made before a flight or a chase took the animal far from it.
    const bool inReach = candidate && movement &&
                         EatingHorizontalDistance(movement->position, FoodPosition(*candidate)) <=
                             FoodSearchRadius + candidate->FoodRadius();
    const bool usable = inReach && candidate->Feedable() && candidateFood.Get() != lastEatenFood.Get();
    const bool alreadyEating = terrestrialBehaviour && terrestrialBehaviour == eatingBehaviour.get();
    if (!usable && (!foodTarget || alreadyEating)) return false;
    if (usable) {
        // The old claim is released before foodTarget is overwritten; afterwards nothing would
        // refer to that item and it would stay claimed.
        if (foodTarget.Get() != candidateFood.Get()) ReleaseFoodTarget();
        foodTarget = candidateFood;
        // May overwrite another animal's claim; that animal finds out through IsEatenByOtherAnimal
        // and goes to Lose.
        candidate->Eater = this;
    }
    candidateFood.Reset();
    SetTerrestrialState(TerrestrialState::EAT);
    return true;
}

// The search rests while the animal chews, or approaches dropped food, under its own claim. On the
// way to growing food it goes on, so that dropped food can take over.
bool TerrestrialBehaviour::lookingForFood() const {
    if (const IFoodItem* food = Food(foodTarget))
        if (terrestrialBehaviour == eatingBehaviour.get() && (eatingBehaviour->IsEating() || food->IsDroped()) &&
            food->Eater == this)
            return false;
    if (_state == AnimationState::SLEEP) return true;
    return !stuck;
}

// --- The eating state ---

void TerrestrialEatingBehaviour::Start() {
    lovingFood = shakedFood = false;
    currentEatingAnimationName.clear();
    if (waitForWakeUp) {
        doingSurpriseFlag = false;
        SetOff();
    }
    BehaviourBase::Start();  // the surprise now, or once awake

    TerrestrialBehaviour& c = *context;
    IFoodItem* food = TerrestrialBehaviour::Food(c.foodTarget);
    // What follows applies only to dropped food chosen while the animal was hungry with its bubble
    // shown.
    if (!food || !c.WasHungry || !food->IsDroped()) return;
    // A hungry young animal got the food the player dropped for it.
    if (InZoomView(c.natureController.Get())) {
        const CullableCamera* cull = c.natureController->CullingCamera.Get();
        const engine::Renderer* r = animalGameObject ? animalGameObject->ActiveMeshRenderer.Get() : nullptr;
        // The camera turns to the animal only if the animal's bounds pass the culling test.
        if (cull && r && cull->CullTestBounds(r->WorldBounds())) {
            if (ZoomViewCameraController* zoom = ZoomViewCameraController::Instance()) zoom->TargetAnimal(trans);
            if (CameraController* cc = CameraController::Instance()) cc->BlockInput();
        }
    }
    if (InMask(c.LovedFood, static_cast<int>(food->Kind())))
        if (const AnimalObjectInstance* record = c.AnimalInstance())
            if (AnimalPopulationInstance* population = record->PopulationInstance) population->LastFavTime = Time::time;
}

// Walking to its own position makes the animal stand still while the look-around clip plays;
// Surprise counts the delay down and waits for the clip to end.
void TerrestrialEatingBehaviour::DoSurprise() {
    movement->WalkTo(movement->position);
    lookFoodSurpriseTime = SurpriseDelay;
    context->PlayAnimationInWater(context->lookAroundAnimation.get(), 0.1f, true, SurpriseLookLength);
    doingSurpriseFlag = true;
}

void TerrestrialEatingBehaviour::AwakenUpdate() {
    // Eases back to 1 (fresh) by a share of the remaining gap: from 0.5, a frame of 0.02 s gives
    // 0.51.
    movement->fatigueCoeficient = engine::Mathf::Lerp(movement->fatigueCoeficient, 1, Time::deltaTime);
    const IFoodItem* food = TerrestrialBehaviour::Food(context->foodTarget);
    // Tested before any phase, because the item can vanish or be taken over between two frames.
    if (!food || IsEatenByOtherAnimal(*food)) {
        Lose();
        return;
    }
    if (doingSurpriseFlag)
        Surprise();
    else if (IsEating())
        Chew();
    else
        Approach();
}

// Forgets the target without touching Eater, since the item is gone or belongs to another animal.
// If a movement is pending the state is kept, and the next update ends up here again as there is
// no food.
void TerrestrialEatingBehaviour::Lose() {
    TerrestrialBehaviour& c = *context;
    c.foodTarget.Reset();
    if (c.PendingMovement()) return;
    c.SetTerrestrialState(TerrestrialState::IDLE);
}

void TerrestrialEatingBehaviour::Surprise() {
    TerrestrialBehaviour& c = *context;
    if (lookFoodSurpriseTime > 0) {
        lookFoodSurpriseTime -= Time::deltaTime;
        if (lookFoodSurpriseTime < 0) {
            AnimalEffects::Global("AnimalSuprised", movement->position);
            engine::Transform* bone = ThinkBone(animalGameObject);
            PopupPool* pool = PopupPool::Instance();
            // If a bubble on this bone had to be stopped, the surprise bubble waits 1 s so that
            // the old one can pop out first.
            const bool removed = pool && bone && pool->RemoveAll(bone);
            if (pool && bone && InZoomView(c.natureController.Get()) && c.animalController)
                pool->Pop(bone, Vector3(0), c.animalController->SurpriseTexture, removed ? 1.0f : 0.0f, 1, 0.2f, 0.8f);
        }
    }
    // The empty-name test matters: without a look-around clip, two empty names would compare equal
    // and the animal would wait for a clip that does not exist.
    const bool looking = !c.lookAroundAnimationName.empty() && c.activeAnimationName == c.lookAroundAnimationName;
    if (looking) {
        movement->UpdateTarget(movement->position);
        return;
    }
    doingSurpriseFlag = false;
    SetOff();
    if (const IFoodItem* food = TerrestrialBehaviour::Food(c.foodTarget)) movement->RunTo(food->EatingPosition());
}

// Restarts the clocks GivesUp reads. Infinity makes the first measured distance count as progress,
// and -1 means not arrived.
void TerrestrialEatingBehaviour::SetOff() {
    towardsFoodTime = closerTime = Time::time;
    closestToFood = engine::Mathf::Infinity;
    arrivedTime = -1;
}

// Bounds the approach in three ways: too long at the food without starting to eat, stuck long
// enough after setting off, or too long without coming closer.
bool TerrestrialEatingBehaviour::GivesUp(float distance, bool arrived) {
    const float now = Time::time;
    if (arrived) {
        if (arrivedTime < 0) arrivedTime = now;
        // Being at the food is progress: pushed off it, the animal has the full time to come back.
        closestToFood = distance;
        closerTime = now;
        return now - arrivedTime > GiveUpArrivedSeconds;
    }
    arrivedTime = -1;
    // The mark moves only on a gain larger than ApproachProgress. Slow creeping still counts once
    // its small gains add up, while jitter on the spot does not refresh the clock.
    if (distance < closestToFood - ApproachProgress || closestToFood == engine::Mathf::Infinity) {
        closestToFood = distance;
        closerTime = now;
    }
    if (context->stuck && now - towardsFoodTime > GiveUpStuckSeconds) return true;
    return now - closerTime > GiveUpNoProgressSeconds;
}

// Driven by the reaction clip's own time, not by a timer. Once the clip is no longer playing, the
// reaction counts as finished and the animal goes idle.
void TerrestrialEatingBehaviour::Chew() {
    TerrestrialBehaviour& c = *context;
    IFoodItem* food = TerrestrialBehaviour::Food(c.foodTarget);
    movement->WalkTo(movement->position);
    engine::Animation* player = c.activeAnimation.Get();
    const engine::AnimationState* clip =
        player && player->IsPlaying(currentEatingAnimationName) ? player->GetState(currentEatingAnimationName) : nullptr;
    const float s = currentChewingPeriod.x, e = currentChewingPeriod.y;
    if (clip) {
        const float t = clip->Time();
        const Vector3 at = movement->position;
        // Refused food has s == e, so this window is empty for it and the division by e - s below
        // is never by zero. With a window of 0.7 to 1.9, t = 1.3 gives a chewing progress of 0.5.
        if (t > s && t <= e) {
            if (!playedSound) {
                AnimalEffects::Species(animalGameObject->AnimalCategory, lovingFood ? "EatIntense" : "Eat", at);
                if (lovingFood) animalGameObject->Grow();
                playedSound = true;
            }
            food->AnimateChew(Clamp01((t - s) / (e - s)), lovingFood);
            // Dropped food slides into the mouth; growing food animates itself where it stands.
            const Bones* bones = animalGameObject->ActiveBones.Get();
            const engine::Transform* mouth = bones ? bones->MouthBone.Get() : nullptr;
            if (mouth && food->IsDroped()) {
                engine::Transform& ft = food->FoodObject().transform();
                // The item is moved so that its eating point, not its origin, meets the mouth:
                // with the eating point 0.1 above the origin and the mouth at height 0.5, the
                // origin heads for 0.4.
                const Vector3 eatOffset = food->EatingPosition() - ft.Position();
                ft.SetPosition(engine::Vec::MoveTowards(ft.Position(), mouth->Position() - eatOffset,
                                                        MouthPullRate * Time::deltaTime));
            }
        } else if (t > e && s == e && !shakedFood) {
            // The refusal: once the clip passes the reaction time the food is shaken, a single
            // time per meal thanks to this flag.
            shakedFood = true;
            if (!playedSound) {
                AnimalEffects::Species(animalGameObject->AnimalCategory, "EatSniff", at);
                AnimalEffects::Global("FoodEatDislikeEffect", at);
            }
            playedSound = true;
            food->DoShake();
        }
        return;
    }
    // The reaction is over.
    if (lovingFood) ++c.numberTimesAteFavouriteFood;
    // Equal start and end mark a refusal; remembering the item keeps the search from offering it
    // again. The copy is made before the state switch because End clears foodTarget.
    if (s == e) c.lastEatenFood = c.foodTarget;
    currentEatingAnimationName.clear();
    c.SetTerrestrialState(TerrestrialState::IDLE);
}

void TerrestrialEatingBehaviour::Approach() {
    TerrestrialBehaviour& c = *context;
    c.UpdateFoodTarget();  // dropped food found meanwhile may take over
    // The update may have switched the inner state, in which case this object must not go on
    // steering. If it still runs, the target may be a different item, so it is read again below.
    if (c.RunningInner() != this) return;
    const IFoodItem* food = TerrestrialBehaviour::Food(c.foodTarget);
    if (!food || IsEatenByOtherAnimal(*food)) {
        Lose();
        return;
    }
    const Vector3 eatAt = food->EatingPosition();
    const Vector3 own = movement->position;
    const Vector3 v = Vec3::FromTo(own, eatAt);
    const float dt = Time::deltaTime;
    const float bodyRadius = animalGameObject ? animalGameObject->Radius : c.animalRadius;
    // Arrived within reach, or as close as the movement goes (it stops half a unit short of a target,
    // farther than a small animal and a small item reach).
    const bool arrived = glm::length(v) < bodyRadius + food->FoodRadius() ||
                         (movement->finished && Vec3::Distance(movement->target, eatAt) < 0.01f);
    // Giving up leads through End, which zeroes eatTime, so the animal waits a full eatPeriod
    // before it tries again.
    if (GivesUp(glm::length(v), arrived)) {
        c.SetTerrestrialState(TerrestrialState::IDLE);
        return;
    }
    if (arrived) {
        // Stands still and only turns. Until the angle or the mouth distance is good enough this
        // repeats each frame, limited by the arrival timeout in GivesUp.
        movement->UpdateTarget(own);
        movement->LookAt(eatAt, TurnRateArrived * dt);
        const Vector3 facing = Vec3::FromTo(Vector3(0), trans->Forward());
        const float lv = glm::length(v), lf = glm::length(facing);
        // The clamp keeps rounding from pushing the dot product past 1, where acos gives NaN. A
        // zero-length vector counts as facing the food.
        const float angle = lv > 0 && lf > 0
                                ? std::acos(engine::Mathf::Clamp(glm::dot(v / lv, facing / lf), -1.0f, 1.0f)) *
                                      engine::Mathf::Rad2Deg
                                : 0.0f;
        const Bones* bones = animalGameObject ? animalGameObject->ActiveBones.Get() : nullptr;
        const engine::Transform* mouth = bones ? bones->MouthBone.Get() : nullptr;
        const float mouthDistance = Vec3::Distance(mouth ? mouth->Position() : own, eatAt);
        if (angle < FacingTolerance || mouthDistance < 2 * food->FoodRadius()) {
            const engine::AnimationClip* clip = nullptr;
            // Also sets lovingFood, which Chew uses for the sound, the growth and the
            // favourite-food count.
            GetFoodReactionAnimation(*food, clip, currentChewingPeriod);
            if (!clip) {
                // A species without eating clips leaves the food be.
                c.SetTerrestrialState(TerrestrialState::IDLE);
                return;
            }
            // Chew looks the running clip up by this name, so it has to match the clip started on
            // the next line.
            currentEatingAnimationName = clip->name;
            c.PlayAnimation(clip, 0.2f, true, 0);
            playedSound = false;
        }
        return;
    }
    // Aimed anew each frame, so food that moves is followed.
    movement->UpdateTarget(eatAt);
    movement->LookAt(eatAt, TurnRateApproach * dt);
}

// FinishEating comes before the release, which forgets the item. Returns false if the surprise is
// still running; EndUpdate then holds the animal until the look-around clip is over.
bool TerrestrialEatingBehaviour::End() {
    TerrestrialBehaviour& c = *context;
    c.eatTime = 0;
    if (IFoodItem* food = TerrestrialBehaviour::Food(c.foodTarget)) food->FinishEating();
    c.ReleaseFoodTarget();
    c.candidateFood.Reset();
    shakedFood = false;
    currentEatingAnimationName.clear();
    return !doingSurpriseFlag;
}

bool TerrestrialEatingBehaviour::EndUpdate() {
    TerrestrialBehaviour& c = *context;
    movement->UpdateTarget(movement->position);
    if (!c.lookAroundAnimationName.empty() && c.activeAnimationName == c.lookAroundAnimationName) return false;
    doingSurpriseFlag = false;
    return true;
}

void TerrestrialEatingBehaviour::Destroy() {
    if (context) context->lastEatenFood.Reset();
    TerrestrialBaseBehaviour::Destroy();
}

// Unclaimed food counts as free, so losing the claim alone does not end the meal; another animal's
// name in Eater does.
bool TerrestrialEatingBehaviour::IsEatenByOtherAnimal(const IFoodItem& food) const {
    return food.Eater && food.Eater != static_cast<const IFoodEater*>(context);
}

void TerrestrialEatingBehaviour::GetFoodReactionAnimation(const IFoodItem& food, const engine::AnimationClip*& clip,
                                                          Vector2& chewingPeriod) {
    const TerrestrialBehaviour& c = *context;
    const int kind = static_cast<int>(food.Kind());
    // Dislike is tested first, so a kind in both masks is refused. Giving the window the same
    // start and end, such as 0.9 and 0.9, is how Chew recognises a refusal.
    if (InMask(c.DislikedFood, kind)) {
        clip = c.EatSadAnimation.get();
        chewingPeriod = {c.EatSadReactionTime, c.EatSadReactionTime};
        lovingFood = false;
    } else if (InMask(c.LovedFood, kind)) {
        clip = c.EatVeryHappyAnimation.get();
        chewingPeriod = c.EatVeryHappyChewRange;
        lovingFood = true;
    } else {
        clip = c.EatHappyAnimation.get();
        chewingPeriod = c.EatHappyChewRange;
        lovingFood = false;
    }
}

}  // namespace florimo
