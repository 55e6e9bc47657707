#pragma once
// The photo tool of the zoom view: a viewfinder over the picture; tapping it takes a photograph of
// the animal in view (or of the scene), behind a flash-like fade, then shows the preview.
//
// Capture sequence (TakePhoto): the touch service is off while it runs and comes back however it ends
// (finished, the tool disabled, the scene closed). Cover at once; two frames later choose the subject,
// open the preview and take the picture; four frames later uncover over 0.5 s; then, in the zoom view,
// show the preview. The tool stays locked until the preview calls EnablePhotoCapture.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Sequence.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/tools/NatureTool.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace florimo {

class Button;
class CameraFade;
class GuiController;
class NatureController;

class CameraTool : public NatureTool {
public:
    // --- Editor values ---
    engine::Prefab CameraIndicatorPrefab;
    uint32_t AnimalMask = 0;  // layers of the animals' colliders
    // The transform a photograph focuses on for an animal's collider (its top head bone); the
    // collider's own when unset or when it gives none.
    std::function<engine::Transform*(engine::Collider&)> SubjectOf;

    // --- State ---
    engine::Ref<Button> cameraIndicator;
    engine::Ref<CameraFade> cameraFade;
    bool lockFlag = false;
    engine::Ref<GuiController> guiController;
    engine::Ref<NatureController> natureController;

    void Init();
    void EnablePhotoCapture() { lockFlag = false; }
    void TakePhoto();
    // The subject for a camera at this pose: the nearest animal collider within 20 units whose
    // position lies within the cone of cosine 0.78 about the forward axis; null when none.
    [[nodiscard]] engine::Transform* FindSubject(const engine::Vector3& position, const engine::Vector3& forward) const;

    [[nodiscard]] int PhotosStarted() const { return photosStarted; }
    [[nodiscard]] bool Capturing() const { return capturing; }

    // --- Tool operations ---
    void Selected(bool selectedByUser) override;
    void Unselected() override;
    // The viewfinder is a button: no finger goes to the tool itself.
    [[nodiscard]] bool CaptureTouch(const STTouch&) override { return false; }

    void Update() override;

private:
    engine::Sequence CaptureCO();
    bool initialised = false;
    bool capturing = false;
    int photosStarted = 0;
};

// The viewfinder: four corner frames around its centre (MiddleIndicator), a square of the picture's
// proportions, and the button a tap on it presses.
class CameraToolIndicator final : public SingleBehaviour<CameraToolIndicator> {
public:
    engine::Ref<engine::Transform> TopLeftFrame, TopRightFrame, BottomLeftFrame, BottomRightFrame, MiddleIndicator;
    engine::Ref<Button> button;

    // The viewport height (0 bottom, 1 top) of the centre as the interface camera sees it.
    [[nodiscard]] float GetYOffset() const;
    // The corners' half side for an interface camera of this size on a screen of this aspect.
    [[nodiscard]] static float FrameHalfSide(float orthographicSize, float aspect);

    void Start() override;

private:
    bool placed = false;
};

}  // namespace florimo
