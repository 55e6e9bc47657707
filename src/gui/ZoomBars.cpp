/*
 * Runs the zoom view's tools: food buttons that show their stock, the food bar that turns presses
 * and drags into use of one shared food tool, and the outer bar that adds the camera tool and a
 * side tab. ZoomInToolBar hands its food tool to the FoodBar and shows or hides that bar; FoodBar
 * polls its view's buttons and reports to the tool controller. A drag passes the finger from
 * button to tool controller, and PutBack returns it. After the close button, foodBarClosed keeps
 * the food bar away until the tab is released.
 */
#include "src/gui/ZoomBars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/food/FoodInventoryController.h"
#include "src/food/FoodTool.h"
#include "src/gui/CameraTool.h"
#include "src/gui/GuiController.h"
#include "src/gui/RotationButton.h"
#include "src/input/STColliderButton.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

namespace {

FoodTool* ZoomBarsCurrentFoodTool() {
    ToolController* tc = ToolController::Instance();
    return tc ? dynamic_cast<FoodTool*>(tc->CurrentTool()) : nullptr;
}

// Returns the target itself once it lies within maxStep, so a move ends exactly there and a zero
// length is not divided by.
Vector3 ZoomBarsToward(const Vector3& from, const Vector3& to, float maxStep) {
    const Vector3 d = to - from;
    const float len = glm::length(d);
    return len <= maxStep || len <= 0 ? to : from + d / len * maxStep;
}

// Does the ray meet the box (slab test)?
bool ZoomBarsRayMeets(const Ray& ray, const Bounds& b) {
    // t0 to t1 is the stretch of the ray inside the slabs tested so far; starting t0 at 0 leaves
    // out boxes behind the origin.
    float t0 = 0, t1 = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.center[i] - b.extents[i], hi = b.center[i] + b.extents[i];
        // A ray parallel to this pair of planes would mean dividing by almost nothing; it passes
        // only if it starts between them.
        if (std::abs(ray.direction[i]) < 1e-8f) {
            if (ray.origin[i] < lo || ray.origin[i] > hi) return false;
            continue;
        }
        float a = (lo - ray.origin[i]) / ray.direction[i], c = (hi - ray.origin[i]) / ray.direction[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// --- FoodButton ---

int FoodButton::CurrentCount() const {
    const FoodInventoryController* inventory = foodController.Get();
    return inventory ? inventory->Count(FoodCategory) : 0;
}

int FoodButton::ShownItems() const {
    int n = 0;
    for (const auto& t : FoodIndicators)
        if (const Transform* tr = t.Get()) n += tr->gameObject().ActiveSelf();
    return n;
}

void FoodButton::Start() {
    Button::Start();
    FirstStart();
}

// Called from Start and from each ButtonUpdate, so the rest poses are taken before the first
// animation step, whichever comes first.
void FoodButton::FirstStart() {
    if (started) return;
    started = true;
    if (!foodController) foodController = FoodInventoryController::Instance();
    prevValue = CurrentCount();
    originalIndicatorPositions.clear();
    // A missing indicator still gets an entry, because ShowCount uses one index for both lists.
    for (const auto& t : FoodIndicators) originalIndicatorPositions.push_back(t ? t->LocalPosition() : Vector3(0));
    if (Transform* m = MovableBox.Get()) boxOriginalPosition = m->LocalPosition();
    if (Transform* f = FoodBox.Get()) boxOriginalRotation = f->LocalRotation();
    ShowCount(prevValue);
}

// Shows the first n indicators and picks the topmost as currentFood, the one that lifts and sinks.
// The box is squashed to 0.8 of its height, and ButtonUpdate lets it grow back at one unit per
// second, so to full height in 0.2 s.
void FoodButton::ShowCount(int n) {
    for (size_t i = 0; i < FoodIndicators.size(); ++i)
        if (Transform* t = FoodIndicators[i].Get()) t->gameObject().SetActive(static_cast<int>(i) < n);
    // The old top item returns to rest before another is chosen; it would otherwise stay wherever
    // its lift had brought it.
    if (Transform* top = currentFood.Get()) top->SetLocalPosition(originalFoodPosition);
    currentFood = nullptr;
    if (!FoodIndicators.empty()) {
        // With five indicators, n = 3 gives index 2 and n = 9 gives 4. n = 0 gives 0, whose
        // indicator is inactive, so currentFood stays null.
        const size_t i = static_cast<size_t>(std::clamp(n - 1, 0, static_cast<int>(FoodIndicators.size()) - 1));
        if (Transform* t = FoodIndicators[i].Get(); t && t->gameObject().ActiveSelf()) {
            currentFood = t;
            originalFoodPosition = originalIndicatorPositions[i];
            targetFoodPosition = originalFoodPosition + Vec::Up * 0.3f;
        }
    }
    targetBoxScale = Vector3(1);
    if (Transform* m = MovableBox.Get()) m->SetLocalScale({1, 0.8f, 1});
    if (state != ButtonState::MOUSEOUT && state != ButtonState::DOWN) {
        StartRumble();
        if (Transform* top = currentFood.Get()) top->SetLocalPosition(targetFoodPosition);
    }
}

void FoodButton::StartRumble() {
    rotateTimer = rotateMaxTime;
    rotateDirec = Random::Value() < 0.5f ? -1 : 1;
}

Sequence FoodButton::RumbleLater() {
    co_await WaitSeconds{0.2f};
    StartRumble();
}

void FoodButton::Enable() {
    Button::Enable();
    StartCoroutine(RumbleLater());
}

void FoodButton::RumbleStep() {
    Transform* box = FoodBox.Get();
    Transform* movable = MovableBox.Get();
    if (rotateTimer > 0) {
        rotateTimer = std::max(0.0f, rotateTimer - Time::deltaTime);
        // Alternates a quarter second of movement with a quarter second of pause, counted in the
        // time left: 0.6 s gives 6 mod 5 = 1 and moves, 0.4 s gives 4 and pauses.
        if (std::fmod(rotateTimer * 10, 5.0f) < 2.5f) {
            // The sine is 0 at both ends of the timer and 1 in the middle, so the lift is at most
            // 0.1 and fades towards the end.
            if (movable)
                movable->SetLocalPosition(boxOriginalPosition +
                                          Vec::Up * (0.1f * std::sin(Mathf::PI * rotateTimer / rotateMaxTime)));
            if (box) {
                // Swings between -5 and 5 degrees, there and back in 0.2 s; rotateDirec only
                // mirrors it.
                const float roll = (Mathf::PingPong(Time::time * 100, 10) - 5) * static_cast<float>(rotateDirec);
                const Quaternion target = boxOriginalRotation * Quat::AngleAxis(roll, Vec::Forward);
                box->SetLocalRotation(Quat::RotateTowards(box->LocalRotation(), target, 40 * Time::deltaTime));
            }
        }
        return;
    }
    if (box) box->SetLocalRotation(Quat::RotateTowards(box->LocalRotation(), boxOriginalRotation, 100 * Time::deltaTime));
}

void FoodButton::ButtonUpdate() {
    FirstStart();
    const int n = CurrentCount();
    if (n != prevValue) ShowCount(n);
    prevValue = n;
    // With the finger out, the button stops animating the top item; a later ShowCount picks one
    // again.
    if (state == ButtonState::MOUSEOUT) currentFood = nullptr;
    FoodTool* tool = ZoomBarsCurrentFoodTool();
    const bool lifting = state == ButtonState::PRESSED && ToolBarActive && tool && tool->HasFinished;
    // The share is clamped, so a frame longer than 0.05 s lands on the target instead of passing
    // it.
    if (Transform* top = currentFood.Get())
        top->SetLocalPosition(Vec::Lerp(top->LocalPosition(), lifting ? targetFoodPosition : originalFoodPosition,
                                        Mathf::Clamp01(20 * Time::deltaTime)));
    if (Transform* m = MovableBox.Get()) {
        const Vector3 target = state == ButtonState::PRESSED && ToolBarActive && currentFood ? Vector3(1, 0.9f, 1) : targetBoxScale;
        m->SetLocalScale(ZoomBarsToward(m->LocalScale(), target, Time::deltaTime));
    }
    if (state == ButtonState::DOWN) {
        ShowCount(n);
        // An empty box answers a press with a shake and dust, but not while it is still shaking or
        // the current food tool has food in flight, which may be the box's last piece.
        if (n <= 0 && !Rumbling() && !(tool && tool->FoodInFlight())) {
            StartRumble();
            ++dustPuffs;
            if (FoodBoxDust* dust = FoodBoxDust::Instance()) dust->Fire(transform().Position() + Vec::Up * 0.25f);
        }
    }
    RumbleStep();
}

// --- FoodBarView ---

void FoodBarView::Show() {
    showingDirection = 1;
    animationSpeed = 1;
    GuiElement::Show();
    for (auto* b : {&BlueBerryToolButton, &RedBerryToolButton, &AcornToolButton, &MushroomToolButton, &FishToolButton})
        if (FoodButton* f = b->Get()) f->Enable();
}

void FoodBarView::LateStart() {
    bounds = ComputeBounds();
    GuiElement::LateStart();
}

void FoodBarView::Hide() {
    animationSpeed = 1.5f;
    GuiElement::Hide();
    for (auto* b : {&BlueBerryToolButton, &RedBerryToolButton, &AcornToolButton, &MushroomToolButton, &FishToolButton})
        if (FoodButton* f = b->Get()) f->Disable();
}

// --- FoodBar ---

void FoodBar::Awake() { toggleButton = false; }

void FoodBar::Start() {
    ToolBar::Start();
    if (Started) return;
    Started = true;
    if (GuiController* gui = GuiController::Instance()) transform().SetParent(&gui->transform(), true);
    if (ToolController* tc = Tools()) tc->SelectTool(nullptr, true);
    SetSelectedToolButton(nullptr);
}

bool FoodBar::ToolFinished() const {
    const FoodTool* t = foodTool.Get();
    return !t || t->HasFinished;
}

void FoodBar::Show() {
    if (FoodBarView* v = view.Get()) v->Show();
    if (Started && lastToolSelected)
        if (ToolController* tc = Tools()) tc->SelectTool(foodTool.Get(), true);
    Hidden = false;
}

void FoodBar::Hide() {
    // Must be read before the next line empties the selection; Show brings the tool back only if a
    // button was selected here.
    lastToolSelected = selectedToolButton();
    SetSelectedToolButton(nullptr);
    if (FoodBarView* v = view.Get()) v->Hide();
    Hidden = true;
}

// Undoes a drag when the finger brings the food back over its button: the touch goes from the tool
// controller to the button, and the tool lets the food go. The checks before ReleaseTouch leave
// the drag untouched.
void FoodBar::PutBack() {
    FoodTool* tool = foodTool.Get();
    Button* selected = selectedToolButton();
    if (!tool || !tool->dragFood || !selected) return;
    const GuiController* gui = GuiController::Instance();
    const Camera* cam = gui ? gui->GuiCamera.Get() : nullptr;
    STColliderButton* touchButton = selected->TouchButton.Get();
    Collider* collider = touchButton ? touchButton->Collider() : nullptr;
    if (!cam || !collider) return;
    const Ray ray = cam->ScreenPointToRay(Vector3(tool->FoodTouchPosition(), 0));
    if (!ZoomBarsRayMeets(ray, collider->WorldBounds())) return;
    ToolController* tc = Tools();
    std::shared_ptr<STTouch> record = tc ? tc->ReleaseTouch() : nullptr;
    if (!record) return;
    pressedTool = selectedTool;
    // DragOutRule accepts the button through this field, as the selection is emptied below.
    pressedToolButton = selected;
    record->HolderLayer = 42;
    selected->CaptureTouch(record);
    tool->ReleaseFood();
    SetSelectedToolButton(nullptr);
}

// Ignored until the food tool has finished. Pressing the selected button again leaves
// buttonSelected false, which is how Update tells a second tap from a first.
void FoodBar::PressRule(FoodButton& b) {
    if (!ToolFinished()) return;
    if (FoodTool* tool = foodTool.Get()) tool->SelectFood(b.FoodCategory);
    draggedOut = false;
    if (ToolController* tc = Tools()) tc->SelectTool(foodTool.Get(), true);
    SetSelectedToolButton(&b);
}

void FoodBar::DragOutRule(FoodButton& b) {
    if (&b != pressedToolButton.Get() && &b != selectedToolButton()) return;
    if (!ToolFinished()) return;
    // draggedOut keeps one press from beginning two drags; PressRule clears it. BeginDrag needs
    // b.touch, so it comes before ReleaseTouch.
    if (!draggedOut) {
        SetSelectedToolButton(&b);
        if (ToolController* tc = Tools()) tc->BeginDrag(b.touch);
        b.ReleaseTouch();
    }
    draggedOut = true;
}

// Replaces the base polling altogether. Putting back comes first, then drags out, then presses,
// then the selected button's release. A drag out or a press ends the frame's work, so the order of
// the two lists decides between buttons that change together.
void FoodBar::Update() {
    if (Hidden) return;
    FoodBarView* v = view.Get();
    if (!v) return;
    PutBack();
    FoodButton* out[] = {v->BlueBerryToolButton.Get(), v->MushroomToolButton.Get(), v->RedBerryToolButton.Get(),
                         v->AcornToolButton.Get(), v->FishToolButton.Get()};
    for (FoodButton* b : out)
        if (b && b->OnPressOut()) {
            DragOutRule(*b);
            return;
        }
    FoodButton* down[] = {v->RedBerryToolButton.Get(), v->BlueBerryToolButton.Get(), v->MushroomToolButton.Get(),
                          v->AcornToolButton.Get(), v->FishToolButton.Get()};
    for (FoodButton* b : down)
        if (b && b->OnPress()) {
            pressedToolButton = b;
            pressedTool = foodTool.Get();
            PressRule(*b);
            return;
        }
    auto* b = dynamic_cast<FoodButton*>(selectedToolButton());
    if (!b) return;
    // Waiting for the tool keeps the button selected while the last piece is still in use.
    if (ToolFinished() && !b->HasFood()) {
        SetSelectedToolButton(nullptr);
        return;
    }
    // First tap: the press changed the selection, so buttonSelected is true and the release only
    // resets it further down. Second tap: it is false, and the release puts the tool away.
    if (!buttonSelected && b->OnPressRelease() && !draggedOut) {
        SetSelectedToolButton(nullptr);
        if (ToolController* tc = Tools())
            if (tc->CurrentTool() == foodTool.Get()) tc->SelectTool(nullptr, true);
        return;
    }
    if (b->OnPressRelease()) {
        buttonSelected = false;
        draggedOut = false;
    }
}

// --- ZoomInToolBar ---

void ZoomInToolBar::Awake() {
    toggleButton = false;
    if (FoodBar* bar = foodBar.Get()) bar->foodTool = foodTool;
}

void ZoomInToolBar::Start() {
    ToolBar::Start();
    FirstStart();
}

// Runs from Start or an earlier Show; the guard keeps a later Start from clearing a selection made
// since.
void ZoomInToolBar::FirstStart() {
    if (Started) return;
    Started = true;
    if (!cameraTool) cameraTool = GetComponent<CameraTool>();
    if (!foodTool) foodTool = GetComponent<FoodTool>();
    // Repeated from Awake because the lookup above may only now have found the tool.
    if (FoodBar* bar = foodBar.Get()) bar->foodTool = foodTool;
    if (GuiController* gui = GuiController::Instance()) transform().SetParent(&gui->transform(), true);
    if (ToolController* tc = Tools()) tc->SelectTool(nullptr, true);
    SetSelectedToolButton(nullptr);
}

void ZoomInToolBar::Show() {
    FirstStart();
    // A food bar the child put away stays away, its tab at the edge, until the tab brings it back.
    if (foodBarClosed) {
        ShowTab();
    } else {
        if (FoodBar* bar = foodBar.Get()) bar->Show();
        if (CloseButton* c = closeButton.Get()) c->Show();
    }
    if (Button* b = cameraButton.Get()) b->Enable();
}

// foodBarClosed is left as it is, so the next Show brings back the bar or the tab, whichever was
// there.
void ZoomInToolBar::Hide() {
    SetSelectedToolButton(nullptr);
    if (FoodBar* bar = foodBar.Get()) bar->Hide();
    if (CloseButton* c = closeButton.Get()) c->Hide();
    HideTab();
    if (Button* b = cameraButton.Get()) b->Disable();
}

void ZoomInToolBar::ShowTab() {
    if (RotationButton* t = sideTab.Get()) t->Show();
    if (Button* b = sideTabButton.Get()) b->Enable();
}

void ZoomInToolBar::HideTab() {
    if (RotationButton* t = sideTab.Get()) t->Hide();
    if (Button* b = sideTabButton.Get()) b->Disable();
}

void ZoomInToolBar::TabUpdate() {
    CloseButton* close = closeButton.Get();
    if (close && close->OnPressRelease() && !foodBarClosed) {
        // The food bar goes (the close button may not have had its turn yet this frame), and the food
        // tool with it.
        foodBarClosed = true;
        // A second Hide would overwrite lastToolSelected, since the first has already emptied the
        // selection.
        if (FoodBar* bar = foodBar.Get(); bar && !bar->Hidden) bar->Hide();
        close->Hide();
        if (ToolController* tc = Tools())
            if (tc->CurrentTool() == foodTool.Get()) tc->SelectTool(nullptr, true);
        ShowTab();
        return;
    }
    RotationButton* tab = sideTab.Get();
    Button* b = sideTabButton.Get();
    if (!tab || !b || !foodBarClosed) return;
    const STColliderButton* collider = b->TouchButton.Get();
    const std::shared_ptr<STTouch> finger = collider ? collider->HeldTouch() : nullptr;
    // A finger at 480 on a screen 1920 wide gives 0.25; no finger gives 0.
    const float p = finger ? finger->Position.x / static_cast<float>(std::max(1, Screen::width)) : 0;
    if (b->OnPress()) {
        tab->StartDrag(p);
    } else if (b->OnPressRelease()) {
        // A tap or a pull, let go anywhere: the food bar comes back.
        tab->EndDrag();
        foodBarClosed = false;
        HideTab();
        if (FoodBar* bar = foodBar.Get()) bar->Show();
        if (close) close->Show();
    } else if (finger && tab->Dragging()) {
        tab->UpdateDrag(p);
    } else if (tab->Dragging()) {
        tab->EndDrag();  // the finger was taken away
    }
}

// The camera button acts on the press and skips OnPress, so the base class handles no release or
// drag for it: one press takes the camera tool, the next puts it away.
void ZoomInToolBar::VisibleUpdate() {
    TabUpdate();
    Button* b = cameraButton.Get();
    if (!b || !b->OnPress()) return;
    ToolController* tc = Tools();
    if (!tc) return;
    if (tc->CurrentTool() == cameraTool.Get())
        tc->SelectTool(nullptr, true);
    else
        tc->SelectTool(cameraTool.Get(), true);
}

// --- CameraButton ---

void CameraButton::Start() {
    Button::Start();
    // The open pose is read once; read again in mid-turn, it would shift both end poses.
    if (turned) return;
    turned = true;
    open = transform().LocalRotation();
    close = Quat::AngleAxis(180, Vec::Up) * open;
}

void CameraButton::ButtonUpdate() {
    const ToolController* tc = ToolController::Instance();
    const bool photo = tc && dynamic_cast<const CameraTool*>(tc->CurrentTool());
    closeBlend = Mathf::Lerp(closeBlend, photo ? 1.0f : 0.0f, 10 * Time::deltaTime);
    transform().SetLocalRotation(glm::slerp(open, close, closeBlend));
}

void CameraButton::Show() {
    if (GuiElement* e = guiElem.Get()) e->Show();
    Enable();
}

void CameraButton::Hide() {
    if (GuiElement* e = guiElem.Get()) e->Hide();
    Disable();
}

// --- CloseButton ---

void CloseButton::ButtonUpdate() {
    BaseStep();
    if (OnPressRelease())
        if (ToolBar* bar = closes.Get()) bar->Hide();
}

void CloseButton::Show() {
    // Hide may have switched the object off, so this comes before the rest.
    gameObject().SetActive(true);
    if (GuiElement* e = guiElem.Get()) e->Show();
    Enable();
}

void CloseButton::Hide() {
    if (GuiElement* e = guiElem.Get()) e->Hide();
    Disable();
    if (!guiElem) {
        // Nothing slides it away. Put away in the frame of its own release, it would keep that state
        // (states settle only on active buttons) and close the bar again when it comes back.
        state = ButtonState::NORMAL;
        gameObject().SetActive(false);
    }
}

}  // namespace florimo
