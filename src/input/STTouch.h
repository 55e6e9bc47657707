#pragma once
// One finger as the touch service reports it, from press to release.
//
// Records are shared: the touch source owns them (pooled, reused for later fingers) and every handler
// that claims one keeps a std::shared_ptr to it until it sees State == Release. The same record may
// then be handed to a new finger, so a holder must drop it in the first call that shows Release.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace florimo {

enum class STTouchState {
    Press = 0,    // the finger went down this frame
    Hold = 1,     // still down
    Release = 2,  // lifted, or not down
};

// Handler priorities: a larger number is served earlier. Buttons may use any int in between or beyond.
enum class TouchPriority : int {
    TOOL = 0,
    CAMERA = 1,
    CAMERA_ROTATION = 2,
    GUI = 3,
};

class STTouch {
public:
    STTouch() = default;
    // A record's identity is what holders compare; copies would silently stop tracking the finger.
    STTouch(const STTouch&) = delete;
    STTouch& operator=(const STTouch&) = delete;

    int Index = 0;                      // platform finger id; 0 for mouse records
    engine::Vector2 Position{0, 0};     // screen pixels, origin bottom-left
    engine::Vector2 StartPosition{0, 0};
    STTouchState State = STTouchState::Release;
    int FramesDown = 0;
    bool Used = false;                  // claimed by a handler; cleared at every new press
    int HolderLayer = 0;                // layer of the last holder; written by holders only (42: food bar hand-over)

    // --- Geometry; without a camera argument they use SimplyTouch::Instance()->MainCamera ---
    // Position in density-independent units (160 per inch); Position itself when the dpi is unknown.
    [[nodiscard]] engine::Vector2 DIPos() const;
    // The world point under the finger at `depth` in front of the camera.
    [[nodiscard]] engine::Vector3 ScreenPositionAtDepth(const engine::Camera& camera, float depth) const;
    [[nodiscard]] engine::Vector3 ScreenPositionAtDepth(float depth) const;
    // Ray from the main camera through Position.
    [[nodiscard]] engine::Ray ToRay() const;
    [[nodiscard]] engine::Ray ToRay(const engine::Camera& camera) const;
    // Where the ray's line meets the plane z = depth (normal (0, 0, 1)).
    [[nodiscard]] engine::Vector3 ScreenPositionAtDepthOnPlane(float depth) const;
    // Where the ray's line meets the plane, at the signed distance the plane test reports even when it
    // fails (behind the camera); the ray origin when the ray is parallel to the plane.
    [[nodiscard]] engine::Vector3 ScreenPositionOnPlane(const engine::Plane& plane) const;
};

// The frame's records as handed to the handlers. Valid for the call only; keep single records instead.
using STTouchList = std::vector<std::shared_ptr<STTouch>>;

}  // namespace florimo
