// The five kinds of tree drawn with OpenGL (offscreen): every crown shows its own colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

TEST(TreeRenderGlTest, EachKindOfTreeShowsItsOwnCrownColour) {
    Log::SetEcho(false);
    Random::InitState(3);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 640, 400, error);
    // A machine that can't open a window skips the test, but a window that opens without a usable
    // GL setup fails it.
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(gl) << error;

    Scene& scene = runtime.ActiveScene();
    content::RegisterTreeContent();
    scene.BeginBuild();
    content::BuildWorld(scene);
    TreeController& trees = content::BuildTrees(scene);
    // Set before the first frame runs, so that no starting forest stands among the five trees or
    // hides them.
    trees.InitialForests = 0;
    scene.EndBuild();
    runtime.RunFrames(1);

    // Five trees in a row on a flat stretch, one of each kind, and a camera in front of them.
    const Vector2 base(50, 50);
    // The ground is smoothed before planting and before its height is read for the camera, so both
    // use the final surface.
    for (int i = 0; i < 8; ++i) NatureLib::ToolRaise(base, 14, 0, 1, 0);  // smooth only
    std::vector<TreeObjectInstance*> row;
    for (int k = 0; k < 5; ++k) {
        const TreeBrush& brush = *trees.GetBrush(static_cast<TreeCategory>(k));
        // The offsets run from -8 to 8 in steps of 4, which puts the trees at x 42, 46, 50, 54 and
        // 58, centred on the base point.
        TreeObjectInstance* t = trees.PlaceTree(base + Vector2((k - 2) * 4.0f, 0), brush, brush.Trees.front(), true);
        ASSERT_NE(t, nullptr);
        t->GrowTo(1);
        row.push_back(t);
    }
    GameObject& camObject = scene.CreateGameObject("RowCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.depth = 10;  // drawn over the world's own camera
    cam.fieldOfView = 40;
    const float ground = NatureLib::GetDepth(base);
    // The camera stands 22 units in front of the row and looks slightly down: a slope of 0.05
    // lowers the line of sight by 1.1, to 1.9 above the base ground at the trees.
    camObject.transform().SetPositionAndRotation(Vector3(base.x, ground + 3, base.y - 22),
                                                 Quat::LookRotation(Vector3(0, -0.05f, 1)));
    runtime.RunFrames(3);

    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    std::vector<Color> crowns;
    for (TreeObjectInstance* t : row) {
        const Bounds local = t->MasterObject->SharedMesh->GetBounds();
        // The sample point lies on the model's own vertical axis, 72% of the way up its mesh: 3.6
        // for a mesh 5 high that starts at 0. The instance's matrix then carries it to where this
        // tree is drawn.
        const Vector3 crown(t->MeshCombineInstance.transform * Vector4(0, local.Min().y + 0.72f * local.Size().y, 0, 1));
        const Vector3 s = cam.WorldToScreenPoint(crown);
        Color sum(0);
        int n = 0;
        // Averages 25 pixels, so that one dark facet or edge doesn't decide the colour. Clamping
        // keeps the reads inside the picture.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx, ++n)
                sum += shot->GetPixel(std::clamp(static_cast<int>(s.x) + dx, 0, shot->Width() - 1),
                                      std::clamp(static_cast<int>(s.y) + dy, 0, shot->Height() - 1));
        const Color c = sum / static_cast<float>(n);
        crowns.push_back(c);
        SCOPED_TRACE(t->MasterObject->Name);
        // Coloured leaves or needles, not an untextured white or grey, and greener than anything else.
        EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.1f) << c.r << " " << c.g << " " << c.b;
        EXPECT_GE(c.g, c.r);
        EXPECT_GE(c.g, c.b);
    }
    // Each pair is compared once, without alpha. A difference of 0.03 in two channels gives about
    // 0.042 and just passes.
    for (size_t i = 0; i < crowns.size(); ++i)
        for (size_t j = i + 1; j < crowns.size(); ++j)
            EXPECT_GT(glm::distance(Vector3(crowns[i]), Vector3(crowns[j])), 0.04f)
                << row[i]->MasterObject->Name << " vs " << row[j]->MasterObject->Name;
}
