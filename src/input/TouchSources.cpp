/*
 * Turns the raw state of a touch screen or a mouse into STTouch records and submits them to
 * SimplyTouch. Both sources have an Update that polls the input, advances the records through
 * Press, Hold and Release, and returns whether there was anything to act on. Finger records
 * circulate between touchPool and touchList, while the mouse has three fixed records whose
 * previous state decides the next one. ReleaseAllTouches ends the records from outside, without a
 * submission.
 */
#include "src/input/TouchSources.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace florimo {

// --- STTouchProxy ---

STTouchProxy::STTouchProxy(SimplyTouch& st, std::unique_ptr<ITouchScreenInput> input)
    : st(st), input(std::move(input)) {
    // The two lists share the same 100 records: one leaves the pool as it enters touchList and
    // comes back after the lift. With both reserved to that number, no later push_back has to
    // reallocate.
    touchPool.reserve(PoolSize);
    touchList.reserve(PoolSize);
    for (int i = 0; i < PoolSize; ++i) touchPool.push_back(std::make_shared<STTouch>());
}

std::shared_ptr<STTouch> STTouchProxy::Find(int fingerId) const {
    // Index is not cleared when a record goes back to the pool, so only touchList may be searched
    // by finger id.
    for (const auto& t : touchList)
        if (t->Index == fingerId) return t;
    engine::Log::Warning(MissingTouchMessage);
    return nullptr;
}

bool STTouchProxy::Update() {
    const int count = input ? input->TouchCount() : 0;
    if (count <= 0) return false;

    bool handled = false;
    // Lifted records wait here until the loop is over. Put straight into the pool, one could be
    // taken by a Began later in the same frame, which would overwrite its Release state.
    std::vector<std::shared_ptr<STTouch>> released;  // allocates only on frames with a lift
    for (int i = 0; i < count; ++i) {
        const PlatformTouch p = input->GetTouch(i);
        switch (p.phase) {
            case PlatformTouchPhase::Began: {
                // Past the pool's size a finger is never reported.
                if (touchPool.empty()) break;
                auto t = std::move(touchPool.back());
                touchPool.pop_back();
                touchList.push_back(t);
                t->Index = p.fingerId;
                t->State = STTouchState::Press;
                t->FramesDown = 0;
                t->Used = false;
                t->StartPosition = p.position;
                st.SubmitTouch(t);
                t->Position = p.position;
                handled = true;
                break;
            }
            case PlatformTouchPhase::Moved:
            case PlatformTouchPhase::Stationary: {
                auto t = Find(p.fingerId);
                if (!t) break;
                t->State = STTouchState::Hold;
                ++t->FramesDown;
                st.SubmitTouch(t);
                t->Position = p.position;
                handled = true;
                break;
            }
            case PlatformTouchPhase::Ended:
            case PlatformTouchPhase::Canceled: {
                auto t = Find(p.fingerId);
                if (!t) break;
                t->State = STTouchState::Release;
                // Erased by pointer, which keeps the others in press order; it must come before
                // the move below, which empties t.
                std::erase(touchList, t);
                t->Position = p.position;
                released.push_back(std::move(t));
                handled = true;
                break;
            }
        }
    }
    // Last released, first reused.
    for (auto& t : released) touchPool.push_back(std::move(t));
    return handled;
}

void STTouchProxy::ReleaseAllTouches() {
    for (auto& t : touchList) {
        t->State = STTouchState::Release;
        touchPool.push_back(std::move(t));
    }
    // The moves above left null pointers behind, and Find would dereference them.
    touchList.clear();
}

// --- STMouseProxy ---

STMouseProxy::STMouseProxy(SimplyTouch& st, std::unique_ptr<IMouseInput> input)
    : mouseTouch1(std::make_shared<STTouch>()),
      mouseTouch2(std::make_shared<STTouch>()),
      mouseTouch3(std::make_shared<STTouch>()),
      st(st),
      input(std::move(input)) {}

bool STMouseProxy::Update() {
    if (!input) return false;
    const bool left = input->LeftButton();
    // Evaluated in this order, each on its own: all three may be submitted in one frame.
    const bool a = Process(mouseTouch1, left);
    const bool b = Process(mouseTouch2, input->RightButton());
    const bool c = Process(mouseTouch3, left && input->LeftAlt());
    return a || b || c;
}

// The record's own State is the memory between frames. A button held still for three frames and
// then let go gives Press with FramesDown 1, Hold with 2, Hold with 3, then Release with 0; the
// third frame is not submitted, since neither state nor place changed.
bool STMouseProxy::Process(const std::shared_ptr<STTouch>& touch, bool down) {
    const STTouchState previousState = touch->State;
    const engine::Vector2 previousPosition = touch->Position;

    if (previousState == STTouchState::Press || previousState == STTouchState::Hold) {
        touch->State = down ? STTouchState::Hold : STTouchState::Release;
    } else if (down) {
        touch->State = STTouchState::Press;
        touch->Used = false;
        // Counted from the press, also after ReleaseAllTouches left a held count behind.
        touch->FramesDown = 0;
    } else {
        touch->State = STTouchState::Release;
    }

    if (down) {
        const engine::Vector2 screen = input->ScreenSize();
        const engine::Vector2 mouse = input->MousePosition();
        const engine::Vector2 clamped{engine::Mathf::Clamp(mouse.x, 0.0f, screen.x),
                                      engine::Mathf::Clamp(mouse.y, 0.0f, screen.y)};
        if (touch->State == STTouchState::Press) touch->StartPosition = clamped;
        touch->Position = clamped;
        ++touch->FramesDown;
    } else {
        // On a lift Position keeps the last held place, as the mouse is read only while the button
        // is down.
        touch->FramesDown = 0;
    }

    // Vector equality tolerance: a squared distance below 1e-10 is the same place.
    const engine::Vector2 delta = touch->Position - previousPosition;
    const bool moved = glm::dot(delta, delta) >= 9.9999994e-11f;
    if (touch->State == previousState && !moved) return false;
    st.SubmitTouch(touch);
    return true;
}

void STMouseProxy::ReleaseAllTouches() {
    mouseTouch1->State = STTouchState::Release;
    mouseTouch2->State = STTouchState::Release;
    mouseTouch3->State = STTouchState::Release;
}

}  // namespace florimo
