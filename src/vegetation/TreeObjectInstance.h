#pragma once
// One planted tree: a plain object (no scene object) owned by the tree controller. It holds a crown and
// a stem collision record, belongs to one segment, and animates its own growth, decline and felling.
//
// Life: planted at a quarter of full size -> grown by the player (jumps to MaxGrowth, the scale follows)
// or declining after the grace time -> dead at DeathLimit. Felling: CutDown -> falls for 80 % of
// cutDuration -> gone. Update returns false once the tree is gone; its segment then has the tree
// controller remove it.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "src/vegetation/NatureObject.h"
#include "src/vegetation/NatureObjectInstance.h"

namespace florimo {

class TreeObjectInstance;
struct TreeBrush;

// A bird that perches on trees; told when its tree goes away. Implemented by an engine Object (the
// bird's component): trees hold their birds by checked reference, so a bird destroyed without
// unsubscribing simply drops out and frees its placement.
class ITreeBird {
public:
    virtual ~ITreeBird() = default;
    virtual void TreeDestroyed(TreeObjectInstance& tree) = 0;
};

class TreeObjectInstance final : public NatureObjectInstance {
public:
    // Registers both handles for this tree and starts it at 0.001 scale with a slightly wobbled rotation.
    TreeObjectInstance(std::shared_ptr<const NatureObject> model, const engine::Vector3& position,
                       const engine::Quaternion& rotation, NlHandle crownHandle, NlHandle stemHandle);

    // --- Settings and state (fields of the tree) ---
    std::shared_ptr<const NatureObject> MasterObject;
    float Growth = 0.25f;  // target size factor
    float DeathLimit = 0.13f;
    float DegrowStrength = 1;
    float DegrowLimit = 0.65f;
    float DegrowDelay = 0.72f;
    float MaxGrowth = 1;
    const TreeBrush* OriginTreeBrush = nullptr;  // not owned
    int Density = 0;  // trees within the controller's TreeDensityRadius
    float Fade = 1;   // drawing opacity, managed by the segment
    engine::Vector3 Offset{0};
    engine::Vector3 OrgRot{0};  // Euler angles of the planting rotation
    NlHandle StemCollsionRefPtr = 0;

    // --- Frame ---
    // False when the tree is gone (felled or dead).
    bool Update() override;
    // Called every frame the player grows the tree; true when this call brought it to full size.
    bool Grow();
    // Fells the tree away along the horizontal direction; false when already being felled.
    bool CutDown(const engine::Vector3& direction);
    // Sets Growth, the target and the scale at once, clamped to [0, MaxGrowth].
    void GrowTo(float growth);
    void UpdateTransform() override;
    // Leaves its segment, ends both collision records, tells its birds, clears the combine mesh.
    void Destroy() override;

    // --- Birds ---
    // A free placement, taken for the bird; null when all are taken or the tree is destroyed (the bird
    // still counts as interested then).
    const BirdPlacement* SubscribeBirdInterest(ITreeBird* flyer);
    void UnsubscribeBirdInterest(ITreeBird* flyer);
    [[nodiscard]] bool HasAvailableBirdPlacements() const;
    [[nodiscard]] engine::Vector3 InverseTransformPoint(const engine::Vector3& localPoint) const;
    [[nodiscard]] engine::Quaternion InverseTransformRotation(const engine::Quaternion& rotation) const;
    [[nodiscard]] float GetBirdPlacementAltitude(const engine::Vector3& localPoint) const;

    // --- Reading ---
    [[nodiscard]] bool Destroyed() const { return destroyed; }
    [[nodiscard]] bool IsCutDown() const { return cutDown; }
    // Seconds the fall lasts, drawn at CutDown.
    [[nodiscard]] float CutDuration() const { return cutDuration; }
    [[nodiscard]] float GrowPower() const { return growPower; }
    [[nodiscard]] float DegrowTimer() const { return degrowTimer; }
    [[nodiscard]] float WaterLevel() const { return waterLevel; }
    // The planting point (x, z are kept; y follows the ground until felling starts).
    [[nodiscard]] const engine::Vector3& OrgPos() const { return orgPos; }
    [[nodiscard]] const std::vector<engine::Ref<ITreeBird>>& Birds() const { return birds; }
    [[nodiscard]] const std::vector<engine::Ref<ITreeBird>>& UsedPlacements() const { return usedPlacements; }

    // Called by the owner when the tree leaves it: it is told once the tree is destroyed.
    void SetOwner(class TreeController* controller);

private:
    void Fall();
    bool Live();
    void TellSegment();

    bool growFlag = false;
    float degrowTimer = 0;
    float targetGrowth = 0.25f;
    float waterLevel = 0;
    std::vector<engine::Ref<ITreeBird>> birds;
    bool destroyed = false;
    float growPower = 0;
    bool cutDown = false;
    float cutTimer = 0;
    engine::Quaternion targetRot{1, 0, 0, 0};
    engine::Quaternion orgRot{1, 0, 0, 0};
    engine::Vector3 orgScale{1};
    float cutDuration = 0.3f;
    engine::Vector3 orgPos{0};
    engine::Vector3 toPos{0};
    float prevFade = 0;
    std::vector<engine::Ref<ITreeBird>> usedPlacements;
    engine::Ref<TreeController> owner;
};

}  // namespace florimo
