/*
 * Takes one ground plant through its life: it pops up, follows the ground and the water level, and
 * shrinks away before Destroy unlinks it. Each animation is a tween whose callback holds a
 * shared_ptr to the plant, so a shared_ptr must own the plant before Spawn or Die is called, and
 * the plant lives at least as long as the callback. The `dieing` and `destroyed` flags tell late
 * callbacks that the plant has moved on.
 */
#include "src/vegetation/SubFoilageInstance.h"

#include "engine/core/Random.h"
#include "src/foundation/SimplyTween.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using engine::Vector3;

namespace {
constexpr float PopSeconds = 0.2f;
constexpr float ShrinkSeconds = 0.2f;
constexpr float SlowDieWaitMax = 2;

// Runs the tween on the tween service; without one the tween jumps to its end.
void Tween(SimplyTween::TweenUpdate update, float duration) {
    // Without the service the update runs inside this call, so a plant may already be destroyed
    // when Tween returns.
    if (SimplyTween* tween = SimplyTween::Instance())
        tween->StartTween(std::move(update), duration);
    else
        update(1);
}
}  // namespace

// `orgScale` keeps only scale.x, so the animations treat the scale as uniform.
SubFoilageInstance::SubFoilageInstance(std::shared_ptr<const SubFoilageObject> object, const SubFoilageHabitat* habitat,
                                       const Vector3& position, const Vector3& scale, float radius,
                                       const engine::Quaternion& rotation, NlHandle handle)
    : NatureObjectInstance(position, scale, rotation, handle, radius),
      MasterObject(std::move(object)),
      OriginHabitat(habitat),
      orgRot(rotation),
      orgScale(scale.x) {
    sfc = SubFoilageController::Instance();
    nc = NatureController::Instance();
    RefreshCullingBounds();
}

void SubFoilageInstance::UpdateTransform() {
    NatureObjectInstance::UpdateTransform();
    RefreshCullingBounds();
}

void SubFoilageInstance::RefreshCullingBounds() {
    // The mesh's box at its full size, moved with the plant, so a popping plant is tested as it will be.
    if (!MasterObject || !MasterObject->SharedMesh) return;
    const engine::Bounds& local = MasterObject->SharedMesh->GetBounds();
    const Vector3 centre(MeshCombineInstance.transform * engine::Vector4(local.center, 1));
    CullingBounds = engine::Bounds(centre, local.Size());
}

void SubFoilageInstance::RenderNow() {
    if (Segment) Segment->RenderSubFoilage(this);
}

void SubFoilageInstance::Spawn() {
    Scale = Vector3(0.1f);
    UpdateTransform();
    auto self = shared_from_this();
    Tween(
        [self](float progress) {
            // A pop-up still running when the plant dies must not overwrite the scale that Shrink
            // is setting.
            if (self->destroyed || self->dieing) return true;
            if (progress < 1) {
                self->Scale = Vector3(self->orgScale * progress);
                self->UpdateTransform();
                self->RenderNow();
            } else {
                // The last frame of the pop-up may have stopped short of the full size.
                self->Scale = Vector3(self->orgScale);
                self->UpdateTransform();
                if (self->Segment) self->Segment->FrezzSubFoilage(self.get());
            }
            return true;
        },
        PopSeconds);
}

void SubFoilageInstance::PutOnGround() {
    const float x = Positions.x, z = Positions.z;
    if (MasterObject->RotateWithGround) {
        Positions.y = NatureLib::GetDepthAndNormal(x, z, normal);
        // Built from `orgRot` each time, so tilts do not add up over repeated calls: the plant's
        // own turn applies first, then the lean towards the normal.
        Rotation = engine::Quat::FromToRotation(engine::Vec::Up, normal) * orgRot;
    } else {
        Positions.y = NatureLib::GetDepth(x, z);
    }
    UpdateTransform();
}

void SubFoilageInstance::UpdateDepth() {
    if (destroyed || !MasterObject) return;
    const float waterLevel = nc ? nc->WaterLevel : 0;
    const SubFoilageObject& o = *MasterObject;
    if (o.WaterFoilage) {
        if (o.BottomFoilage) {
            PutOnGround();
        } else if (Positions.y != waterLevel) {
            // A floating plant lies on the water surface and never moves.
            Positions.y = waterLevel;
            UpdateTransform();
        }
        // The ground is read again because a floating plant's own height is the water surface.
        // With water at 0 and WaterDepth (0.5, 2), ground at -1 keeps the plant, while -0.3 or
        // -2.4 kills it.
        const float y = NatureLib::GetDepth(Positions.x, Positions.z);
        if (y > waterLevel - o.WaterDepth.x || y < waterLevel - o.WaterDepth.y) Die(true);
    } else {
        PutOnGround();
        if (Positions.y < waterLevel) Die(false);
    }
}

void SubFoilageInstance::Die(bool fast) {
    // The first call decides the pace: a fast call during a slow wait returns here and does not
    // shorten it.
    if (dieing || destroyed) return;
    dieing = true;
    if (fast) {
        unfrezzFlag = true;
        Shrink();
        return;
    }
    auto self = shared_from_this();
    Tween(
        [self](float progress) {
            if (progress >= 1 && !self->destroyed) {
                self->unfrezzFlag = true;
                self->Shrink();
            }
            return true;
        },
        engine::Random::Range(0.0f, SlowDieWaitMax));
}

void SubFoilageInstance::Shrink() {
    auto self = shared_from_this();
    Tween(
        [self](float progress) {
            if (self->destroyed) return true;
            // Unfreezes once, on the first tick past 0, so the segment has let go of the plant
            // before a smaller size is drawn. At progress 0.25 an `orgScale` of 2 is drawn at 1.5.
            if (progress > 0 && self->unfrezzFlag) {
                if (self->Segment) self->Segment->UnfrezzSubFoilage(self.get());
                self->unfrezzFlag = false;
            }
            if (progress < 1) {
                self->Scale = Vector3((1 - progress) * self->orgScale);
                self->UpdateTransform();
                self->RenderNow();
            } else {
                self->Destroy();
            }
            return true;
        },
        ShrinkSeconds);
}

void SubFoilageInstance::Destroy() {
    if (destroyed) return;
    // Set before the calls below, so that one leading back here returns at once.
    destroyed = true;
    const auto keep = weak_from_this().lock();  // the controller may hold the last owner
    if (Segment) Segment->RemoveSubFoilage(this);
    NatureObjectInstance::Destroy();
    // Comes last because it drops the controller's owning pointer; `keep` holds the plant until
    // the function ends.
    if (sfc) sfc->InstanceDestroyed(*this);
}

}  // namespace florimo
