/*
 * Records what the renderer is asked to draw instead of drawing it, and answers lookups on those
 * records. BeginFrame empties the building record, the camera, draw and line calls append to it,
 * and EndFrame swaps it into last, which the queries read; calls made outside a frame append to
 * last directly. Order matters: a draw or line batch counts towards the camera begun most recently
 * in the same record, and shadows must be rendered before the camera that reports their caster
 * count.
 */
#include "engine/render/null/NullBackend.h"

#include "engine/core/Time.h"

namespace engine {

// Only the property block was copied at draw time. Material, global and default values are looked
// up now, so a later change to them shows here, and the material must still exist.
const ShaderValue* DrawRecord::Find(std::string_view property) const {
    const int id = PropertyToID(property);
    if (const ShaderValue* v = properties.Find(id)) return v;
    if (material) {
        if (const ShaderValue* v = material->Properties().Find(id)) return v;
    }
    if (const ShaderValue* v = Shader::Globals().Find(id)) return v;
    if (material && material->GetShader()) return material->GetShader()->Defaults().Find(id);
    return nullptr;
}

float DrawRecord::GetFloat(std::string_view property) const {
    const ShaderValue* v = Find(property);
    // A value of another type reads as 0, just like a missing one; nothing is converted.
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

Vector4 DrawRecord::GetVector(std::string_view property) const {
    const ShaderValue* v = Find(property);
    return v && std::holds_alternative<Vector4>(*v) ? std::get<Vector4>(*v) : Vector4(0);
}

// The pointers lead into last.draws, so they are good only until the next EndFrame or a draw
// recorded outside a frame.
std::vector<const DrawRecord*> NullBackend::DrawsBy(const Camera* camera) const {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& d : last.draws)
        if (d.camera == camera) out.push_back(&d);
    return out;
}

std::vector<const DrawRecord*> NullBackend::DrawsWith(const Material* material) const {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& d : last.draws)
        if (d.material == material) out.push_back(&d);
    return out;
}

void NullBackend::BeginFrame(int w, int h) {
    building.frame = Time::frameCount;
    building.screenWidth = w;
    building.screenHeight = h;
    // After the swap in EndFrame this record still holds an older frame, so its lists must be
    // emptied before anything is appended.
    building.cameras.clear();
    building.draws.clear();
    building.lines.clear();
    building.shadowMaps = 0;
    inFrame = true;
}

void NullBackend::RenderShadows(const ShadowData&, std::span<const DrawCommand* const> casters) {
    FrameRecord& f = inFrame ? building : last;
    ++f.shadowMaps;
    shadowCasters = static_cast<int>(casters.size());
}

void NullBackend::BeginCamera(const CameraPass& pass) {
    // A pass outside a frame (Camera::Render) is recorded into the last frame.
    FrameRecord& f = inFrame ? building : last;
    CameraRecord c;
    c.camera = pass.camera;
    c.target = pass.target;
    c.viewport = pass.viewport;
    c.shadows = pass.shadow.enabled;
    c.shadowCasters = pass.shadow.enabled ? shadowCasters : 0;
    // The camera's draws are the range from firstDraw up to firstDraw + drawCount: with 3 draws
    // stored already and 2 to come, indices 3 and 4.
    c.firstDraw = static_cast<int>(f.draws.size());
    f.cameras.push_back(c);
}

void NullBackend::Draw(const DrawCommand& d) {
    FrameRecord& f = inFrame ? building : last;
    DrawRecord r;
    r.mesh = d.mesh;
    // The name is stored as a string of its own, so it stays readable without going through the
    // mesh pointer.
    r.meshName = d.mesh ? d.mesh->name : "";
    r.subMesh = d.subMesh;
    r.material = d.material;
    r.materialName = d.material ? d.material->name : "";
    r.matrix = d.matrix;
    r.layer = d.layer;
    r.camera = f.cameras.empty() ? nullptr : f.cameras.back().camera;
    r.onlyCamera = d.onlyCamera;
    r.renderer = d.renderer;
    if (d.properties) r.properties = *d.properties;
    r.queue = d.queue;
    r.receiveShadows = d.receiveShadows;
    r.bones.assign(d.bones.begin(), d.bones.end());
    f.draws.push_back(std::move(r));
    if (!f.cameras.empty()) ++f.cameras.back().drawCount;
}

void NullBackend::DrawLines(std::span<const LineVertex> vertices, bool) {
    FrameRecord& f = inFrame ? building : last;
    f.lines.insert(f.lines.end(), vertices.begin(), vertices.end());
    // Two vertices make a line, so 6 vertices add 3.
    if (!f.cameras.empty()) f.cameras.back().lineCount += static_cast<int>(vertices.size() / 2);
}

void NullBackend::EndCamera() {}

void NullBackend::EndFrame() {
    std::swap(last, building);
    inFrame = false;
    ++framesDrawn;
}

bool NullBackend::ReadPixels(const RenderTexture*, const RectInt&, std::vector<Color32>&) { return false; }
void NullBackend::Blit(const std::shared_ptr<Texture>&, RenderTexture*, const Material&) {}
bool NullBackend::CreateRenderTexture(RenderTexture&) { return false; }

}  // namespace engine
