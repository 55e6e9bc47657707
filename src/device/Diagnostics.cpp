/*
 * Applies device filters to scene objects and draws two text overlays. DeviceLock and ShadowFilter
 * look at their filter once, at startup, so it must have been evaluated by then. In FPSCounter,
 * Update and FixedUpdate add up rates, a timed sequence has Sample turn the sums into texts and
 * colours, and DrawGui shows the latest of these. Both overlays register a drawing callback in
 * Start and withdraw it in OnDestroy.
 */
#include "src/device/Diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "src/device/DeviceLockFilter.h"
#include "src/device/DiagnosticsGui.h"

namespace florimo {
using namespace engine;

namespace {
std::string Fixed(float v, int decimals) {
    char buf[64];
    // The clamp also bounds the length: the largest float has 39 digits before the point, so with
    // sign, point and 10 decimals it fits the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), static_cast<double>(v));
    return buf;
}
}  // namespace

// --- DeviceLock, ShadowFilter, FrameRate ---

void DeviceLock::Awake() {
    // A missing filter counts as not passed, so an object without one is deactivated too.
    if (!Passes(LockFilter.get())) gameObject().SetActive(false);
}

void ShadowFilter::Start() {
    if (Passes(ShadowDeviceLockFilter.get())) return;
    if (auto* light = GetComponent<Light>()) light->shadows = LightShadows::None;
}

void FrameRate::Awake() { QualitySettings::targetFrameRate = 60; }

// --- FPSCounter ---

Color FPSCounter::RateColor(float rate) {
    if (rate >= 30) return Colors::Green;
    if (rate > 10) return Colors::Red;
    return Colors::Yellow;
}

void FPSCounter::Start() {
    StartCoroutine(FPS());
    guiHook = DiagnosticsGui::Add([this] { DrawGui(); });
}

// The callback holds a raw `this`, so it must be gone before the component is. If Start never ran,
// guiHook is 0, which matches no entry because ids start at 1.
void FPSCounter::OnDestroy() { DiagnosticsGui::Remove(guiHook); }

void FPSCounter::Update() {
    if (Time::deltaTime > 0) accum += Time::timeScale / Time::deltaTime;
    ++frames;
}

void FPSCounter::FixedUpdate() {
    if (Time::fixedDeltaTime > 0) fixedAccum += Time::timeScale / Time::fixedDeltaTime;
    ++fixedFrames;
}

void FPSCounter::Sample() {
    const float fps = frames > 0 ? accum / static_cast<float>(frames) : 0;
    const float fixedFps = fixedFrames > 0 ? fixedAccum / static_cast<float>(fixedFrames) : 0;
    // Milliseconds come from the mean rate, not from summed frame times. At time scale 1, frames
    // of 0.02 s and 0.01 s add 50 + 100 = 150, giving 75.0 FPS and 2 / 150 * 1000 = 13.3 ms.
    sMS = accum > 0 ? Fixed(static_cast<float>(frames) / accum * 1000.0f, 1) : "0.0";
    sFPS = Fixed(fps, nbDecimal);
    sFFPS = Fixed(fixedFps, nbDecimal);
    color = RateColor(fps);
    fixedColor = RateColor(fixedFps);
    // Sums and counts must be cleared together, or the next average would mix two intervals.
    accum = fixedAccum = 0;
    frames = fixedFrames = 0;
}

Sequence FPSCounter::FPS() {
    while (true) {
        co_await WaitSeconds{frequency};
        Sample();
    }
}

void FPSCounter::DrawGui() const {
    if (!IsActiveAndEnabled()) return;
    const Color white = Colors::White;
    DiagnosticsGui::Text(startRect.x, startRect.y, sFPS + " FPS " + sMS + " ms", updateColor ? color : white, false);
    DiagnosticsGui::Text(startRect.x, startRect.y + 20,
                         sFFPS + " Fixed Q: " + std::to_string(QualitySettings::GetQualityLevel()),
                         updateColor ? fixedColor : white, false);
}

// --- Version ---

void Version::Start() {
    // Start overwrites any earlier pos. On a 1280-pixel screen the right edge lies at 1270, where
    // the right-aligned text ends.
    pos = Rect(0, 10, static_cast<float>(Screen::width) - 10, 150);
    guiHook = DiagnosticsGui::Add([this] { DrawGui(); });
}

void Version::OnDestroy() { DiagnosticsGui::Remove(guiHook); }

void Version::DrawGui() const {
    if (!IsActiveAndEnabled()) return;
    DiagnosticsGui::Text(pos.xMax(), pos.y, "Build: " + build, Color(0, 1, 1, 1), true);
}

}  // namespace florimo
