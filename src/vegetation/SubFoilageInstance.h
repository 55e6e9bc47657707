#pragma once
// One placed ground plant: pops up over 0.2 s (drawn on its own), then joins its segment's combined
// plant mesh, follows the ground when it changes, and withers (0.2 s of shrinking, after a random wait
// of up to 2 s unless fast) when its spot becomes unsuitable.
//
// Owned through shared pointers: the ground-cover controller holds one until the plant is destroyed,
// its running tweens hold one until they end, and a biosphere may keep one to find it again (it then
// reads Destroyed()). The segment lists it by plain pointer from AddSubFoilage to Destroy.
#include <memory>

#include "engine/core/Object.h"
#include "src/vegetation/NatureObjectInstance.h"
#include "src/vegetation/SubFoilageObject.h"

namespace florimo {

class NatureController;
class SubFoilageController;

class SubFoilageInstance final : public NatureObjectInstance, public std::enable_shared_from_this<SubFoilageInstance> {
public:
    // Registers the handle (a zero handle: no record). Stands at `position` until UpdateDepth.
    SubFoilageInstance(std::shared_ptr<const SubFoilageObject> object, const SubFoilageHabitat* habitat,
                       const engine::Vector3& position, const engine::Vector3& scale, float radius,
                       const engine::Quaternion& rotation, NlHandle handle);

    std::shared_ptr<const SubFoilageObject> MasterObject;
    const SubFoilageHabitat* OriginHabitat = nullptr;  // not owned; null for plants of no habitat
    engine::Vector3 normal{0};                        // ground normal, for tilting
    engine::Ref<SubFoilageController> sfc;
    bool unfrezzFlag = false;
    engine::Quaternion orgRot{1, 0, 0, 0};  // the spawn rotation
    float orgScale = 1;                     // the spawn scale
    engine::Ref<NatureController> nc;
    bool dieing = false;

    // The pop-up: from a tenth of its size to orgScale in 0.2 s, then into the combined mesh.
    void Spawn();
    // After a ground change: stand on the new ground (bottom and land plants) and wither when the spot
    // no longer suits the kind (water plants fast, land plants slowly).
    void UpdateDepth();
    // Withers away; a second call does nothing.
    void Die(bool fast);
    // Leaves the segment and the controller, clears the combine mesh and ends the collision record.
    void Destroy() override;
    void UpdateTransform() override;

    [[nodiscard]] bool Destroyed() const { return destroyed; }

private:
    void PutOnGround();
    void Shrink();
    void RefreshCullingBounds();
    void RenderNow();

    bool destroyed = false;
};

}  // namespace florimo
