#pragma once
// Immediate drawing: meshes queued for this frame's cameras, copies between textures, and debug lines.
//
// A DrawMesh call draws once, in the frame it was made in: calls made during Update or LateUpdate are
// drawn by that frame's cameras; calls made after the frame was drawn (end-of-frame sequences) are seen
// only by Camera::Render calls in that same frame. The mesh and material are kept alive until the next
// frame; the property block's values are copied at the call, so one block may be changed and reused
// between calls. With a camera, only that camera draws it. Draws are culled by the mesh's bounds.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class RenderTexture;

namespace Graphics {
void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<const Material> material,
              int layer, const Camera* camera = nullptr, const MaterialPropertyBlock* properties = nullptr,
              int subMeshIndex = 0, bool castShadows = true, bool receiveShadows = true);
void DrawMesh(std::shared_ptr<const Mesh> mesh, const Vector3& position, const Quaternion& rotation,
              std::shared_ptr<const Material> material, int layer, const Camera* camera = nullptr,
              const MaterialPropertyBlock* properties = nullptr, int subMeshIndex = 0);

// Draws `source` over the whole of `dest` (null: the screen's frame) with the material, whose shader
// reads the source as "_MainTex" (the default material just copies). Takes effect at once.
void Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material* material = nullptr);
}  // namespace Graphics

// Lines drawn by the main camera, for debugging. A duration of 0 lasts one frame.
namespace Debug {
void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Colors::White, float duration = 0,
              bool depthTest = true);
void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Colors::White, float duration = 0,
             bool depthTest = true);
}  // namespace Debug

}  // namespace engine
