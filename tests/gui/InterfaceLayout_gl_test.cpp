// Every interface element of each view, drawn with OpenGL (offscreen) on a 1280 x 800 screen and on a
// 2048 x 1536 tablet screen: on screen, not hidden behind anything (taking it away changes what shows
// where it is), hit areas at least a tenth of the width, apart from each other and clear of the
// bottom edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/cameras/ViewsScene.h"
#include "content/gui/ZoomViewGui.h"
#include "content/interface/InterfaceScene.h"
#include "content/light/LightContent.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CameraRotation.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/gui/HomeScreen.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {

// Starts inside out, so the first point added sets all four edges. A rectangle that never gets a
// point overlaps nothing on the screen, covers no pixels in Change and has a negative width, so it
// fails the minimum size checks.
struct ScreenRect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(const Camera& cam, const Bounds& b) {
        // The bits of i pick the corner: 5 is binary 101, so it takes the largest x, the smallest
        // y and the largest z. All eight are projected because, seen by a turned camera, any
        // corner of the box can be the outermost on screen.
        for (int i = 0; i < 8; ++i) {
            const Vector3 c(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z);
            const Vector3 s = cam.WorldToScreenPoint(c);
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
    }
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // overlapping.
    [[nodiscard]] bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// One thing the player should see. The drawn rectangle comes from the renderers, the hit rectangle
// from the button's collider; hit stays empty for the globe and the logo parts, which are not
// checked as buttons. The renderer pointers are borrowed from the scene and last only as long as
// it does.
struct Element {
    std::string name;
    std::vector<Renderer*> renderers;
    ScreenRect drawn;
    bool button = false;
    ScreenRect hit;
};

// Appends to the list without clearing it. Renderers that are switched off are left out, which
// matters later: CheckView switches every collected renderer back on, and would otherwise reveal
// ones that were meant to be off.
void CollectRenderers(GameObject& go, std::vector<Renderer*>& out) {
    for (Renderer* r : go.GetComponentsInChildren<Renderer>())
        if (r->Enabled()) out.push_back(r);
}

// The enabled buttons under the GUI controller, the globe and, on the home screen, the logo's parts.
std::vector<Element> Elements(const Camera& cam) {
    std::vector<Element> out;
    GuiController& gui = *GuiController::Instance();
    // Walks the tree with an explicit stack. An inactive object is dropped before its children are
    // pushed, so its whole branch is skipped, while the children of a disabled button are still
    // visited.
    std::vector<Transform*> open{&gui.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (!t->gameObject().ActiveInHierarchy()) continue;
        for (Transform* c : t->Children()) open.push_back(c);
        const Button* b = t->gameObject().GetComponent<Button>();
        if (!b || !b->IsEnabled()) continue;
        Element e{t->gameObject().Name(), {}, {}, true, {}};
        CollectRenderers(t->gameObject(), e.renderers);
        if (const Collider* c = t->gameObject().GetComponent<Collider>()) e.hit.Add(cam, c->WorldBounds());
        out.push_back(std::move(e));
    }
    if (CameraRotation* globe = CameraRotation::Instance(); globe && globe->Enabled() && globe->Globe) {
        Element e{"Globe", {}, {}, false, {}};
        CollectRenderers(*globe->Globe, e.renderers);
        out.push_back(std::move(e));
    }
    if (gui.HomeScreen() && gui.Logo) {
        for (const char* part : {"LogoVesk", "LogoNature"})
            if (Transform* t = gui.Logo->transform().Find(part)) {
                Element e{part, {}, {}, false, {}};
                CollectRenderers(t->gameObject(), e.renderers);
                out.push_back(std::move(e));
            }
    }
    // Done once at the end for all three kinds of element. One without renderers keeps its
    // inside-out rectangle and is reported as having nothing drawn.
    for (Element& e : out)
        for (Renderer* r : e.renderers) e.drawn.Add(cam, r->WorldBounds());
    return out;
}

// The buttons of the scene that are active but not enabled (another view's, or hidden ones).
std::vector<Button*> DeadButtons(Scene& scene) {
    std::vector<Button*> out;
    for (GameObject* root : scene.RootObjects())
        for (Button* b : root->GetComponentsInChildren<Button>())
            if (b->gameObject().ActiveInHierarchy() && !b->IsEnabled()) out.push_back(b);
    return out;
}

// Mean colour change inside the rectangle between two frames.
float Change(const Texture2D& a, const Texture2D& b, const ScreenRect& r) {
    float sum = 0;
    int n = 0;
    // The rectangle is clamped to the picture and every third pixel is sampled both ways, about a
    // ninth of them. Both pictures must have the same size, since the limits are taken from the
    // first alone.
    for (int y = std::max(0, static_cast<int>(r.y0)); y < std::min(a.Height(), static_cast<int>(r.y1)); y += 3)
        for (int x = std::max(0, static_cast<int>(r.x0)); x < std::min(a.Width(), static_cast<int>(r.x1)); x += 3) {
            const Color d = glm::abs(a.GetPixel(x, y) - b.GetPixel(x, y));
            // Averages the three channels: a difference of 0.3, 0.1 and 0.2 counts as 0.2. Alpha
            // is ignored.
            sum += (d.r + d.g + d.b) / 3;
            ++n;
        }
    // With no pixel sampled the result is 0, which the caller treats as hidden.
    return n ? sum / static_cast<float>(n) : 0;
}

// Checks the view as it stands, then runs frames of its own for the pictures. The minimum count
// keeps a view that shows no elements from passing with nothing to check.
void CheckView(Runtime& runtime, const char* view, int w, int h, size_t expectedAtLeast) {
    SCOPED_TRACE(std::string(view) + " at " + std::to_string(w) + " x " + std::to_string(h));
    const Camera& cam = *GuiController::Instance()->GuiCamera;
    std::vector<Element> elements = Elements(cam);
    EXPECT_GE(elements.size(), expectedAtLeast);
    // Both the width and the height of a hit area are measured against the screen's width: 128
    // pixels at 1280, 204.8 at 2048, less one pixel for rounding.
    const float tenth = static_cast<float>(w) / 10;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.renderers.empty()) << "nothing drawn";
        EXPECT_GE(e.drawn.x0, -1);
        EXPECT_GE(e.drawn.y0, -1);
        EXPECT_LE(e.drawn.x1, static_cast<float>(w) + 1);
        EXPECT_LE(e.drawn.y1, static_cast<float>(h) + 1);
        if (!e.button) continue;
        EXPECT_GE(e.hit.x1 - e.hit.x0, tenth - 1) << "hit area narrower than a tenth of the width";
        EXPECT_GE(e.hit.y1 - e.hit.y0, tenth - 1) << "hit area lower than a tenth of the width";
        EXPECT_GE(e.hit.y0, 0.05f * static_cast<float>(h)) << "along the bottom edge";
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (size_t j = i + 1; j < elements.size(); ++j) {
            if (elements[j].button) {
                EXPECT_FALSE(e.hit.Overlaps(elements[j].hit)) << "touches " << elements[j].name;
            }
        }
    }
    // A button that does not answer must not show: a child taps it in vain (another view's bar left on
    // screen, say, over this one's buttons).
    for (Button* b : DeadButtons(runtime.ActiveScene())) {
        ScreenRect drawn;
        std::vector<Renderer*> renderers;
        CollectRenderers(b->gameObject(), renderers);
        for (Renderer* r : renderers) drawn.Add(cam, r->WorldBounds());
        // Only what reaches the screen counts, so a disabled button may stay active if it is
        // parked outside or has no enabled renderer.
        const ScreenRect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
        EXPECT_FALSE(!renderers.empty() && drawn.Overlaps(screen)) << b->gameObject().Name() << " shows but does not answer";
    }
    // Each element is what shows where it is drawn: taking it away changes its place on the screen.
    runtime.RunFrames(1);
    // The one reference picture for every element below. The view must have come to rest by now,
    // because movement between the pictures would count as change too.
    const auto with = ScreenCapture::CaptureScreenshotAsTexture();
    for (const Element& e : elements) {
        for (Renderer* r : e.renderers) r->SetEnabled(false);
        runtime.RunFrames(1);
        const auto without = ScreenCapture::CaptureScreenshotAsTexture();
        // Switched back on before the next element's turn, so each picture lacks exactly one
        // element.
        for (Renderer* r : e.renderers) r->SetEnabled(true);
        // The mean is over the whole rectangle, so an element filling only a tenth of it must
        // change its own pixels by more than 0.4 on average.
        EXPECT_GT(Change(*with, *without, e.drawn), 0.04f) << e.name << " is hidden";
    }
}

}  // namespace

TEST(InterfaceLayoutGlTest, EveryElementShowsInEveryViewOnBothScreens) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 800}, {2048, 1536}};
    for (const auto& size : sizes) {
        Log::SetEcho(false);
        // A fixed seed, set again for each size, gives both screens the same random sequence.
        Random::InitState(5);
        Screen::SetSize(size.w, size.h);
        Runtime runtime;
        std::string error;
        auto gl = test_support::GlWindow::Open(runtime, size.w, size.h, error);
        // Failing to get a window skips the test, whereas a window without a usable GL setup fails
        // it on the next line.
        if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
        ASSERT_TRUE(gl) << error;
        Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        content::RegisterTreeContent();
        content::BuildWorld(scene, false);
        CameraController& cc = content::BuildViews(scene, content::StartView::Home);
        content::BuildDayCycle(scene, DayTime::Day);
        (void)content::BuildTrees(scene);
        // The order is fixed by what is passed on: the tree tools need the player's tools, and the
        // interface needs both.
        content::Tools tools = content::AddPlayerTools(scene);
        content::TreeTools treeTools = content::AddTreeTools(scene, tools);
        content::BuildInterface(scene, tools, treeTools);
        content::BuildZoomViewGui(scene);  // the zoom view's bars, made with the scene and hidden elsewhere
        scene.EndBuild();
        runtime.RunFrames(2);
        content::FinishTerrainTextures();
        runtime.RunFrames(240);  // the home screen, its logo and its play button
        CheckView(runtime, "home", size.w, size.h, 3);

        // The views follow one another in the same runtime, so each starts from the state the last
        // one left, and the frames run in between let the change of view finish.
        cc.SwitchToOverviewFromHome();
        runtime.RunFrames(180);
        GuiController::Instance()->ShowTreeBar();
        runtime.RunFrames(90);
        CheckView(runtime, "overview with the tree bar", size.w, size.h, 12);

        cc.SwitchToZoomView({50, 0, 50});
        runtime.RunFrames(150);
        CheckView(runtime, "zoom view", size.w, size.h, 2);
    }
    // Screen size and log echo are global and outlive the runtime, so they are set back for the
    // tests that follow.
    Screen::SetSize(1280, 800);
    Log::SetEcho(true);
}
