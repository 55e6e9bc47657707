/*
 * Runs one tree from sprout to removal. Each Update either lets it live or, after CutDown, plays
 * its fall, and returns false once the tree is finished. Growth is the size aimed at and may jump;
 * Scale follows it over the frames, and UpdateTransform turns the pose into the matrix used for
 * merging. Destroy detaches the tree from segment, collision data, birds and owner, in that order.
 */
#include "src/vegetation/TreeObjectInstance.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/foundation/Ease.h"
#include "src/light_sound/AudioHub.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Quaternion;
using engine::Random;
using engine::Time;
using engine::Vector3;

TreeObjectInstance::TreeObjectInstance(std::shared_ptr<const NatureObject> model, const Vector3& position,
                                       const Quaternion& rotation, NlHandle crownHandle, NlHandle stemHandle)
    : NatureObjectInstance(position, Vector3(1), rotation, crownHandle, model ? model->StemRadius : 1),
      MasterObject(std::move(model)),
      StemCollsionRefPtr(stemHandle) {
    OrgRot = engine::Quat::ToEuler(rotation);
    // Starts almost at nothing, so that Live can raise the tree towards Growth.
    Scale = Vector3(0.001f);
    orgPos = position;
    RegisterKey(stemHandle);
    Growth = targetGrowth = 0.25f * MaxGrowth;
    if (auto* nc = NatureController::Instance()) waterLevel = nc->WaterLevel;
    const float tiltX = Random::Range(-0.85f, 0.85f);
    const float tiltZ = Random::Range(-0.85f, 0.85f);
    // Adding 360 degrees leaves the heading as it was; only the small tilt changes the pose.
    Rotation = engine::Quat::Euler(OrgRot.x + tiltX, OrgRot.y + 360, OrgRot.z + tiltZ);
    // One slot for each perch of the model, under the same index; null means free.
    usedPlacements.assign(MasterObject ? MasterObject->BirdPlacements.size() : 0, nullptr);
    UpdateTransform();
}

void TreeObjectInstance::SetOwner(TreeController* controller) { owner = controller; }

void TreeObjectInstance::UpdateTransform() {
    // Applied from right to left: scale, rotate, then move. Offset stays separate so that sinking
    // a small tree leaves Positions alone.
    MeshCombineInstance.transform = glm::translate(engine::Matrix4x4(1), Positions + Offset) * glm::mat4_cast(Rotation) *
                                    glm::scale(engine::Matrix4x4(1), Scale);
}

void TreeObjectInstance::TellSegment() {
    if (Segment) Segment->ObjectUpdated(this);
}

bool TreeObjectInstance::Update() {
    if (cutDown) {
        cutTimer += Time::deltaTime;
        Fall();
        TellSegment();
        // The fall ends at 80 percent of its time: a duration of 0.4 seconds stops once 0.32 have
        // passed.
        if (cutTimer > 0.8f * cutDuration) return false;
        UpdateTransform();
        return true;
    }
    return Live();
}

void TreeObjectInstance::Fall() {
    // The min holds the easing at its end value when a long frame overshoots the duration.
    const float e = Ease::SineEaseOut(std::min(cutTimer, cutDuration), 0, 1, cutDuration);
    Rotation = engine::Quat::Slerp(orgRot, targetRot, e);
    const float c = Clamp01(e);
    Scale = Vector3(Lerp(orgScale.x, 0.21f, c), Lerp(orgScale.y, 0.21f, c), Lerp(orgScale.z, 0.21f, c));
    Positions = engine::Vec::Lerp(orgPos, toPos, c);
}

bool TreeObjectInstance::Live() {
    const float dt = Time::deltaTime;
    // Decline: a small tree, or one under water, shrinks once the grace time after the last grow is over.
    if (!growFlag && (Growth < DegrowLimit || Positions.y < waterLevel)) {
        // The timer runs only in declining frames, and Grow sets it back to DegrowDelay. Being
        // under water starts the decline at any size.
        degrowTimer -= dt;
        if (degrowTimer <= 0) {
            Growth -= DegrowStrength * dt;
            if (Growth <= DeathLimit) return false;
        }
        TellSegment();
    }
    // Shape: up before wide, and a small tree stands sunk by its stem.
    const float a = Ease::QuadEaseOut(Clamp01(1 - Growth / MaxGrowth), 0, 1, 1);
    // Height moves a share of the remaining gap: at dt 0.02 it is 12 percent while growing and 16
    // otherwise. Width chases height, not Growth, and so lags behind it.
    Scale.y = Lerp(Scale.y, Growth, dt * (growFlag ? 6.0f : 8.0f));
    Scale.x = Lerp(Scale.x, Scale.y, dt * (growFlag ? 4.0f : 6.0f));
    Scale.z = Scale.x;
    // At a quarter of MaxGrowth, a is 1 - 0.25 x 0.25, about 0.94, so nearly the whole scaled stem
    // is below ground; at full growth a is 0.
    Offset.y = -a * Scale.y * (MasterObject ? MasterObject->StemLength : 0);
    UpdateTransform();
    // The zoom camera has just started to pass through the crown.
    const NatureController* world = NatureController::Instance();
    if (world && world->ViewMode == NatureViewMode::ZoomView && prevFade == 1 && Fade != 1)
        AudioHub::Play(&AudioHub::Ruzzle, Positions);
    // The flag lasts for one Update, so Grow must be called again each frame to hold off the
    // decline.
    growFlag = false;
    prevFade = Fade;
    return true;
}

// Time is summed over the calls until it passes 0.12 seconds: at 0.05 per frame, the first two
// calls only hold off the decline and the third jumps to full growth. Only that call returns true.
bool TreeObjectInstance::Grow() {
    if (Growth >= MaxGrowth) return false;
    growPower += Time::deltaTime;
    if (growPower <= 0.12f) {
        growFlag = true;
        degrowTimer = DegrowDelay;
        return false;
    }
    Growth = MaxGrowth;
    TellSegment();
    AudioHub::Play(&AudioHub::TreeMaxGrows, Positions);
    return true;
}

bool TreeObjectInstance::CutDown(const Vector3& direction) {
    // A second cut is refused, since it would overwrite the starting pose that Fall interpolates
    // from.
    if (cutDown) return false;
    cutDown = true;
    cutTimer = 0;
    targetRot = engine::Quat::FromToRotation(engine::Vec::Up, direction);
    orgRot = Rotation;
    orgScale = Scale;
    orgPos = Positions;
    toPos = Positions + 3.5f * direction;
    cutDuration = Random::Range(0.21f, 0.42f);
    TellSegment();
    return true;
}

void TreeObjectInstance::GrowTo(float growth) {
    const float g = Clamp(growth, 0.0f, MaxGrowth);
    Growth = targetGrowth = g;
    // Sets the size at once, without the easing that Live applies.
    Scale = Vector3(g);
    UpdateTransform();
}

void TreeObjectInstance::Destroy() {
    if (destroyed) return;
    // Set before anything is told, so a callback that calls Destroy again returns at once.
    destroyed = true;
    if (Segment) Segment->RemoveTree(this);
    if (StemCollsionRefPtr) {
        UnregisterKey(StemCollsionRefPtr);
        NatureLib::RemoveCollision(StemCollsionRefPtr);
        StemCollsionRefPtr = 0;
    }
    // Moved out first, so that no callback can alter the list while it is being walked.
    auto told = std::move(birds);
    birds.clear();
    for (auto& bird : told)
        if (ITreeBird* b = bird.Get()) b->TreeDestroyed(*this);
    std::fill(usedPlacements.begin(), usedPlacements.end(), nullptr);
    NatureObjectInstance::Destroy();
    // Told last, because the owner takes the tree off its books here; after the controller's
    // OnDestroy there is no owner to tell.
    if (owner) owner->TreeDestroyed(*this);
}

// The bird is listed even when no perch is free and null is returned, so it still hears of the
// tree's end. The result points into the model's own list.
const BirdPlacement* TreeObjectInstance::SubscribeBirdInterest(ITreeBird* flyer) {
    if (destroyed) return nullptr;
    std::erase_if(birds, [](const engine::Ref<ITreeBird>& b) { return !b; });  // birds gone without a word
    birds.emplace_back(flyer);
    const int n = static_cast<int>(usedPlacements.size());
    const int start = Random::Range(0, n);
    for (int i = 0; i < n; ++i) {
        // The search wraps around from a random start: with 4 perches and start 3 it tries 3, 0,
        // 1, 2. A slot whose bird is gone counts as free.
        const int index = (start + i) % n;
        if (usedPlacements[static_cast<size_t>(index)]) continue;
        usedPlacements[static_cast<size_t>(index)] = flyer;
        return &MasterObject->BirdPlacements[static_cast<size_t>(index)];
    }
    return nullptr;
}

void TreeObjectInstance::UnsubscribeBirdInterest(ITreeBird* flyer) {
    if (destroyed) return;
    const auto isFlyer = [flyer](const engine::Ref<ITreeBird>& r) { return r.Get() == flyer; };
    if (auto it = std::find_if(usedPlacements.begin(), usedPlacements.end(), isFlyer); it != usedPlacements.end())
        *it = nullptr;
    // Removes one entry, so a bird that subscribed twice must unsubscribe twice.
    if (auto it = std::find_if(birds.begin(), birds.end(), isFlyer); it != birds.end()) birds.erase(it);
}

// Counts living interested birds, with or without a perch. A model without perches gives 0 < 0,
// which is false.
bool TreeObjectInstance::HasAvailableBirdPlacements() const {
    const auto living = std::count_if(birds.begin(), birds.end(), [](const engine::Ref<ITreeBird>& b) { return b; });
    return static_cast<size_t>(living) < usedPlacements.size();
}

// Takes a local point to the world. Unrotated, with Scale 0.5 and Positions (10, 2, 10), the point
// (0, 4, 0) becomes (10, 4, 10).
Vector3 TreeObjectInstance::InverseTransformPoint(const Vector3& localPoint) const {
    return Positions + Scale * (Rotation * localPoint);
}

Quaternion TreeObjectInstance::InverseTransformRotation(const Quaternion& rotation) const { return Rotation * rotation; }

// Height above Positions.y, not above zero.
float TreeObjectInstance::GetBirdPlacementAltitude(const Vector3& localPoint) const {
    return Scale.y * (Rotation * localPoint).y;
}

}  // namespace florimo
