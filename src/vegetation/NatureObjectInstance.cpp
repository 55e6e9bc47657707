/*
 * Keeps the combine entry of a placed object in step with its pose: the matrix is built on
 * construction and again on each UpdateTransform.
 */
#include "src/vegetation/NatureObjectInstance.h"

namespace florimo {

NatureObjectInstance::NatureObjectInstance(const engine::Vector3& positions, const engine::Vector3& scale,
                                           const engine::Quaternion& rotation, NlHandle handle, float radius)
    : CollisionRefObject(handle, radius, engine::Vector2(positions.x, positions.z)),
      Positions(positions),
      Rotation(rotation),
      Scale(scale) {
    // Virtual calls in a constructor never reach a derived override, so the class is named
    // outright.
    NatureObjectInstance::UpdateTransform();
}

void NatureObjectInstance::UpdateTransform() {
    MeshCombineInstance.transform =
        glm::translate(engine::Matrix4x4(1), Positions) * glm::mat4_cast(Rotation) * glm::scale(engine::Matrix4x4(1), Scale);
}

void NatureObjectInstance::Destroy() {
    MeshCombineInstance.mesh = nullptr;
    CollisionRefObject::Destroy();
}

}  // namespace florimo
