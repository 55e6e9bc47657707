#pragma once
// Screenshots of the last frame drawn on the screen (after its multisampling was resolved).
#include <memory>
#include <string>

namespace engine {

class Texture2D;

namespace ScreenCapture {
// The last screen frame as an RGB texture; null (with a warning) when no frame has pixels (headless).
[[nodiscard]] std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
// Writes the last screen frame as a PNG file; false, with an error logged, when it cannot.
bool CaptureScreenshot(const std::string& path);
}  // namespace ScreenCapture

}  // namespace engine
