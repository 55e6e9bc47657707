#pragma once
// The base of every placed tree and ground plant: where it stands, how it is turned and scaled, its
// entry for mesh combining, the segment it belongs to, and its circular collision record.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "src/world/CollisionRefObject.h"

namespace florimo {

class NatureSegment;

class NatureObjectInstance : public CollisionRefObject {
public:
    // Registers the handle (a zero handle is never registered) and builds the combine matrix.
    NatureObjectInstance(const engine::Vector3& positions, const engine::Vector3& scale,
                         const engine::Quaternion& rotation, NlHandle handle, float radius);
    ~NatureObjectInstance() override = default;

    engine::Vector3 Positions{0};
    engine::Quaternion Rotation{1, 0, 0, 0};
    engine::Vector3 Scale{1};
    // The mesh to combine (not owned: the model's mesh) and the object's transform.
    engine::CombineInstance MeshCombineInstance;
    NatureSegment* Segment = nullptr;  // not owned; null while on no segment
    bool HasFrozzen = false;           // part of its segment's combined mesh
    engine::Bounds CullingBounds;

    // The combine matrix = translate(Positions) x rotate(Rotation) x scale(Scale).
    virtual void UpdateTransform();
    // False once the object is gone and its segment must drop it.
    virtual bool Update() { return true; }
    // Clears the combine mesh and ends the collision record.
    void Destroy() override;
};

}  // namespace florimo
