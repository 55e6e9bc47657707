#pragma once
// Screen placement of interface elements, seen by the orthographic interface camera.
//
// GuiAlignment puts an element at a screen point (a corner, an edge's middle or the centre), shifted by
// an offset in units of its own size, optionally anchored by a point of its bounds, at the depth of its
// layer (the element's scene z is its layer number, 0 nearest the camera, NUM_GUI_LAYERS layers), and
// optionally inset for screens with a notch. GuiElement adds a show/hide slide between two positions
// relative to that aligned place.
//
// Order: Awake caches the transform, computes the bounds and decides the inset; the first frame (Start)
// applies the alignment and runs LateStart. The orientation watcher, when the inset follows the
// orientation, is a sequence that runs every frame from then on.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace florimo {

class DeviceLockFilter;

enum class CheckBoundPriority { COLLIDER = 0, RENDERER = 1 };

// The sprite alignment points: x and y as fractions of the screen, or of an element's bounds.
enum class GuiAlignmentPoint {
    Center = 0,
    TopLeft = 1,
    TopCenter = 2,
    TopRight = 3,
    LeftCenter = 4,
    RightCenter = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    Custom = 9
};
[[nodiscard]] engine::Vector2 AlignmentFraction(GuiAlignmentPoint a);

class GuiAlignment : public engine::Component {
public:
    static constexpr int NUM_GUI_LAYERS = 10;
    // The width the inset's pixels are given for.
    static constexpr float InsetReferenceWidth = 2436;

    // --- Scene values ---
    GuiAlignmentPoint Alignment = GuiAlignmentPoint::Custom;
    engine::Vector2 AlignmentOffset{0, 0};  // in units of the bounds' size
    GuiAlignmentPoint Anchor = GuiAlignmentPoint::Custom;  // not Custom: anchor by the alignment's point
    engine::Vector2 AnchorOffset{0, 0};
    float VirtualScreenWidth = 1;
    CheckBoundPriority BoundComputationPriority = CheckBoundPriority::COLLIDER;
    engine::Ref<engine::Camera> BackupCamera;  // used when there is no GUI controller
    bool SkipZ = false;
    bool InsetOnIphoneX = false;
    bool skipAlignment = false;  // keep the current screen place, add only the inset
    engine::Vector2 Inset{0, 0};  // pixels on a screen InsetReferenceWidth wide
    std::shared_ptr<const DeviceLockFilter> ApplyInsetDeviceFilter;
    int ApplyInsetOrientationFilter = -1;  // bit n: orientation n; -1 no orientation tracking

    // --- Computed ---
    engine::Bounds bounds;
    engine::Vector3 originalPosition{0};
    engine::Transform* trans = nullptr;
    bool applyInset = false;
    engine::Vector3 appliedInsetOffset{0};
    int screenOrientation = 0;
    bool appliedInset = false;

    // originalPosition + p scaled by the bounds' size.
    [[nodiscard]] engine::Vector3 LocalToGlobalPosition(const engine::Vector3& p) const;
    // The bounds of the element as they are now (colliders or renderers, by BoundComputationPriority).
    [[nodiscard]] engine::Bounds ComputeBounds() const;
    // Places the element (steps 1-4 of the alignment) and records originalPosition.
    void ApplyAlignment();
    // The camera the element is placed by: the GUI controller's, else BackupCamera.
    [[nodiscard]] engine::Camera* PlacementCamera() const;
    // The view depth of a layer: the ten layers spread evenly inside the camera's clip range.
    [[nodiscard]] static float LayerDepth(float layer, float nearPlane, float farPlane);
    // One step of the orientation watcher (public for tests).
    void WatchOrientation(int orientation);

    void Awake() override;
    void Start() override;

protected:
    virtual void LateStart() {}
    virtual void OnInsetChange(const engine::Vector3& offset);
    virtual void UpdatePosition() {}

private:
    engine::Sequence OrientationWatcher();
};

class GuiElement : public GuiAlignment {
public:
    // --- Scene values: offsets from the aligned place in units of the bounds' size ---
    engine::Vector3 ShowPosition{0};
    engine::Vector3 HidePosition{0};
    float AnimationDuration = 0.5f;
    int showingDirection = 1;
    int hidingDirection = -1;

    // --- State ---
    engine::Vector3 showWorldPosition{0};
    engine::Vector3 hideWorldPosition{0};
    float animationTime = 0;  // 0 = hidden
    int direction = 0;
    bool started = false;
    float animationSpeed = 1;

    virtual void Show();
    virtual void Hide();
    [[nodiscard]] bool IsShown() const { return direction == showingDirection; }

    void Update() override;

protected:
    virtual void LatestStart() {}
    void LateStart() override;
    void OnInsetChange(const engine::Vector3& offset) override;
    // The per-frame slide; the tree bar's view replaces it with its folds.
    virtual void Slide();
};

}  // namespace florimo
