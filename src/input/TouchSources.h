#pragma once
// The touch service's two sources and the small input interfaces they read, so that the record
// logic does not depend on where the platform state comes from. EngineInputSources.h binds them to
// the engine's input.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "src/input/SimplyTouch.h"

namespace florimo {

// --- Inputs ---

enum class PlatformTouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct PlatformTouch {
    int fingerId = 0;
    engine::Vector2 position{0, 0};  // screen pixels, origin bottom-left
    PlatformTouchPhase phase = PlatformTouchPhase::Began;
};

// This frame's fingers, in the platform's order.
class ITouchScreenInput {
public:
    virtual ~ITouchScreenInput() = default;
    [[nodiscard]] virtual int TouchCount() const = 0;
    [[nodiscard]] virtual PlatformTouch GetTouch(int index) const = 0;
};

// This frame's mouse and the one key the mouse source reads.
class IMouseInput {
public:
    virtual ~IMouseInput() = default;
    [[nodiscard]] virtual bool LeftButton() const = 0;
    [[nodiscard]] virtual bool RightButton() const = 0;
    [[nodiscard]] virtual bool LeftAlt() const = 0;
    [[nodiscard]] virtual engine::Vector2 MousePosition() const = 0;  // pixels, origin bottom-left
    [[nodiscard]] virtual engine::Vector2 ScreenSize() const = 0;     // pixels
};

// --- Sources ---

// The touch-screen source: 100 pooled records, one per finger from Began to Ended.
class STTouchProxy final : public SimplyTouch::TouchProxy {
public:
    static constexpr int PoolSize = 100;
    static constexpr const char* MissingTouchMessage =
        "Could not find a active touch for this finger, this is NOT suppose to happen!";

    STTouchProxy(SimplyTouch& st, std::unique_ptr<ITouchScreenInput> input);

    bool Update() override;
    void ReleaseAllTouches() override;

    [[nodiscard]] int FreeRecords() const { return static_cast<int>(touchPool.size()); }
    [[nodiscard]] const std::vector<std::shared_ptr<STTouch>>& TouchList() const { return touchList; }

private:
    // The record of a finger that is down; logs and returns null when there is none.
    [[nodiscard]] std::shared_ptr<STTouch> Find(int fingerId) const;

    std::vector<std::shared_ptr<STTouch>> touchPool;  // a stack: the back is reused first
    std::vector<std::shared_ptr<STTouch>> touchList;  // fingers down, in press order
    SimplyTouch& st;
    std::unique_ptr<ITouchScreenInput> input;
};

// The desktop source: the left button, the right button, and the left button with Left Alt held as a
// second finger at the same place. Index is 0 for all three records.
class STMouseProxy final : public SimplyTouch::TouchProxy {
public:
    STMouseProxy(SimplyTouch& st, std::unique_ptr<IMouseInput> input);

    bool Update() override;
    // All three records to Release without submitting them; a button still held is a new press next frame.
    void ReleaseAllTouches() override;

    [[nodiscard]] const std::shared_ptr<STTouch>& MouseTouch1() const { return mouseTouch1; }
    [[nodiscard]] const std::shared_ptr<STTouch>& MouseTouch2() const { return mouseTouch2; }
    [[nodiscard]] const std::shared_ptr<STTouch>& MouseTouch3() const { return mouseTouch3; }

private:
    // Advances one record by its button's down flag; true if it was submitted.
    bool Process(const std::shared_ptr<STTouch>& touch, bool down);

    std::shared_ptr<STTouch> mouseTouch1;
    std::shared_ptr<STTouch> mouseTouch2;
    std::shared_ptr<STTouch> mouseTouch3;
    SimplyTouch& st;
    std::unique_ptr<IMouseInput> input;
};

}  // namespace florimo
