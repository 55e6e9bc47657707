/*
 * Feeds the touch service from the engine's input. MakeTouchProxyForDevice picks a proxy by device
 * type and hands it ownership of a small adapter. The adapters store nothing and ask the engine at
 * every call, so a changed screen size or touch count shows at the next call.
 */
#include "src/input/EngineInputSources.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "src/input/TouchSources.h"

namespace florimo {
namespace {

PlatformTouchPhase ToPhase(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began: return PlatformTouchPhase::Began;
        case engine::TouchPhase::Moved: return PlatformTouchPhase::Moved;
        case engine::TouchPhase::Stationary: return PlatformTouchPhase::Stationary;
        case engine::TouchPhase::Ended: return PlatformTouchPhase::Ended;
        case engine::TouchPhase::Cancelled: return PlatformTouchPhase::Canceled;
    }
    // Reached only by a value outside the phases above; it counts as a cancelled touch, not as one
    // still down.
    return PlatformTouchPhase::Canceled;
}

class EngineTouchScreen final : public ITouchScreenInput {
public:
    [[nodiscard]] int TouchCount() const override { return engine::Input::touchCount(); }
    [[nodiscard]] PlatformTouch GetTouch(int index) const override {
        // The index is not checked here: it must lie between 0 and TouchCount() - 1, and a
        // negative one would become a huge size_t.
        const engine::Touch& t = engine::Input::touches()[static_cast<size_t>(index)];
        return {t.fingerId, t.position, ToPhase(t.phase)};
    }
};

class EngineMouse final : public IMouseInput {
public:
    [[nodiscard]] bool LeftButton() const override { return engine::Input::GetMouseButton(engine::MouseButton::Left); }
    [[nodiscard]] bool RightButton() const override {
        return engine::Input::GetMouseButton(engine::MouseButton::Right);
    }
    [[nodiscard]] bool LeftAlt() const override { return engine::Input::GetKey(engine::KeyCode::LeftAlt); }
    [[nodiscard]] engine::Vector2 MousePosition() const override { return engine::Input::mousePosition(); }
    [[nodiscard]] engine::Vector2 ScreenSize() const override {
        return {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
    }
};

}  // namespace

std::unique_ptr<SimplyTouch::TouchProxy> MakeTouchProxyForDevice(SimplyTouch& st) {
    switch (engine::Input::deviceType()) {
        case engine::DeviceType::Handheld:
            return std::make_unique<STTouchProxy>(st, std::make_unique<EngineTouchScreen>());
        case engine::DeviceType::Desktop:
            return std::make_unique<STMouseProxy>(st, std::make_unique<EngineMouse>());
        default:
            // With no proxy, SimplyTouch::Update returns before it calls the handlers; only
            // ReleaseAll still reaches them, with an empty list.
            return nullptr;
    }
}

}  // namespace florimo
