#pragma once
// A texture cameras draw into: colour (RGBA8) plus an optional depth buffer, optionally multisampled
// (resolved into the colour texture after each camera that draws into it). Usable as a material texture.
// The GPU side is made on first use (or by Create) and freed by Release or with the object.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class RenderTexture;

// The depth buffer of a render texture, as a texture shaders can sample: the red channel holds the
// window depth 0 (near) .. 1 (far), read texel by texel (nearest). Made by RenderTexture::DepthTexture;
// it samples as white once its render texture is gone.
class RenderTextureDepth final : public Texture {
public:
    [[nodiscard]] RenderTexture* Owner() const { return owner; }

private:
    friend class RenderTexture;
    RenderTexture* owner = nullptr;
};

class RenderTexture : public Texture {
public:
    // depthBits 0 (none), 16 or 24; antiAliasing is the sample count: 0 or 1 (none), 2, 4 or 8.
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 0);
    ~RenderTexture() override;

    [[nodiscard]] int DepthBits() const { return depthBits; }
    [[nodiscard]] int AntiAliasing() const { return antiAliasing; }
    // Changing the size or samples drops the GPU side; it is rebuilt on next use.
    void SetSize(int width, int height);
    void SetAntiAliasing(int samples);

    // Makes the GPU side now (it is also made on first use). False in headless runs.
    bool Create();
    [[nodiscard]] bool IsCreated() const { return gpu != nullptr; }
    void Release() { gpu.reset(); }
    // The depth buffer as a texture (effects that need each pixel's distance, such as a depth of field).
    // Only targets with depth and without multisampling have one (null otherwise). Asking for it the
    // first time rebuilds the GPU side with a depth texture in place of the depth buffer.
    [[nodiscard]] std::shared_ptr<RenderTextureDepth> DepthTexture();
    [[nodiscard]] bool HasDepthTexture() const { return depthTexture != nullptr; }

    // Copies the rectangle's pixels (rows bottom first) into `out`, resized to fit: a caller that keeps
    // `out` between reads reuses its memory. False (and `out` untouched) in headless runs or outside.
    bool ReadPixels(const RectInt& rect, std::vector<Color32>& out);

    // The contents need not be kept (a hint; no effect here).
    void DiscardContents() {}

    // The target Texture2D::ReadPixels reads from; null means the screen.
    static inline RenderTexture* active = nullptr;

    // A pooled texture of at least this description; give it back with ReleaseTemporary.
    [[nodiscard]] static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                                      int antiAliasing = 0);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Frees pooled textures unused for a few frames (the renderer calls it once a frame).
    static void ReleaseUnusedTemporaries(int currentFrame);

private:
    int depthBits;
    int antiAliasing;
    std::shared_ptr<RenderTextureDepth> depthTexture;
};

}  // namespace engine
