// Interface layout: where an element lands for each alignment, the notch inset and its orientation
// watcher, the depth layers, and the show/hide slide. Expected places are worked by hand for an
// orthographic camera at the origin looking along +z, half-height 5, on the screen sizes given; and the
// side tab's slide.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/device/DeviceLockFilter.h"
#include "src/gui/GuiAlignment.h"
#include "src/gui/RotationButton.h"

using namespace engine;
using namespace florimo;

namespace {

class LayoutWorld {
public:
    explicit LayoutWorld(int w = 1280, int h = 800) {
        Screen::SetSize(w, h);
        auto& go = runtime.ActiveScene().CreateGameObject("gui camera");
        camera = &go.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 50;
    }
    ~LayoutWorld() { Screen::SetSize(1280, 800); }

    // A 2 x 1 box element at scene place p (z = its layer); `setup` fills its values before it wakes.
    template <class T = GuiAlignment>
    T& Add(const Vector3& p, const std::function<void(T&)>& setup) {
        Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        auto& go = scene.CreateGameObject("element");
        go.transform().SetPosition(p);
        go.AddComponent<BoxCollider>().SetSize({2, 1, 1});
        T& a = go.AddComponent<T>();
        a.BackupCamera = camera;
        setup(a);
        scene.EndBuild();
        return a;
    }

    Runtime runtime;
    Camera* camera = nullptr;
};

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

}  // namespace

// 1280 x 800 shows x in [-8, 8] and y in [-5, 5]; layer 0 lies at 0.1 + 49.9 / 11 = 4.5364.
TEST(GuiAlignmentTest, PlacesElementsAtTheirScreenPoints) {
    constexpr float layer0 = 0.1f + 49.9f / 11;
    struct Case {
        const char* name;
        Vector3 scene;
        GuiAlignmentPoint alignment, anchor;
        Vector2 anchorOffset;
        float virtualWidth;
        Vector3 expected;
    };
    const Case cases[] = {
        // The box's top-right corner on the screen's: centre (8 - 1, 5 - 0.5), whatever the anchor value.
        {"top-right, anchored", {3, 3, 0}, GuiAlignmentPoint::TopRight, GuiAlignmentPoint::Center, {0, 0}, 1, {7, 4.5f, layer0}},
        {"top-right, other anchor", {3, 3, 0}, GuiAlignmentPoint::TopRight, GuiAlignmentPoint::BottomLeft, {0, 0}, 1, {7, 4.5f, layer0}},
        // Without an anchor the centre sits on the corner.
        {"top-right, no anchor", {3, 3, 0}, GuiAlignmentPoint::TopRight, GuiAlignmentPoint::Custom, {0, 0}, 1, {8, 5, layer0}},
        // Custom keeps (1, 2) and puts the box's minimum corner there: centre (1 + 1, 2 + 0.5).
        {"custom, anchored", {1, 2, 0}, GuiAlignmentPoint::Custom, GuiAlignmentPoint::Center, {0, 0}, 1, {2, 2.5f, layer0}},
        // ... and with the anchor half a width along, the box's bottom middle goes there.
        {"custom, anchor offset", {1, 2, 0}, GuiAlignmentPoint::Custom, GuiAlignmentPoint::Center, {0.5f, 0}, 1, {1, 2.5f, layer0}},
        // Half the virtual width: the right edge's middle is the screen's middle.
        {"virtual width 0.5", {3, 3, 0}, GuiAlignmentPoint::RightCenter, GuiAlignmentPoint::Custom, {0, 0}, 0.5f, {0, 0, layer0}},
        {"bottom-left", {3, 3, 0}, GuiAlignmentPoint::BottomLeft, GuiAlignmentPoint::Custom, {0, 0}, 1, {-8, -5, layer0}},
    };
    for (const Case& c : cases) {
        LayoutWorld world;
        auto& a = world.Add(c.scene, std::function<void(GuiAlignment&)>([&](GuiAlignment& g) {
                                g.Alignment = c.alignment;
                                g.Anchor = c.anchor;
                                g.AnchorOffset = c.anchorOffset;
                                g.VirtualScreenWidth = c.virtualWidth;
                            }));
        world.runtime.Step(0.02f);
        ExpectNear(a.transform().Position(), c.expected, c.name);
        ExpectNear(a.originalPosition, c.expected, c.name);
    }
}

// Layer z of the scene becomes a depth inside the clip range: ten layers in eleven gaps of 49.9 / 11.
TEST(GuiAlignmentTest, EveryLayerLiesInsideTheClipRange) {
    const struct {
        float layer;
        float expected;
    } cases[] = {{0, 0.1f + 49.9f / 11}, {4, 0.1f + 5 * 49.9f / 11}, {9, 0.1f + 10 * 49.9f / 11}};
    for (const auto& c : cases) {
        LayoutWorld world;
        auto& a = world.Add(Vector3(0, 0, c.layer), std::function<void(GuiAlignment&)>([](GuiAlignment& g) {
                                g.Alignment = GuiAlignmentPoint::Center;
                            }));
        world.runtime.Step(0.02f);
        EXPECT_NEAR(a.transform().Position().z, c.expected, 1e-3f) << "layer " << c.layer;
        EXPECT_LT(a.transform().Position().z, world.camera->farClipPlane);
    }
    // SkipZ keeps the scene's own z.
    LayoutWorld world;
    auto& kept = world.Add(Vector3(0, 0, 7.5f), std::function<void(GuiAlignment&)>([](GuiAlignment& g) {
                               g.Alignment = GuiAlignmentPoint::Center;
                               g.SkipZ = true;
                           }));
    world.runtime.Step(0.02f);
    EXPECT_FLOAT_EQ(kept.transform().Position().z, 7.5f);
}

TEST(GuiAlignmentTest, InsetIsRescaledToTheScreenWidth) {
    auto filter = std::make_shared<DeviceLockFilter>();
    filter->passed = true;
    LayoutWorld world(1218, 563);
    auto& a = world.Add(Vector3(0), std::function<void(GuiAlignment&)>([&](GuiAlignment& g) {
                            g.InsetOnIphoneX = true;
                            g.ApplyInsetDeviceFilter = filter;
                            g.Inset = {132, 0};
                        }));
    EXPECT_TRUE(a.applyInset);
    EXPECT_FLOAT_EQ(a.Inset.x, 66);
    // A device that fails the filter gets no inset.
    filter->passed = false;
    auto& b = world.Add(Vector3(0), std::function<void(GuiAlignment&)>([&](GuiAlignment& g) {
                            g.InsetOnIphoneX = true;
                            g.ApplyInsetDeviceFilter = filter;
                            g.Inset = {132, 0};
                        }));
    EXPECT_FALSE(b.applyInset);
    EXPECT_FLOAT_EQ(b.Inset.x, 132);
}

// 2436 x 1000 pixels: 0.01 world units a pixel, x from -12.18. An inset of 100 pixels is one unit.
TEST(GuiAlignmentTest, InsetFollowsTheOrientation) {
    auto filter = std::make_shared<DeviceLockFilter>();
    filter->passed = true;
    LayoutWorld world(2436, 1000);
    auto& a = world.Add(Vector3(0), std::function<void(GuiAlignment&)>([&](GuiAlignment& g) {
                            g.Alignment = GuiAlignmentPoint::LeftCenter;
                            g.InsetOnIphoneX = true;
                            g.ApplyInsetDeviceFilter = filter;
                            g.Inset = {100, 0};
                            g.ApplyInsetOrientationFilter = 1 << static_cast<int>(ScreenOrientation::LandscapeLeft);
                        }));
    Screen::orientation = ScreenOrientation::LandscapeLeft;
    world.runtime.Step(0.02f);
    world.runtime.Step(0.02f);
    EXPECT_NEAR(a.transform().Position().x, -11.18f, 1e-3f);
    const struct {
        ScreenOrientation turn;
        float x;
    } steps[] = {
        {ScreenOrientation::LandscapeRight, -12.18f},  // the inset no longer applies
        {ScreenOrientation::Unknown, -12.18f},         // an unknown orientation changes nothing
        {ScreenOrientation::LandscapeLeft, -11.18f},   // back: inset again
    };
    for (const auto& s : steps) {
        Screen::orientation = s.turn;
        world.runtime.Step(0.02f);
        EXPECT_NEAR(a.transform().Position().x, s.x, 1e-3f) << "orientation " << static_cast<int>(s.turn);
    }
    Screen::orientation = ScreenOrientation::LandscapeLeft;
}

// The slide eases in quadratically: a quarter of the way at half the time when showing; hiding is 1.5
// times as fast.
TEST(GuiElementTest, SlidesBetweenItsHideAndShowPlaces) {
    LayoutWorld world;
    auto& e = world.Add<GuiElement>(Vector3(0), std::function<void(GuiElement&)>([](GuiElement& g) {
                                        g.Alignment = GuiAlignmentPoint::Center;
                                        g.ShowPosition = {0, 0, 0};
                                        g.HidePosition = {0, -4, 0};  // four heights (4 units) below
                                    }));
    world.runtime.Step(0.02f);
    EXPECT_NEAR(e.transform().Position().y, -4, 1e-4f) << "starts hidden";
    e.Show();
    for (int i = 0; i < 10; ++i) world.runtime.Step(0.025f);  // 0.25 s of 0.5
    EXPECT_NEAR(e.transform().Position().y, -4 + 4 * 0.25f, 1e-3f);
    for (int i = 0; i < 10; ++i) world.runtime.Step(0.025f);
    EXPECT_NEAR(e.transform().Position().y, 0, 1e-4f);
    e.Hide();
    for (int i = 0; i < 4; ++i) world.runtime.Step(0.025f);  // 0.1 s at 1.5: animationTime 0.35
    EXPECT_NEAR(e.transform().Position().y, -4 + 4 * 0.49f, 1e-3f);
}

// The side tab, 2 units wide, placed at x = 5 (its place with the tab fully out). On the right edge
// (FlipX false) it hides at 5 + 2 = 7, peeks at 7 - 0.12 x 2 = 6.76 and is pulled between
// 7 - 0.35 x 2 = 6.3 and 6.3 - 0.4 x 2 = 5.5; on the left edge all of it mirrored about 5.
TEST(SideTabTest, ItHidesPeeksAndFollowsAPullEasedBetweenItsLimits) {
    struct Case {
        bool flipX;
        float hidden, shown;
        float pulledAtQuarter, pulledAtThreeQuarters;  // the finger at 1/4 and 3/4 of the screen width
    };
    // The pull's share d runs 1 - p on the right edge, p on the left; the place is
    // 6.3 - 0.8 x sin(d x pi/2) on the right (d 3/4: 0.92388, d 1/4: 0.38268), 3.7 + 0.8 x sin(...) left.
    const Case cases[] = {
        {false, 7, 6.76f, 5.5609f, 5.9939f},
        {true, 3, 3.24f, 4.0061f, 4.4391f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flipX ? "left edge" : "right edge");
        LayoutWorld world;
        auto& tab = world.Add<RotationButton>({5, 0, 10}, [&](RotationButton& t) {
            t.FlipX = c.flipX;
            t.SkipZ = true;
        });
        auto settle = [&] {
            for (int i = 0; i < 120; ++i) world.runtime.Step(0.02f);
            return tab.transform().Position().x;
        };
        world.runtime.Step(0.02f);
        EXPECT_NEAR(tab.transform().Position().x, c.hidden, 1e-3f);
        tab.Show();
        world.runtime.Step(0.02f);
        // One frame covers 10 x 0.02 = a fifth of the way.
        EXPECT_NEAR(tab.transform().Position().x, c.hidden + (c.shown - c.hidden) * 0.2f, 1e-3f);
        EXPECT_NEAR(settle(), c.shown, 1e-3f);
        tab.StartDrag(0.25f);
        EXPECT_NEAR(settle(), c.pulledAtQuarter, 1e-3f);
        tab.UpdateDrag(0.75f);
        EXPECT_NEAR(settle(), c.pulledAtThreeQuarters, 1e-3f);
        tab.EndDrag();
        EXPECT_NEAR(settle(), c.shown, 1e-3f);
        tab.StartDrag(0.5f);
        tab.Hide();
        EXPECT_FALSE(tab.Dragging());
        EXPECT_NEAR(settle(), c.hidden, 1e-3f);
    }
}
