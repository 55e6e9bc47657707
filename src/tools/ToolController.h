#pragma once
// The player's current tool and the one finger that drives it, and the screen-to-map conversions
// every tool uses.
//
// Fingers: on its first frame the controller registers with the touch service at priority TOOL (served
// last). While it holds no finger it offers every new, unclaimed press to the current tool
// (NatureTool::CaptureTouch); each accepted press is marked Used and the last one accepted is held.
// A held finger is forgotten when the touch service shows it released, or given back by ReleaseTouch.
//
// Frame step (Update): with a held finger the tool gets Begin on the first frame and Continue on every
// frame after it; the frame after the finger is gone the tool gets End. A tool bar can hand over a
// finger that is already being dragged (BeginDrag); that finger gets Continue, never Begin.
//
// One live instance, ToolController::Instance().
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/input/STTouch.h"

namespace engine {
class Camera;
}

namespace florimo {

class NatureController;
class NatureTool;

class ToolController final : public SingleBehaviour<ToolController> {
public:
    // Screen rays are first cast against colliders of these layers (bit n: layer n), up to this far;
    // the ground itself is asked when they hit nothing.
    uint32_t RaycastMask = 0;
    static constexpr float RaycastDistance = 1000;

    // --- Tools ---
    // Makes the tool (or none) current. The old tool hears Unselected unless it is the same tool;
    // the new one hears Selected, also when it was current already. A held finger stays held.
    void SelectTool(NatureTool* tool, bool selectedByUser);
    // No tool, and the held finger forgotten.
    void Disable();
    [[nodiscard]] NatureTool* CurrentTool() const { return currentTool.Get(); }
    [[nodiscard]] bool CurrentToolActive() const { return currentToolActive; }

    // --- Fingers ---
    // A tool bar hands over a finger that is already moving: held at once, the tool hears BeginDrag.
    // Ignored without a current tool.
    void BeginDrag(const std::shared_ptr<STTouch>& touch);
    // Gives the held finger back as a fresh, unclaimed press for another handler; null when none is held.
    std::shared_ptr<STTouch> ReleaseTouch();
    // Forwards a released finger that the zoom-view camera did not use to the current tool.
    void OnLeftOverRelease(const std::shared_ptr<STTouch>& touch);
    [[nodiscard]] const std::shared_ptr<STTouch>& HeldTouch() const { return touch; }

    // The touch service's handler (registered on the first frame).
    void onTouch(const STTouchList& touches);

    // --- Screen to map ---
    // The ground point under a screen position: colliders of RaycastMask first, then the ground;
    // (0, 0, 0) when the ray meets neither.
    [[nodiscard]] engine::Vector3 ScreenToMapPos(const engine::Vector2& screenPos) const;
    // The point of the water surface under a screen position, kept 4 units inside the map; (0, 0, 0)
    // when the ray does not meet the water plane.
    [[nodiscard]] engine::Vector3 ScreenToMapWaterPos(const engine::Vector2& screenPos) const;
    // ScreenToMapPos clamped into the map with the padding (x and z; a miss stays (0, 0, 0)).
    [[nodiscard]] engine::Vector3 ScreenToMapPosSafe(const engine::Vector2& screenPos, float padding) const;
    // The same conversions from an explicit ray (what the screen versions use with the main camera).
    [[nodiscard]] engine::Vector3 RayToMapPos(const engine::Ray& ray) const;
    [[nodiscard]] engine::Vector3 RayToMapWaterPos(const engine::Ray& ray) const;

    // --- The world's operations, for tools ---
    [[nodiscard]] engine::Vector3 PosSafe(const engine::Vector3& pos, float padding) const;
    [[nodiscard]] engine::Vector2 PosSafe2D(const engine::Vector2& pos, float padding) const;
    // Ground height at the map point (x, z).
    [[nodiscard]] float DepthOnMap(const engine::Vector2& pos) const;
    [[nodiscard]] NatureController* World() const;

    // The camera screen rays start from: the main camera of the current view.
    [[nodiscard]] engine::Camera* MainCamera() const;

    // --- Lifecycle ---
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<NatureTool> currentTool;
    bool currentToolActive = false;
    std::shared_ptr<STTouch> touch;
    engine::Ref<NatureController> natureController;
    bool registered = false;
};

}  // namespace florimo
