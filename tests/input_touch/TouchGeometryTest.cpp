// A record's screen position turned into world rays and points through the service's camera.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {
constexpr float kTol = 1e-3f;

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}

struct GeometryWorld : TouchWorld {
    GeometryWorld() : TouchWorld("") {
        auto& go = runtime.ActiveScene().CreateGameObject("camera");
        go.transform().SetPosition({5, 1, -10});
        camera = &go.AddComponent<Camera>();
        service->MainCamera = camera;
        centre.Position = {640, 400};  // the middle of the 1280 x 800 screen
        corner.Position = {1280, 800};
    }
    Camera* camera = nullptr;
    STTouch centre;
    STTouch corner;
};
}  // namespace

TEST(STTouchGeometry, DensityIndependentPosition) {
    TouchWorld w("");
    STTouch t;
    t.Position = {320, 640};
    struct Case {
        float dpi;
        Vector2 expected;
    };
    for (const Case& c : {Case{320, {160, 320}}, Case{160, {320, 640}}, Case{0, {320, 640}}}) {
        Screen::dpi = c.dpi;
        EXPECT_EQ(t.DIPos(), c.expected) << "dpi " << c.dpi;
    }
    Screen::dpi = 96;
}

TEST(STTouchGeometry, RaysAndPointsThroughTheMainCamera) {
    GeometryWorld w;
    const Ray ray = w.centre.ToRay();
    ExpectNear(ray.direction, {0, 0, 1});
    ExpectNear(w.centre.ScreenPositionAtDepth(20), {5, 1, 10});
    // The corner point at a depth lies on the corner's ray, that depth in front of the camera.
    const Vector3 p = w.corner.ScreenPositionAtDepth(10);
    EXPECT_NEAR(p.z, 0, kTol);
    EXPECT_GT(p.x, 5);
    EXPECT_GT(p.y, 1);
    const Ray cornerRay = w.corner.ToRay();
    ExpectNear(Vec::Normalized(p - cornerRay.origin), cornerRay.direction);
    // An explicit camera overrides the service's.
    auto& other = w.runtime.ActiveScene().CreateGameObject("other").AddComponent<Camera>();
    ExpectNear(w.centre.ScreenPositionAtDepth(other, 3), {0, 0, 3});
}

TEST(STTouchGeometry, PointsOnPlanes) {
    GeometryWorld w;
    ExpectNear(w.centre.ScreenPositionAtDepthOnPlane(4), {5, 1, 4});
    EXPECT_NEAR(w.corner.ScreenPositionAtDepthOnPlane(4).z, 4, kTol);
    // A plane behind the camera: the point at the negative distance, on the ray's line.
    ExpectNear(w.centre.ScreenPositionAtDepthOnPlane(-30), {5, 1, -30});
    // A ground plane under the corner ray is met ahead of the camera.
    const Vector3 ground = w.corner.ScreenPositionOnPlane(Plane(Vec::Down, Vector3(0, 20, 0)));
    EXPECT_NEAR(ground.y, 20, kTol);
}

TEST(STTouchGeometry, WithoutACameraTheFunctionsLogAndStaySafe) {
    TouchWorld w("");
    STTouch t;
    t.Position = {10, 20};
    const Ray ray = t.ToRay();
    EXPECT_TRUE(std::isfinite(ray.origin.x));
    EXPECT_EQ(t.ScreenPositionAtDepth(3), Vector3(10, 20, 3));
    EXPECT_GE(w.log.size(), 2u);
}
