// Camera projections and conversions, view-volume tests and the choice of the main camera.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderTexture.h"
#include "RenderTestScene.h"

using namespace engine;
using namespace render_test;

namespace {
// EXPECT_NEAR does not stop the test, so all three axes are compared even after one fails. A
// failure is reported at these lines and not at the caller, which is why the loop below adds a
// trace with the case name.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Screen::SetSize(1280, 800);
    }
    // Must stay above scene: members initialise in declaration order, and scene is bound by a call
    // on this object.
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
};
}  // namespace

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripForEveryKindOfCamera) {
    struct Case {
        const char* name;
        bool orthographic;
        Rect rect;
        int targetSize;  // 0: the screen
    };
    const Case cases[] = {
        {"perspective, full screen", false, {0, 0, 1, 1}, 0},
        {"orthographic, full screen", true, {0, 0, 1, 1}, 0},
        {"perspective, right half", false, {0.5f, 0, 0.5f, 1}, 0},
        {"orthographic, into a texture", true, {0, 0, 1, 1}, 256},
        {"perspective, top-left quarter of a texture", false, {0, 0.5f, 0.5f, 0.5f}, 512},
    };
    // One camera serves all the cases, so the loop sets the projection, rect and target each time
    // and nothing carries over from the case before.
    Camera& cam = AddCamera(scene, "cam", {3, 4, -10}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.orthographic = c.orthographic;
        cam.rect = c.rect;
        cam.targetTexture = c.targetSize ? std::make_shared<RenderTexture>(c.targetSize, c.targetSize) : nullptr;
        for (const Vector3 p : {Vector3(0, 0, 0), Vector3(1.5f, -0.5f, 2), Vector3(-2, 1, -3)}) {
            // A round trip alone would also pass if both directions shared the same mistake, so
            // the depth and the ray are checked separately below.
            const Vector3 s = cam.WorldToScreenPoint(p);
            ExpectNear(cam.ScreenToWorldPoint(s), p);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
            // The z of a screen point is the distance in front of the camera.
            EXPECT_NEAR(s.z, glm::dot(p - cam.transform().Position(), cam.transform().Forward()), 1e-3f);
            // A ray through the screen point passes through the world point.
            const Ray ray = cam.ScreenPointToRay(s);
            // The cross product is zero when the point lies on the ray's line. Its length grows
            // with the distance to the point, hence the wider tolerance of 1e-2. The positive dot
            // product then rules out a point behind the ray's origin.
            const Vector3 toPoint = p - ray.origin;
            ExpectNear(glm::cross(ray.direction, toPoint), Vector3(0), 1e-2f);
            EXPECT_GT(glm::dot(ray.direction, toPoint), 0);
        }
    }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndCentreLooksAhead) {
    Camera& cam = AddCamera(scene, "cam", {0, 0, -10}, {0, 0, 0});
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    // The camera looks straight at the origin, so the point lands at half of 1280 and half of 800,
    // with a z of 10 for the distance from -10 to 0.
    EXPECT_NEAR(centre.x, 640, 1e-2f);
    EXPECT_NEAR(centre.y, 400, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-3f);
    const Vector3 upRight = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(upRight.x, centre.x);
    EXPECT_GT(upRight.y, centre.y);
    const Ray ray = cam.ScreenPointToRay({640, 400, 0});
    ExpectNear(ray.direction, Vec::Forward);
    // The vertical field of view spans the screen height.
    const float halfHeight = 10 * std::tan(glm::radians(cam.fieldOfView * 0.5f));
    // A point 10 units ahead and 10 * tan(fov / 2) up lies on the upper edge of the view, which is
    // pixel row 800.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, halfHeight, 0}).y, 800, 0.5f);

    cam.orthographic = true;
    // This is half the height of the view: y = 5 reaches the top edge, and with the aspect of 1.6
    // the left edge is at x = -8.
    cam.orthographicSize = 5;
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 0}).y, 800, 1e-2f);
    EXPECT_NEAR(cam.WorldToScreenPoint({-5 * 1.6f, 0, 0}).x, 0, 1e-2f);
    // Orthographic rays are parallel, so even the corner pixel looks straight ahead; in
    // perspective this ray would lean outwards.
    ExpectNear(cam.ScreenPointToRay({0, 0, 0}).direction, Vec::Forward);
}

TEST_F(CameraTest, FrustumPlanesKeepWhatTheCameraSees) {
    Camera& cam = AddCamera(scene, "cam", {0, 0, 0}, {0, 0, 1});
    // Both clip distances are set here because the cases depend on them: one box sits on the near
    // plane at 0.5 and another lies past 100.
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 100;
    const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(cam);
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // The box around the camera encloses the whole view volume, so no corner of it is inside; a
    // test that looked only at corners would reject it. The last box takes 30 degrees as half the
    // default field of view: the edge at z = 10 is 0.577 * 1.6 * 10 = 9.24, and the box is centred
    // at 9.14.
    const Case cases[] = {
        {"ahead", Bounds({0, 0, 10}, Vector3(1)), true},
        {"behind", Bounds({0, 0, -5}, Vector3(1)), false},
        {"beyond the far plane", Bounds({0, 0, 150}, Vector3(1)), false},
        {"far off to the left", Bounds({-50, 0, 10}, Vector3(1)), false},
        {"straddling the near plane", Bounds({0, 0, 0.5f}, Vector3(2)), true},
        {"around the camera", Bounds({0, 0, 0}, Vector3(400)), true},
        {"just inside the right edge", Bounds({std::tan(glm::radians(30.0f)) * 1.6f * 10 - 0.1f, 0, 10}, Vector3(0.1f)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.name;
    // Unit normals make a plane's signed distance a real length.
    for (const Plane& p : planes) EXPECT_NEAR(glm::length(p.normal), 1, 1e-4f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneUnlessSetAndCamerasSortByDepth) {
    Camera& a = AddCamera(scene, "a", {0, 0, 0}, {0, 0, 1});
    Camera& b = AddCamera(scene, "b", {0, 0, 0}, {0, 0, 1});
    Camera& c = AddCamera(scene, "c", {0, 0, 0}, {0, 0, 1});
    // Three enabled cameras exist but none has the tag, so there is no fallback to just any
    // camera.
    EXPECT_EQ(Camera::main(), nullptr);
    b.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &b);
    Camera::SetMain(&c);
    EXPECT_EQ(Camera::main(), &c);
    c.SetEnabled(false);  // a disabled choice falls back to the tag
    EXPECT_EQ(Camera::main(), &b);
    c.SetEnabled(true);
    // Clears the explicit choice; otherwise c, enabled again, would still be the main camera and
    // the null check below could not hold.
    Camera::SetMain(nullptr);
    b.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // All three cameras must be active again for the sorted list below to hold three entries.
    b.gameObject().SetActive(true);

    a.depth = 2;
    b.depth = -1;
    c.depth = 2;
    const auto order = Camera::allCameras();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &b);
    EXPECT_EQ(order[1], &a);  // equal depths keep creation order
    EXPECT_EQ(order[2], &c);
}
