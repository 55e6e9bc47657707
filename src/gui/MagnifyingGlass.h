#pragma once
// The zoom tool's lens and the animal icons.
//
// MagnifyingGlass rests inside the zoom button (parked: it copies the button's icon), follows the finger
// when dragged out, grows, tilts with its screen position and keeps the overview camera aimed at the map
// point under its centre. Over the zoom button it heads home and shrinks; over the sky (a ray that
// misses the ground) it is not out over the map: no aim, and letting it go there dives nowhere.
//
// ZoomTool drives it: a grab enables it under the finger; letting go more than 0.25 s after the grab
// over the map dives into the zoom view there; a quicker tap leaves it where it is.
//
// AnimalIcon hops briefly whenever an animal of its kind is born.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/tools/NatureTool.h"

namespace engine {
class Camera;
class Renderer;
class Transform;
}  // namespace engine

namespace florimo {

class OverViewCameraController;
class ToolController;
class ZoomToolButton;

class MagnifyingGlass : public engine::Component {
public:
    // --- Scene values ---
    engine::Ref<engine::Transform> CenterMagnifier;  // the lens centre

    // --- State ---
    engine::Transform* trans = nullptr;
    bool started = false;
    engine::Ref<OverViewCameraController> overviewCamera;
    engine::Vector3 lastPos{0}, originalPosition{0}, originalScale{1}, targetScaleWhenActive{10}, targetPosition{0};
    engine::Quaternion targetRotation{1, 0, 0, 0};
    engine::Ref<florimo::ZoomToolButton> ZoomToolButton;  // set by the zoom button
    engine::Ref<engine::Renderer> rend;
    bool MagnifierOut = false;  // out over the map
    engine::Ref<ToolController> toolController;
    engine::Ref<engine::Camera> guiCamera;
    float scaleTime = 0;

    void Enable();
    void Disable();
    // World position (on the interface camera's side) and the finger's screen position.
    void MoveTo(const engine::Vector3& p, const engine::Vector2& screen);
    [[nodiscard]] engine::Vector2 ScreenCoordCenterMagnifier() const;
    [[nodiscard]] bool Enabled() const;

    void Start() override;
    void Update() override;

private:
    void StartUp();
};

class ZoomTool : public NatureTool {
public:
    static constexpr float TapTime = 0.25f;  // a let-go this soon after the grab leaves the glass

    engine::Ref<MagnifyingGlass> mag;
    engine::Ref<engine::Camera> guiCam;
    float touchTime = 0;

    void Selected(bool selectedByUser) override;
    void Unselected() override;
    void Begin(const std::shared_ptr<STTouch>& touch) override;
    void BeginDrag(const std::shared_ptr<STTouch>& touch) override;
    void Continue(const std::shared_ptr<STTouch>& touch) override;
    void End() override;

    void Start() override;

private:
    void Take();
    void Grab(const STTouch& touch);
};

class AnimalIcon : public engine::Component {
public:
    AnimalCategory Animal = AnimalCategory::Hare;
    float blend = 0;
    engine::Transform* trans = nullptr;
    engine::Vector3 originalPos{0};

    void Start() override;
    void Update() override;

private:
    engine::Subscription spawned;
};

}  // namespace florimo
