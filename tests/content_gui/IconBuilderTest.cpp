#include <gtest/gtest.h>

#include <cmath>

#include "content/gui/IconBuilder.h"
#include "engine/render/Mesh.h"

using namespace florimo::content::gui;

namespace {
float TriangleArea2D(const Vector2& a, const Vector2& b, const Vector2& c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}
}  // namespace

TEST(IconBuilderTest, TriangulationCoversConcavePolygonsExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<Vector2> polygon;
        float area;  // by hand
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        // An L: 3 x 3 less its upper right 2 x 2.
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5},
        // An arrow: a 2-wide head of height 1 on a 1 x 2 shaft.
        {"arrow", {{0, 3}, {-1, 2}, {-0.5f, 2}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 2}, {1, 2}}, 3},
        // The same L given clockwise.
        {"L clockwise", {{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> tris = Triangulate(c.polygon);
        ASSERT_EQ(tris.size(), 3 * (c.polygon.size() - 2));
        float sum = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const float a = TriangleArea2D(c.polygon[tris[i]], c.polygon[tris[i + 1]], c.polygon[tris[i + 2]]);
            EXPECT_GT(a, 0) << "every triangle counter-clockwise";
            sum += a;
        }
        // No overlap and no gap: the pieces add up to the polygon.
        EXPECT_NEAR(sum, c.area, 1e-4f);
    }
}

TEST(IconBuilderTest, ExtrusionsAreClosedAndFaceOutwards) {
    // A 1 x 1 square from z = -0.5 to 0.5 with a 0.1 bevel; its volume by the divergence theorem.
    const std::vector<Vector2> square = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const Solid s = Extrude(square, -0.5f, 0.5f, 0.1f, Rgb(0xffffff));
    double volume = 0;
    Vector3 normalSum(0);
    for (size_t i = 0; i < s.corners.size(); i += 3) {
        const Vector3 a = s.corners[i], b = s.corners[i + 1], c = s.corners[i + 2];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        normalSum += glm::cross(b - a, c - a);
    }
    // A closed surface: its area vectors cancel.
    EXPECT_NEAR(glm::length(normalSum), 0, 1e-4f);
    // The front 0.1 is a frustum from a 0.8 square to the 1 x 1 square: h/3 (A1 + A2 + sqrt(A1 A2))
    // = 0.1 / 3 x (0.64 + 1 + 0.8) = 0.081333; the rest a 1 x 1 x 0.9 block. Positive: faces outwards.
    EXPECT_NEAR(volume, 0.9 + 0.0813333, 1e-4);
}

TEST(IconBuilderTest, TheOutlineShellLiesOutsideItsWidthAwayAndFacesInwards) {
    const float radius = 0.3f, width = 0.05f;
    const Solid ball = Blob(Vector3(0), Vector3(radius), 2, Rgb(0x80c040));
    const Solid shell = OutlineShell(ball, width, 0.3f);
    ASSERT_EQ(shell.FaceCount(), ball.FaceCount());
    for (size_t i = 0; i < shell.corners.size(); i += 3) {
        const Vector3 a = shell.corners[i], b = shell.corners[i + 1], c = shell.corners[i + 2];
        // A ball's smooth normals point out of its centre: every shell corner sits at r + width.
        for (const Vector3& p : {a, b, c}) ASSERT_NEAR(glm::length(p), radius + width, 1e-4f);
        // Turned inside out: seen from outside it is culled, so only its rim shows.
        ASSERT_LT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0);
        // Darker than the face it outlines.
        ASSERT_LT(shell.colors[i / 3].g, ball.colors[i / 3].g);
    }
}

TEST(IconBuilderTest, FitSquaresThePictureAndFlattensDeepOnesInFrontOfTheirPlate) {
    IconBuilder b;
    // 2 wide, 1 high, 3 deep.
    b.Add(Box({5, 5, 5}, {2, 1, 3}, Rgb(0xff0000)), false);
    b.Fit(0.8f, -0.4f);
    const auto mesh = b.Build("fit");
    const engine::Bounds box = mesh->GetBounds();
    // The wider side spans 0.8 round the origin: 2 -> 0.8, so 1 -> 0.4.
    EXPECT_NEAR(box.Min().x, -0.4f, 1e-4f);
    EXPECT_NEAR(box.Max().x, 0.4f, 1e-4f);
    EXPECT_NEAR(box.Size().y, 0.4f, 1e-4f);
    EXPECT_NEAR(box.center.y, 0, 1e-4f);
    // 3 deep would be 1.2 at that scale; it is pressed into [-0.4, 0].
    EXPECT_NEAR(box.Min().z, -0.4f, 1e-4f);
    EXPECT_NEAR(box.Max().z, 0.0f, 1e-4f);
}

TEST(IconBuilderTest, SeeThroughPartsAreDrawnLastAndOutlinesAreFlaggedUnlit) {
    IconBuilder b;
    b.AddLast(Disc({0, 0, -0.1f}, 0.2f, 8, {0.7f, 0.9f, 1, 0.3f}));
    b.Add(Box({0, 0, 0}, {0.4f, 0.4f, 0.4f}, Rgb(0x336699)), true);
    const auto mesh = b.Build("order");
    const std::vector<int> tris = mesh->Triangles();
    // 12 box faces, 12 shell faces, then the 8 glass faces.
    ASSERT_EQ(tris.size(), 3u * (12 + 12 + 8));
    for (size_t f = 0; f < tris.size() / 3; ++f) {
        const int v = tris[3 * f];
        const bool glass = f >= 24, shell = f >= 12 && f < 24;
        EXPECT_EQ(mesh->Colors()[v].a < 1, glass) << f;
        EXPECT_EQ(mesh->Uv2()[v].x > 0.5f, shell) << f;
    }
}
