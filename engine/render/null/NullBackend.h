#pragma once
// A backend that draws nothing and records every draw of the last frame, so that headless tests can
// assert what the game drew: which mesh with which material, matrix, layer and property values, by
// which camera, in which order.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

struct DrawRecord {
    const Mesh* mesh = nullptr;
    std::string meshName;
    int subMesh = 0;
    const Material* material = nullptr;
    std::string materialName;
    Matrix4x4 matrix{1};
    int layer = 0;
    const Camera* camera = nullptr;      // the camera that drew it
    const Camera* onlyCamera = nullptr;  // the camera the DrawMesh call named, or null
    const Renderer* renderer = nullptr;  // null for Graphics::DrawMesh
    ShaderProperties properties;         // a copy of the draw's property block (empty without one)
    int queue = 0;
    bool receiveShadows = true;
    std::vector<Matrix4x4> bones;  // a copy of the bone matrices of a draw skinned on the GPU

    // The value a draw sees for a property: block, then material, then global, then shader default.
    [[nodiscard]] const ShaderValue* Find(std::string_view property) const;
    [[nodiscard]] float GetFloat(std::string_view property) const;
    [[nodiscard]] Vector4 GetVector(std::string_view property) const;
};

struct CameraRecord {
    const Camera* camera = nullptr;
    const RenderTexture* target = nullptr;
    RectInt viewport;
    bool shadows = false;  // the camera read the frame's shadow map
    int shadowCasters = 0;  // casters in that map
    int firstDraw = 0;  // index into FrameRecord::draws
    int drawCount = 0;
    int lineCount = 0;
};

struct FrameRecord {
    int frame = 0;  // Time::frameCount when it was drawn
    int screenWidth = 0, screenHeight = 0;
    std::vector<CameraRecord> cameras;
    std::vector<DrawRecord> draws;
    std::vector<LineVertex> lines;  // pairs
    int shadowMaps = 0;             // shadow maps rendered in the frame
};

class NullBackend final : public RenderBackend {
public:
    // gpuBones > 0 takes skinned meshes as the GL backend does (bind pose plus bone matrices, recorded in
    // DrawRecord::bones); 0, the default, has them skinned on the CPU.
    explicit NullBackend(int gpuBones = 0) : gpuBones(gpuBones) {}
    [[nodiscard]] const char* Name() const override { return "null"; }
    // Warm-ups asked for, in order: the shader's name and its features. True the first time of each.
    bool WarmUpShader(const Shader& shader, unsigned features) override {
        const std::pair<std::string, unsigned> w(shader.Name(), features);
        const bool first = std::find(warmUps.begin(), warmUps.end(), w) == warmUps.end();
        warmUps.push_back(w);
        return first;
    }
    std::vector<std::pair<std::string, unsigned>> warmUps;
    [[nodiscard]] int MaxGpuBones() const override { return gpuBones; }

    // The last completed frame (or the frame being drawn, between BeginFrame and EndFrame).
    [[nodiscard]] const FrameRecord& LastFrame() const { return last; }
    // Draws of the last frame by one camera, in order.
    [[nodiscard]] std::vector<const DrawRecord*> DrawsBy(const Camera* camera) const;
    // Draws of the last frame that used this material, in order.
    [[nodiscard]] std::vector<const DrawRecord*> DrawsWith(const Material* material) const;
    [[nodiscard]] int FramesDrawn() const { return framesDrawn; }

    void BeginFrame(int screenWidth, int screenHeight) override;
    void RenderShadows(const ShadowData& shadow, std::span<const DrawCommand* const> casters) override;
    void BeginCamera(const CameraPass& pass) override;
    void Draw(const DrawCommand& draw) override;
    void DrawLines(std::span<const LineVertex> vertices, bool depthTest) override;
    void EndCamera() override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) override;
    void Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material& material) override;
    bool CreateRenderTexture(RenderTexture& texture) override;

private:
    FrameRecord building;
    FrameRecord last;
    bool inFrame = false;
    int shadowCasters = 0;
    int framesDrawn = 0;
    int gpuBones = 0;
};

}  // namespace engine
