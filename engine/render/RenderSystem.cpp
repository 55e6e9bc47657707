/*
 * Turns the active scene's enabled renderers and the queued draws into draw commands, culls and
 * sorts them, and passes them to the backend one camera at a time. A frame first fills one shadow
 * map, then runs the camera passes, whose perspective ones read that map, then the overlays. The
 * command and pointer lists are members that each camera refills, so a pass must be finished
 * before the next one starts. The pointer lists refer into the command lists and are built only
 * once those have stopped growing. Bounds and poses are kept between BeginDrawing and EndDrawing,
 * so the scene must not change in that span.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {
// Does not own the system: the constructor sets it and the destructor clears it.
RenderSystem* theRenderSystem = nullptr;

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
// Layer 5 tests bit 0x20; a layer outside 0..31 is in no mask.
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// Rounds the edges, not the sizes, so that neighbouring viewports meet without a gap or overlap. A
// 101 pixel screen split at 50.5 gives 0..51 and 51..101, widths 51 and 50; rounding the widths
// themselves would give 51 twice.
RectInt ViewportOf(const Camera& camera) {
    const Rect r = camera.PixelRect();
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// The hook captures this, so the system must not outlive its registration; the destructor takes
// the hook out again. Clearing the queue drops draws that were queued before there was a system to
// draw them.
RenderSystem::RenderSystem(Runtime& rt, std::unique_ptr<RenderBackend> b) : runtime(rt), backend(std::move(b)) {
    assert(!theRenderSystem && "only one RenderSystem at a time");
    assert(backend && "a RenderSystem needs a backend");
    theRenderSystem = this;
    DrawQueue::Instance().Clear();
    Shaders::RegisterBuiltins();
    renderHook = runtime.AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
    // The runtime may already be gone or replaced. Comparing addresses does not read the object,
    // and RemoveHook is called only when it is still the current one.
    if (Runtime::Exists() && &Runtime::Current() == &runtime) runtime.RemoveHook(renderHook);
    DrawQueue::Instance().Clear();
    theRenderSystem = nullptr;
}

RenderSystem* RenderSystem::Current() { return theRenderSystem; }

bool RenderSystem::InActiveScene(const Component& c) const {
    return &c.gameObject().scene() == &runtime.ActiveScene();
}

void RenderSystem::RenderFrame() {
    // The counts cover one frame. A RenderCamera call made between frames adds to those of the
    // last frame.
    stats = {};
    DrawableRenderer::BeginDrawing();
    backend->BeginFrame(Screen::width, Screen::height);
    Camera* mainCamera = Camera::main();
    bool linesDrawn = false;
    // Held for the whole frame, so that the shadow pass picks its view from the same list the loop
    // below draws.
    cameras = Camera::allCameras();
    // Has to come before the first DrawCamera, which copies frameShadow into its pass.
    RenderFrameShadows(mainCamera);
    for (Camera* camera : cameras) {
        if (!InActiveScene(*camera)) continue;
        // Debug lines go to the main camera, or to the first screen camera when there is none.
        const bool lines = mainCamera ? camera == mainCamera : (!linesDrawn && !camera->targetTexture);
        linesDrawn |= lines;
        DrawCamera(*camera, lines);
    }
    // Overlays run in the order they were added, on top of the cameras' picture and before
    // EndFrame shows it. Without any, the backend is spared the loss of its cached state.
    if (!overlays.empty()) {
        backend->BeginOverlay();
        for (size_t i = 0; i < overlays.size(); ++i) overlays[i].second();
        backend->EndOverlay();
    }
    backend->EndFrame();
    DrawableRenderer::EndDrawing();
    DrawQueue::Instance().ExpireLines();
    RenderTexture::ReleaseUnusedTemporaries(Time::frameCount);
}

// One shadow map a frame, for the main view (or the first perspective camera when there is no main
// camera); every perspective camera of the frame reads it.
void RenderSystem::RenderFrameShadows(Camera* mainCamera) {
    // Starts out disabled, so each early return below leaves the frame's cameras without shadows.
    frameShadow = {};
    Camera* view = mainCamera && InActiveScene(*mainCamera) && !mainCamera->orthographic ? mainCamera : nullptr;
    if (!view)
        for (Camera* c : cameras)
            if (InActiveScene(*c) && !c->orthographic) {
                view = c;
                break;
            }
    const Light* sun = RenderSettings::MainLight();
    if (!view || !sun || !InActiveScene(*sun) || sun->shadows == LightShadows::None ||
        QualitySettings::Current().shadows == ShadowQuality::Disable)
        return;
    if (!PrepareShadows(*view, *sun, frameShadow)) {
        // PrepareShadows sets enabled before it looks for casters, so a failure can leave it true.
        // Without this reset the cameras would read a map that was not drawn this frame.
        frameShadow = {};
        return;
    }
    backend->RenderShadows(frameShadow, casters);
    ++stats.shadowMaps;
}

// Makes no shadow map of its own: a perspective camera gets the frameShadow left by the last
// RenderFrame. Debug lines are left out.
void RenderSystem::RenderCamera(Camera& camera) {
    DrawableRenderer::BeginDrawing();
    DrawCamera(camera, false);
    DrawableRenderer::EndDrawing();
}

// A non-empty bones span tells the backend that the mesh is in its bind pose and must be moved by
// these matrices. The span is cleared first, so a renderer that is not skinned on the GPU hands
// back none. It refers to the renderer's own storage and must not be kept beyond the pass.
const Mesh* RenderSystem::MeshOf(DrawableRenderer& r, std::span<const Matrix4x4>& bones) {
    bones = {};
    const Mesh* mesh = nullptr;
    const int maxBones = backend->MaxGpuBones();
    if (maxBones > 0 && r.GpuSkin(maxBones, mesh, bones)) return mesh;
    return r.MeshForDrawing();
}

// Returns the id stored with the callback. Ids count up and are not handed out again after a
// removal, so an old id cannot remove a newer overlay.
int RenderSystem::AddOverlay(std::function<void()> draw) {
    overlays.emplace_back(nextOverlayId, std::move(draw));
    return nextOverlayId++;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays, [id](const auto& o) { return o.first == id; });
}

void RenderSystem::Collect(const Camera& camera, const FrustumPlanes& planes, const Vector3& eye,
                           const Vector3& forward) {
    commands.clear();
    const uint32_t mask = camera.cullingMask;
    // Depth along the view direction, not straight-line distance: with the eye at the origin
    // looking along +z, a centre at (3, 0, 10) has depth 10. This needs forward to be of unit
    // length.
    auto depthOf = [&](const Bounds& b) { return glm::dot(b.center - eye, forward); };

    for (DrawableRenderer* r : DrawableRenderer::All()) {
        const int layer = r->gameObject().Layer();
        if (!InMask(mask, layer) || !InActiveScene(*r)) continue;
        const auto& materials = r->SharedMaterials();
        if (materials.empty()) continue;
        const Bounds& bounds = r->FrameBounds();
        if (!GeometryUtility::TestPlanesAABB(planes, bounds)) {
            // Counted per camera: a renderer outside the view of two cameras adds 2.
            ++stats.culled;
            continue;
        }
        std::span<const Matrix4x4> bones;
        // Asked for only after the mask, scene and frustum tests, because it may deform the whole
        // mesh on the CPU.
        const Mesh* mesh = MeshOf(*r, bones);
        if (!mesh || mesh->VertexCount() == 0) continue;
        const MaterialPropertyBlock& block = r->GetPropertyBlock();
        const ShaderProperties* props = block.IsEmpty() ? nullptr : &block.Properties();
        const Matrix4x4 matrix = r->DrawMatrix();
        // The smaller count decides: 3 materials on 2 sub-meshes give 2 draws, 1 material on 2
        // sub-meshes gives 1.
        const int n = std::min(static_cast<int>(materials.size()), mesh->SubMeshCount());
        for (int i = 0; i < n; ++i) {
            const Material* m = materials[static_cast<size_t>(i)].get();
            if (!m || !m->GetShader()) continue;
            DrawCommand c;
            c.mesh = mesh;
            c.subMesh = i;
            c.material = m;
            c.matrix = matrix;
            c.properties = props;
            c.layer = layer;
            c.renderer = r;
            c.castShadows = r->castShadows;
            c.receiveShadows = r->receiveShadows;
            c.queue = m->GetRenderQueue();
            // Sub-meshes share the depth of the whole renderer, so transparent ones in the same
            // queue tie and the stable sort keeps their sub-mesh order.
            c.distance = depthOf(bounds);
            c.worldBounds = bounds;
            c.bones = bones;
            commands.push_back(c);
        }
    }

    DrawQueue& queue = DrawQueue::Instance();
    for (const QueuedDraw& q : queue.Draws()) {
        // A queued draw without a camera goes to each camera whose mask has its layer.
        if ((q.camera && q.camera != &camera) || !InMask(mask, q.layer)) continue;
        if (!q.material->GetShader() || q.mesh->VertexCount() == 0) continue;
        const Bounds bounds = q.mesh->GetBounds().Transformed(q.matrix);
        if (!GeometryUtility::TestPlanesAABB(planes, bounds)) {
            ++stats.culled;
            continue;
        }
        DrawCommand c;
        // Borrowed pointers: the queue's entry must stay in place until the backend has drawn the
        // command.
        c.mesh = q.mesh.get();
        c.subMesh = q.subMesh;
        c.material = q.material.get();
        c.matrix = q.matrix;
        c.properties = queue.Properties(q.propertiesIndex);
        c.layer = q.layer;
        c.onlyCamera = q.camera;
        c.castShadows = q.castShadows;
        c.receiveShadows = q.receiveShadows;
        c.queue = q.material->GetRenderQueue();
        c.distance = depthOf(bounds);
        c.worldBounds = bounds;
        commands.push_back(c);
    }
}

// Orders by queue first. Within a transparent queue the farthest comes first, depth 9 before depth
// 4, so blending builds up from the back. Opaque draws are grouped by shader, then material, to
// save state changes, and go nearest first within a group so that near surfaces hide far ones
// early. Grouping goes by address, so the order of groups can differ between runs.
void RenderSystem::Sort() {
    order.clear();
    for (const DrawCommand& c : commands) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const DrawCommand* a, const DrawCommand* b) {
        if (a->queue != b->queue) return a->queue < b->queue;
        // Both queues are equal here, so testing one of them is enough.
        if (a->queue >= TransparentQueueStart) return a->distance > b->distance;  // transparent
        const Shader* sa = a->material->GetShader().get();
        const Shader* sb = b->material->GetShader().get();
        if (sa != sb) return std::less<const Shader*>()(sa, sb);
        if (a->material != b->material) return std::less<const Material*>()(a->material, b->material);
        return a->distance < b->distance;
    });
}

LightingData RenderSystem::GatherLights(const Camera& camera, const FrustumPlanes& planes) const {
    LightingData l;
    l.ambient = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
    l.ambient.a = 1;
    if (Light* sun = RenderSettings::MainLight()) {
        l.hasMainLight = true;
        // The light shines along its forward axis; the field wants the direction towards the
        // light.
        l.mainLightDirection = -(sun->transform().Rotation() * Vec::Forward);
        l.mainLightColor = sun->color * sun->intensity;
    }
    const Vector3 eye = camera.transform().Position();
    auto& points = pointLights;
    points.clear();
    for (const Light* light : Light::allLights()) {
        if (light->type != LightType::Point || !InActiveScene(*light)) continue;
        const Vector3 p = light->transform().Position();
        // The light's reach is tested as a box of edge 2 x range around it, so a light standing
        // outside the view still counts when its reach touches it.
        if (!GeometryUtility::TestPlanesAABB(planes, Bounds(p, Vector3(light->range * 2)))) continue;
        points.emplace_back(glm::distance(p, eye), light);
    }
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The list is sorted nearest first, so the limit drops the farthest lights. A setting of 8
    // gives 4, the size of the array; a negative one gives 0.
    const int limit = std::clamp(QualitySettings::Current().pixelLightCount, 0, MaxPointLights);
    for (const auto& [d, light] : points) {
        if (l.pointLightCount >= limit) break;
        auto& out = l.pointLights[static_cast<size_t>(l.pointLightCount++)];
        out.position = light->transform().Position();
        out.range = std::max(light->range, 1e-3f);
        out.color = light->color * light->intensity;
    }
    if (RenderSettings::fog && !camera.orthographic) {
        l.fog = true;
        l.fogMode = RenderSettings::fogMode;
        l.fogColor = RenderSettings::fogColor;
        l.fogStart = RenderSettings::fogStartDistance;
        l.fogEnd = RenderSettings::fogEndDistance;
        l.fogDensity = RenderSettings::fogDensity;
    }
    return l;
}

// Fits the light's box around the view and fills casters. False means there is nothing to draw
// into a map; shadow may be partly filled by then, and the caller must discard it.
bool RenderSystem::PrepareShadows(const Camera& camera, const Light& light, ShadowData& shadow) {
    // A sphere around the camera's view up to the shadow distance, seen along the light.
    const float n = camera.nearClipPlane;
    // Keeps f - n above zero for the division that gives t.
    const float f = std::max(camera.farClipPlane, n + 1e-3f);
    const float reach = std::min(QualitySettings::Current().shadowDistance, f);
    if (reach <= n) return false;
    const Matrix4x4 inv = glm::inverse(camera.ViewProjectionMatrix());
    // How far along each near-to-far edge the shadow distance lies: near 0.3, far 1000 and
    // distance 150 give about 0.15. Depth grows linearly along an edge, so one fraction serves all
    // four.
    const float t = (reach - n) / (f - n);
    Vector3 corners[8];
    Vector3 centre(0);
    int k = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            // Depth -1 and 1 are the near and far planes of OpenGL clip space; dividing by w
            // undoes the perspective.
            Vector4 a = inv * Vector4(x, y, -1, 1), b = inv * Vector4(x, y, 1, 1);
            const Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
            corners[k++] = pa;
            corners[k++] = pa + (pb - pa) * t;
        }
    for (const Vector3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, glm::distance(c, centre));
    // A radius that wavers slightly as the camera turns would change the texel size and defeat the
    // snapping below. 41.2 and 41.3 both become 42.
    radius = std::ceil(radius);

    const int resolution = std::clamp(QualitySettings::Current().shadowResolution, 64, 8192);
    // Only the light's rotation counts; its position is left out, and the box is placed by c
    // instead.
    const Matrix4x4 lightView = glm::inverse(glm::mat4_cast(light.transform().Rotation()));
    Vector3 c = Vector3(lightView * Vector4(centre, 1));
    const float texel = 2 * radius / static_cast<float>(resolution);
    // Snap to whole texels so that the map does not shimmer as the camera moves.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = std::max(100.0f, radius);  // casters between the light and the view
    // The box is lengthened only on the side the light comes from: radius 42 gives c.z - 142 to
    // c.z + 42.
    const float zNear = c.z - radius - behind, zFar = c.z + radius;
    const Matrix4x4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, zNear, zFar);
    shadow.enabled = true;
    shadow.worldToLightClip = proj * lightView;
    shadow.resolution = resolution;
    shadow.soft = light.shadows == LightShadows::Soft && QualitySettings::Current().shadows == ShadowQuality::All;
    shadow.strength = Mathf::Clamp01(light.shadowStrength);
    shadow.bias = std::max(0.0f, light.shadowBias);
    shadow.texelWorldSize = texel;

    // Casters: opaque draws of the camera's and the light's layers inside the light's box.
    const FrustumPlanes lightPlanes = GeometryUtility::CalculateFrustumPlanes(shadow.worldToLightClip);
    const uint32_t mask = camera.cullingMask & light.cullingMask;
    casterCommands.clear();
    for (DrawableRenderer* r : DrawableRenderer::All()) {
        if (!r->castShadows || !InMask(mask, r->gameObject().Layer()) || !InActiveScene(*r)) continue;
        // Tested against the light's box, not the camera's view, so that objects out of sight can
        // still throw shadows into it.
        if (!GeometryUtility::TestPlanesAABB(lightPlanes, r->FrameBounds())) continue;
        std::span<const Matrix4x4> bones;
        const Mesh* mesh = MeshOf(*r, bones);
        if (!mesh || mesh->VertexCount() == 0) continue;
        const auto& materials = r->SharedMaterials();
        const int count = std::min(static_cast<int>(materials.size()), mesh->SubMeshCount());
        for (int i = 0; i < count; ++i) {
            const Material* m = materials[static_cast<size_t>(i)].get();
            if (!m || !m->GetShader() || m->GetRenderQueue() >= TransparentQueueStart) continue;
            // Distance and world bounds keep their defaults, as casters are not sorted.
            DrawCommand d;
            d.mesh = mesh;
            d.subMesh = i;
            d.material = m;
            d.matrix = r->DrawMatrix();
            d.properties = r->GetPropertyBlock().IsEmpty() ? nullptr : &r->GetPropertyBlock().Properties();
            d.layer = r->gameObject().Layer();
            d.renderer = r;
            d.queue = m->GetRenderQueue();
            d.bones = bones;
            casterCommands.push_back(d);
        }
    }
    DrawQueue& queue = DrawQueue::Instance();
    for (const QueuedDraw& q : queue.Draws()) {
        if (!q.castShadows || (q.camera && q.camera != &camera) || !InMask(mask, q.layer)) continue;
        if (q.material->GetRenderQueue() >= TransparentQueueStart || q.mesh->VertexCount() == 0) continue;
        if (!GeometryUtility::TestPlanesAABB(lightPlanes, q.mesh->GetBounds().Transformed(q.matrix))) continue;
        DrawCommand d;
        d.mesh = q.mesh.get();
        d.subMesh = q.subMesh;
        d.material = q.material.get();
        d.matrix = q.matrix;
        d.properties = queue.Properties(q.propertiesIndex);
        d.layer = q.layer;
        d.onlyCamera = q.camera;
        d.queue = q.material->GetRenderQueue();
        casterCommands.push_back(d);
    }
    if (casterCommands.empty()) return false;
    casters.clear();
    // Pointers are taken only now, since a growing casterCommands could move its elements.
    for (const DrawCommand& d : casterCommands) casters.push_back(&d);
    stats.shadowCasters += static_cast<int>(casters.size());
    return true;
}

void RenderSystem::DrawCamera(Camera& camera, bool withDebugLines) {
    CameraPass pass;
    pass.camera = &camera;
    pass.target = camera.targetTexture.get();
    pass.viewport = ViewportOf(camera);
    // An empty viewport is skipped before anything is gathered or counted.
    if (pass.viewport.width <= 0 || pass.viewport.height <= 0) return;
    pass.clear = camera.clearFlags;
    pass.clearColor = camera.backgroundColor;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.position = camera.transform().Position();
    pass.orthographic = camera.orthographic;
    pass.nearPlane = camera.nearClipPlane;
    pass.farPlane = camera.farClipPlane;
    pass.time = Time::time;
    ++stats.cameras;

    const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(pass.projection * pass.view);
    pass.lighting = GatherLights(camera, planes);
    Collect(camera, planes, pass.position, camera.transform().Forward());
    Sort();

    // Orthographic cameras keep the default ShadowData, which is disabled.
    if (frameShadow.enabled && !camera.orthographic) pass.shadow = frameShadow;

    backend->BeginCamera(pass);
    for (const DrawCommand* c : order) backend->Draw(*c);
    stats.draws += static_cast<int>(order.size());
    if (withDebugLines) {
        // Split by depth test because DrawLines takes one setting per call. Each line adds its two
        // ends in turn, the pairs DrawLines expects; lines without depth test come last and so lie
        // on top.
        lines.clear();
        overlayLines.clear();
        for (const QueuedLine& l : DrawQueue::Instance().Lines()) {
            auto& list = l.depthTest ? lines : overlayLines;
            list.push_back({l.start, l.color});
            list.push_back({l.end, l.color});
        }
        if (!lines.empty()) backend->DrawLines(lines, true);
        if (!overlayLines.empty()) backend->DrawLines(overlayLines, false);
    }
    backend->EndCamera();
}

}  // namespace engine
