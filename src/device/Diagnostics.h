#pragma once
// Small device-profile components: DeviceLock removes an object the device should not carry,
// ShadowFilter turns a light's shadows off, FrameRate fixes the frame rate, FPSCounter and Version
// are diagnostic overlays drawn with the immediate-mode interface (when one is running).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace florimo {

class DeviceLockFilter;

// Deactivates its object at creation unless LockFilter passes.
class DeviceLock final : public engine::Component {
public:
    std::shared_ptr<const DeviceLockFilter> LockFilter;
    void Awake() override;
};

// Switches off the shadows of the light on its object on the first frame unless the filter passes.
class ShadowFilter final : public engine::Component {
public:
    std::shared_ptr<const DeviceLockFilter> ShadowDeviceLockFilter;
    void Start() override;
};

// Sets the target frame rate to 60 at creation.
class FrameRate final : public engine::Component {
public:
    void Awake() override;
};

// Frame and physics rates, refreshed every `frequency` seconds, drawn in the upper-left corner.
class FPSCounter final : public engine::Component {
public:
    engine::Rect startRect{10, 10, 75, 10};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;

    [[nodiscard]] const std::string& FpsText() const { return sFPS; }
    [[nodiscard]] const std::string& FixedFpsText() const { return sFFPS; }
    [[nodiscard]] const std::string& MsText() const { return sMS; }
    [[nodiscard]] engine::Color FpsColor() const { return color; }
    // Green at 30 or more, red above 10, yellow at 10 or less.
    [[nodiscard]] static engine::Color RateColor(float rate);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Folds the sums into the texts and colours, then resets them (the timed sequence does this).
    void Sample();

private:
    engine::Sequence FPS();
    void DrawGui() const;

    float accum = 0, fixedAccum = 0;
    int frames = 0, fixedFrames = 0;
    engine::Color color = engine::Colors::White, fixedColor = engine::Colors::White;
    std::string sFPS, sFFPS, sMS;
    int guiHook = 0;
};

// "Build: <build>" in cyan in the upper-right corner.
class Version final : public engine::Component {
public:
    engine::Rect pos;
    std::string build;

    void Start() override;
    void OnDestroy() override;

private:
    void DrawGui() const;
    int guiHook = 0;
};

}  // namespace florimo
