/*
 * Collects mesh draws and debug lines in one process-wide queue and passes blits straight to the
 * render backend. Mesh draws belong to the frame they were queued in: the first Add or Draws call
 * of a new frame empties the queue, and its slots are then refilled from the front. Properties are
 * copied into a pool of their own and found again through the index stored in the draw. Lines live
 * apart from this and go by their end time.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Time.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shaders.h"

namespace engine {

// --- DrawQueue ---

DrawQueue& DrawQueue::Instance() {
    static DrawQueue queue;
    return queue;
}

void DrawQueue::Refresh() {
    // Resets once per frame number, so Add and Draws can both call it freely.
    if (frame == Time::frameCount) return;
    frame = Time::frameCount;
    // Release the meshes and materials of the old frame but keep the slots.
    for (size_t i = 0; i < drawCount; ++i) {
        draws[i].mesh.reset();
        draws[i].material.reset();
    }
    drawCount = 0;
    propertyCount = 0;
}

void DrawQueue::Clear() {
    // A different frame number makes Refresh do its reset even when the queue was already used
    // this frame.
    frame = Time::frameCount - 1;
    Refresh();
    lines.clear();
}

void DrawQueue::Add(QueuedDraw draw, const ShaderProperties* props) {
    Refresh();
    if (props && !props->Empty()) {
        if (propertyCount == properties.size()) properties.emplace_back();
        properties[propertyCount] = *props;  // copy-assignment reuses the slot's storage
        draw.propertiesIndex = static_cast<int>(propertyCount++);
    } else {
        draw.propertiesIndex = -1;
    }
    if (drawCount == draws.size())
        draws.push_back(std::move(draw));
    else
        draws[drawCount] = std::move(draw);
    ++drawCount;
}

std::span<const QueuedDraw> DrawQueue::Draws() {
    Refresh();
    // Covers the live slots only. A later Add may reallocate the storage, so finish with the span
    // before queueing more.
    return {draws.data(), drawCount};
}

const ShaderProperties* DrawQueue::Properties(int index) const {
    // The -1 of a draw without properties ends up as null here, as does an index past the live
    // count.
    return index >= 0 && static_cast<size_t>(index) < propertyCount ? &properties[static_cast<size_t>(index)] : nullptr;
}

void DrawQueue::AddLine(const QueuedLine& line) {
    // Without a render system nothing expires lines; keep the list from growing in that case.
    if (lineFrame != Time::frameCount) {
        lineFrame = Time::frameCount;
        std::erase_if(lines, [](const QueuedLine& l) { return l.frame < Time::frameCount && l.until < Time::time; });
    }
    lines.push_back(line);
}

const std::vector<QueuedLine>& DrawQueue::Lines() { return lines; }

void DrawQueue::ExpireLines() {
    // The end time itself counts as expired, so a line of duration 0 goes at the first call after
    // it was added, even within the same frame.
    std::erase_if(lines, [](const QueuedLine& l) { return l.until <= Time::time; });
}

// --- Graphics ---

namespace Graphics {

void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<const Material> material,
              int layer, const Camera* camera, const MaterialPropertyBlock* properties, int subMeshIndex,
              bool castShadows, bool receiveShadows) {
    if (!mesh || !material) return;
    QueuedDraw d;
    d.mesh = std::move(mesh);
    d.material = std::move(material);
    d.matrix = matrix;
    d.layer = layer;
    d.camera = camera;
    d.subMesh = subMeshIndex;
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    DrawQueue::Instance().Add(std::move(d), properties ? &properties->Properties() : nullptr);
}

void DrawMesh(std::shared_ptr<const Mesh> mesh, const Vector3& position, const Quaternion& rotation,
              std::shared_ptr<const Material> material, int layer, const Camera* camera,
              const MaterialPropertyBlock* properties, int subMeshIndex) {
    // Rotates about the mesh origin first, then moves; the scale stays 1.
    const Matrix4x4 m = glm::translate(Matrix4x4(1), position) * glm::mat4_cast(rotation);
    DrawMesh(std::move(mesh), m, std::move(material), layer, camera, properties, subMeshIndex);
}

void Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material* material) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return;
    // Built on first use and kept for later calls, so `material` can point to it.
    static std::shared_ptr<Material> copy;
    if (!material) {
        if (!copy) copy = std::make_shared<Material>(Shaders::Builtin("Internal/Blit"), "Blit");
        material = copy.get();
    }
    rs->Backend().Blit(source, dest, *material);
}

}  // namespace Graphics

// --- Debug ---

namespace Debug {

void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    // A line added at time 10 with duration 2 ends at 12; a negative duration counts as 0.
    DrawQueue::Instance().AddLine({start, end, color, Time::time + std::max(0.0f, duration), Time::frameCount, depthTest});
}

void DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration, bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

}  // namespace Debug

}  // namespace engine
