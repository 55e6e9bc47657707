#pragma once
// The OpenGL backend: OpenGL 3.3 core on desktops, OpenGL ES 3.0 on tablets (one code path; shaders
// are compiled for "330 core" or "300 es"). It draws every camera into its own multisample frame
// buffer and resolves it before showing or reading it. GPU copies of meshes, textures and shaders live
// in the assets' `gpu` slots and are made or refreshed on first use after a change.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlBackend final : public RenderBackend {
public:
    struct Settings {
        void* (*loader)(const char* name) = nullptr;  // resolves GL entry points of the current context
        bool gles = false;
        std::function<void()> present;  // shows the frame (swaps the window); may be empty
        bool gpuSkinning = true;        // false: skinned meshes are blended on the CPU and re-uploaded
        // false: every draw sends all its material uniforms and binds all its textures (for comparisons)
        bool sendCaching = true;
        // false: one program per shader with every feature compiled in and switched off by uniforms
        // (for comparisons; the pictures are the same)
        bool featureVariants = true;
    };

    // Running totals since the backend was made.
    struct Counters {
        int64_t draws = 0;
        int64_t textureBinds = 0;   // glBindTexture calls for draws
        int64_t materialSends = 0;  // draws that sent their material uniforms
        int64_t programChanges = 0; // glUseProgram calls
        int64_t programsBuilt = 0;  // shader variants compiled and linked
    };
    [[nodiscard]] Counters GetCounters() const;

    // Loads GL through the loader and prepares the frame buffers. Null, with a reason, when the
    // context is missing or too old. The GL context must stay current for the backend's lifetime.
    [[nodiscard]] static std::unique_ptr<GlBackend> Create(const Settings& settings, std::string& error);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    [[nodiscard]] const char* Name() const override;
    [[nodiscard]] int MaxGpuBones() const override;
    // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe ..." as the driver reports it.
    [[nodiscard]] const std::string& Description() const;

    void BeginFrame(int screenWidth, int screenHeight) override;
    void RenderShadows(const ShadowData& shadow, std::span<const DrawCommand* const> casters) override;
    void BeginCamera(const CameraPass& pass) override;
    void Draw(const DrawCommand& draw) override;
    void DrawLines(std::span<const LineVertex> vertices, bool depthTest) override;
    void EndCamera() override;
    void EndFrame() override;
    void BeginOverlay() override;
    void EndOverlay() override;
    bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) override;
    void Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material& material) override;
    bool CreateRenderTexture(RenderTexture& texture) override;
    bool WarmUpShader(const Shader& shader, unsigned features) override;

    struct Impl;

private:
    GlBackend();
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
