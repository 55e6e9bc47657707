/*
 * Reads the screen's pixels back through the backend into a texture, and can save that as a PNG
 * file. Saving goes through the texture route, so a failed read logs a warning there and then an
 * error with the path.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/platform/Png.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace engine::ScreenCapture {

std::shared_ptr<Texture2D> CaptureScreenshotAsTexture() {
    RenderSystem* rs = RenderSystem::Current();
    std::vector<Color32> pixels;
    const RectInt all{0, 0, Screen::width, Screen::height};
    // The null test comes first, so Backend() is not called without a render system.
    if (!rs || !rs->Backend().ReadPixels(nullptr, all, pixels)) {
        Log::Warning(std::string("ScreenCapture: no screen pixels to read (") +
                     (rs ? rs->Backend().Name() : "no renderer") + ")");
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(all.width, all.height, TextureFormat::RGB24, false);
    t->name = "Screenshot";
    t->SetPixels32(pixels);
    t->Apply();
    return t;
}

bool CaptureScreenshot(const std::string& path) {
    auto t = CaptureScreenshotAsTexture();
    if (!t) {
        Log::Error("ScreenCapture: cannot write '" + path + "': there is no drawn frame (headless runs draw none)");
        return false;
    }
    const auto& px = t->GetPixels32();
    std::string error;
    // The span borrows the pixels as raw bytes, four to each Color32: a 10 by 10 picture passes
    // 400 bytes.
    if (!Png::WriteFile(path, t->Width(), t->Height(),
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(px.data()), px.size() * 4), 3,
                        &error)) {
        Log::Error("ScreenCapture: " + error);
        return false;
    }
    return true;
}

}  // namespace engine::ScreenCapture
