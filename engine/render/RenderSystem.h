#pragma once
// Draws every frame: owns the backend and hooks into the runtime's Render phase.
//
// Per frame: cameras (active, enabled) in depth order; each draws the active renderers and the meshes
// queued with Graphics::DrawMesh whose layer is in its culling mask and whose bounds touch its view.
// Opaque draws (render queue < 2500) go first, by queue, grouped by shader and material, front to back
// within a group; then transparent ones by queue, back to front. The main camera also draws the debug
// lines. With shadows on (quality level and main light), the frame starts with one shadow map of the
// casters around the main camera's view, which every perspective camera of the frame then reads.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class DrawableRenderer;
class Runtime;
class Shader;

struct RenderStats {
    int cameras = 0;
    int draws = 0;         // draw commands sent to the backend (all cameras)
    int culled = 0;        // candidates left out by the view test
    int shadowCasters = 0;
    int shadowMaps = 0;  // shadow maps rendered (at most one a frame)
};

class RenderSystem {
public:
    RenderSystem(Runtime& runtime, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The live render system, or null (tests and tools may run without one).
    [[nodiscard]] static RenderSystem* Current();
    [[nodiscard]] RenderBackend& Backend() { return *backend; }
    [[nodiscard]] const RenderStats& LastFrameStats() const { return stats; }

    // Draws all cameras; the Render hook calls it once a frame.
    void RenderFrame();
    // Draws one camera now (Camera::Render).
    void RenderCamera(Camera& camera);

    // Drawing over the finished frame, after the last camera and before it is shown (the immediate-mode
    // interface draws here with its own GL calls). Called in the order added; headless runs call them too.
    int AddOverlay(std::function<void()> draw);
    void RemoveOverlay(int id);

private:
    void DrawCamera(Camera& camera, bool withDebugLines);
    void Collect(const Camera& camera, const FrustumPlanes& planes, const Vector3& eye, const Vector3& forward);
    void Sort();
    [[nodiscard]] LightingData GatherLights(const Camera& camera, const FrustumPlanes& planes) const;
    bool PrepareShadows(const Camera& camera, const Light& light, ShadowData& shadow);
    void RenderFrameShadows(Camera* mainCamera);
    [[nodiscard]] bool InActiveScene(const Component& c) const;
    // The mesh to draw for a renderer, with its bone matrices when the backend skins it on the GPU.
    const Mesh* MeshOf(DrawableRenderer& r, std::span<const Matrix4x4>& bones);

    Runtime& runtime;
    std::unique_ptr<RenderBackend> backend;
    int renderHook = 0;
    RenderStats stats;
    std::vector<DrawCommand> commands;
    std::vector<const DrawCommand*> order;
    std::vector<const DrawCommand*> casters;
    std::vector<DrawCommand> casterCommands;
    ShadowData frameShadow;  // this frame's shadow map (enabled false when there is none)
    std::vector<LineVertex> lines;
    std::vector<LineVertex> overlayLines;
    std::vector<Camera*> cameras;
    mutable std::vector<std::pair<float, const Light*>> pointLights;
    std::vector<std::pair<int, std::function<void()>>> overlays;
    int nextOverlayId = 1;
};

}  // namespace engine
