/*
 * Keeps a render target's description on the CPU and leaves its pixels to the backend: a change of
 * size, samples or depth kind bumps the version and drops the GPU side. A static pool lends out
 * temporaries by exact description. Its entries hold a reference, so a released texture stays
 * ready for the next matching request until the per-frame cleanup erases it.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int lastUsedFrame = 0;
};
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}
// Rounds down to a supported count: 7 gives 4, 3 gives 2, and 1 or less gives 0.
int NormalSamples(int s) { return s >= 8 ? 8 : s >= 4 ? 4 : s >= 2 ? 2 : 0; }
}  // namespace

RenderTexture::RenderTexture(int w, int h, int depth, int aa)
    : depthBits(depth <= 0 ? 0 : depth <= 16 ? 16 : 24), antiAliasing(NormalSamples(aa)) {
    width = std::max(1, w);
    height = std::max(1, h);
    filterMode = FilterMode::Bilinear;
    wrapMode = TextureWrapMode::Clamp;
}

// The depth texture is shared and can outlive this object, so its back pointer is cleared; active
// would dangle in the same way.
RenderTexture::~RenderTexture() {
    if (active == this) active = nullptr;
    if (depthTexture) depthTexture->owner = nullptr;
}

std::shared_ptr<RenderTextureDepth> RenderTexture::DepthTexture() {
    if (depthBits == 0 || antiAliasing > 0) return nullptr;
    if (!depthTexture) {
        depthTexture = std::make_shared<RenderTextureDepth>();
        depthTexture->owner = this;
        depthTexture->name = name + " depth";
        depthTexture->filterMode = FilterMode::Point;
        depthTexture->wrapMode = TextureWrapMode::Clamp;
        ++version;
        gpu.reset();
    }
    // A depth texture made just above still needs its size; SetSize keeps an existing one in step.
    depthTexture->width = width;
    depthTexture->height = height;
    return depthTexture;
}

// Clamps before comparing, so SetSize(0, 5) on a 1 x 5 target keeps its GPU side.
void RenderTexture::SetSize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (depthTexture) {
        depthTexture->width = w;
        depthTexture->height = h;
    }
    ++version;
    gpu.reset();
}

void RenderTexture::SetAntiAliasing(int samples) {
    samples = NormalSamples(samples);
    if (samples == antiAliasing) return;
    antiAliasing = samples;
    ++version;
    gpu.reset();
}

bool RenderTexture::Create() {
    if (gpu) return true;
    RenderSystem* rs = RenderSystem::Current();
    return rs && rs->Backend().CreateRenderTexture(*this);
}

bool RenderTexture::ReadPixels(const RectInt& rect, std::vector<Color32>& out) {
    RenderSystem* rs = RenderSystem::Current();
    return rs && rs->Backend().ReadPixels(this, rect, out);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depth, int aa) {
    // Built just to round the request as the constructor does: depth 8 finds a pooled 16. A reused
    // texture is not reset here, filter mode included.
    const RenderTexture wanted(w, h, depth, aa);
    for (auto& e : Pool()) {
        const RenderTexture& t = *e.texture;
        if (!e.inUse && t.Width() == wanted.Width() && t.Height() == wanted.Height() &&
            t.DepthBits() == wanted.DepthBits() && t.AntiAliasing() == wanted.AntiAliasing()) {
            e.inUse = true;
            e.lastUsedFrame = Time::frameCount;
            return e.texture;
        }
    }
    auto t = std::make_shared<RenderTexture>(w, h, depth, aa);
    t->name = "Temporary " + std::to_string(t->Width()) + "x" + std::to_string(t->Height());
    Pool().push_back({t, true, Time::frameCount});
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (auto& e : Pool())
        if (e.texture == texture) {
            e.inUse = false;
            e.lastUsedFrame = Time::frameCount;
        }
}

void RenderTexture::ReleaseUnusedTemporaries(int currentFrame) {
    // Last used in frame 10, a texture stays through 13 and goes at 14; a caller still holding it
    // keeps it alive.
    std::erase_if(Pool(), [&](const PoolEntry& e) { return !e.inUse && currentFrame - e.lastUsedFrame > 3; });
}

}  // namespace engine
