/*
 * Connects the touch service to the current tool and turns screen positions into map points.
 * onTouch only takes or drops the held finger; Update compares that finger with currentToolActive
 * and calls Begin, Continue or End. SelectTool clears the flag but keeps the finger, which is how
 * a new tool gets its own Begin. The conversions use the zero vector as their sign for a miss, so
 * callers must test for it before using the point.
 */
#include "src/tools/ToolController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "src/input/SimplyTouch.h"
#include "src/tools/NatureTool.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

namespace {
// The ground search along a screen ray.
constexpr float RayPrecision = 0.001f;
constexpr int RayIterations = 10;
// Water points stay this far inside the map.
constexpr float WaterPadding = 4;
}  // namespace

// --- Lifecycle ---

void ToolController::Start() {
    natureController = NatureController::Instance();
    if (SimplyTouch* st = SimplyTouch::Instance()) {
        st->AddTouchDelegate<&ToolController::onTouch>(*this, TouchPriority::TOOL);
        registered = true;
    } else {
        Log::Warning("ToolController: no touch service; tools get no fingers");
    }
}

void ToolController::OnDestroy() {
    // The registered flag keeps a controller that found no touch service at Start from removing a
    // handler it did not add.
    if (registered)
        if (SimplyTouch* st = SimplyTouch::Instance()) (void)st->RemoveTouchDelegate<&ToolController::onTouch>(*this);
    registered = false;
}

// --- Fingers ---

void ToolController::onTouch(const STTouchList& touches) {
    if (!IsActiveAndEnabled()) return;
    NatureTool* tool = currentTool.Get();
    if (!tool) return;
    // While a finger is held, further presses are neither offered to the tool nor marked Used,
    // which leaves them to other handlers.
    if (!touch) {
        // Every new press goes to the tool; when several land in one frame the last one drives it.
        for (const auto& candidate : touches) {
            if (!candidate || candidate->Used || candidate->State != STTouchState::Press) continue;
            if (!tool->CaptureTouch(*candidate)) continue;
            touch = candidate;
            candidate->Used = true;
        }
    } else if (touch->State == STTouchState::Release) {
        // currentToolActive stays set, and that is what makes Update send End. A finger pressed
        // and released before any Update gets neither Begin nor End.
        touch.reset();  // the tool hears End on the next frame step
    }
}

void ToolController::Update() {
    NatureTool* tool = currentTool.Get();
    if (!tool) return;
    if (touch) {
        if (currentToolActive) {
            tool->Continue(touch);
        } else {
            // The layer and the flag are set before the call, so the tool already sees them inside
            // Begin.
            touch->HolderLayer = gameObject().Layer();
            currentToolActive = true;
            tool->Begin(touch);
        }
    } else if (currentToolActive) {
        // Cleared before End, so End goes out once per finger and CurrentToolActive() is already
        // false inside it.
        currentToolActive = false;
        tool->End();
    }
}

void ToolController::BeginDrag(const std::shared_ptr<STTouch>& dragged) {
    NatureTool* tool = currentTool.Get();
    if (!tool || !dragged) return;
    touch = dragged;
    // Setting the flag here makes the next Update send Continue instead of Begin. A finger held
    // before is replaced without an End.
    currentToolActive = true;
    tool->BeginDrag(touch);
    touch->HolderLayer = gameObject().Layer();
}

std::shared_ptr<STTouch> ToolController::ReleaseTouch() {
    if (!touch) return nullptr;
    // The move empties touch while currentToolActive stays as it was, so a tool that had begun
    // gets End on the next Update.
    std::shared_ptr<STTouch> released = std::move(touch);
    // Back to an unclaimed press, so that another handler can take it as a new finger.
    released->Used = false;
    released->State = STTouchState::Press;
    return released;
}

void ToolController::OnLeftOverRelease(const std::shared_ptr<STTouch>& released) {
    if (NatureTool* tool = currentTool.Get()) tool->OnLeftOverRelease(released);
}

// --- Tools ---

void ToolController::SelectTool(NatureTool* tool, bool selectedByUser) {
    NatureTool* old = currentTool.Get();
    if (old && old != tool) old->Unselected();
    // Selecting the current tool again also clears this, so a held finger then gets a second Begin
    // with no End between.
    currentToolActive = false;
    currentTool = tool;
    if (tool) tool->Selected(selectedByUser);
}

void ToolController::Disable() {
    SelectTool(nullptr, true);
    // Dropped after the switch; with no current tool and the flag cleared, the old tool hears
    // Unselected but no End.
    touch.reset();
}

// --- Screen to map ---

Camera* ToolController::MainCamera() const {
    // The camera controller's main camera once it exists; the engine's main camera stands in for it.
    return Camera::main();
}

Vector3 ToolController::ScreenToMapPos(const Vector2& screenPos) const {
    const Camera* cam = MainCamera();
    if (!cam) return Vec::Zero;
    return RayToMapPos(cam->ScreenPointToRay(Vector3(screenPos, 0)));
}

Vector3 ToolController::RayToMapPos(const Ray& ray) const {
    RaycastHit hit;
    // The default mask of 0 skips the physics query and goes straight to the ground search.
    if (RaycastMask != 0 && Physics::Raycast(ray, hit, RaycastDistance, RaycastMask))
        return ray.origin + ray.direction * hit.distance;
    return NatureLib::GetPointByRay(ray, RayPrecision, RayIterations);
}

Vector3 ToolController::ScreenToMapWaterPos(const Vector2& screenPos) const {
    const Camera* cam = MainCamera();
    if (!cam) return Vec::Zero;
    return RayToMapWaterPos(cam->ScreenPointToRay(Vector3(screenPos, 0)));
}

Vector3 ToolController::RayToMapWaterPos(const Ray& ray) const {
    const NatureController* world = World();
    if (!world) return Vec::Zero;
    float enter = 0;
    if (!world->WaterPlane.Raycast(ray, enter)) return Vec::Zero;
    // The padding pulls points near the border inwards, so the result can lie off the ray.
    return world->PosSafe(ray.GetPoint(enter), WaterPadding);
}

Vector3 ToolController::ScreenToMapPosSafe(const Vector2& screenPos, float padding) const {
    const Vector3 p = ScreenToMapPos(screenPos);
    if (p == Vec::Zero) return p;  // a miss stays a miss
    return PosSafe(p, padding);
}

// --- The world's operations ---

NatureController* ToolController::World() const {
    // The lookup covers calls made before Start or when no world existed then; the result can
    // still be null.
    if (NatureController* nc = natureController.Get()) return nc;
    return NatureController::Instance();
}

Vector3 ToolController::PosSafe(const Vector3& pos, float padding) const {
    const NatureController* world = World();
    return world ? world->PosSafe(pos, padding) : pos;
}

Vector2 ToolController::PosSafe2D(const Vector2& pos, float padding) const {
    const NatureController* world = World();
    return world ? world->PosSafe2D(pos, padding) : pos;
}

float ToolController::DepthOnMap(const Vector2& pos) const { return NatureLib::GetDepth(pos); }

}  // namespace florimo
