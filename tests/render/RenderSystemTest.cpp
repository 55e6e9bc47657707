// What the render system draws, in which order and for which camera, seen through the null backend.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/null/NullBackend.h"
#include "RenderTestScene.h"

using namespace engine;
using namespace render_test;

namespace {
// The tests build a scene, step the runtime once through Frame and read what the null backend
// recorded, so no picture is compared.
class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        Log::SetEcho(false);
        Screen::SetSize(320, 200);
        // The render settings and the quality level are set through static calls and can outlive a
        // test, so each test starts from known values.
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(2);
        auto b = std::make_unique<NullBackend>();
        // Keep the raw pointer before the move: the RenderSystem becomes the owner, and the tests
        // still need to read the records.
        backend = b.get();
        renderer = std::make_unique<RenderSystem>(runtime, std::move(b));
        cube = Primitives::Cube(1);
        red = ColorMaterial("Unlit", Colors::Red, "red");
        green = ColorMaterial("Unlit", Colors::Green, "green");
        glass = ColorMaterial("Unlit/Transparent", Color(1, 1, 1, 0.5f), "glass");
    }
    // The shadow test changes the level, and a failed ASSERT there returns in the middle of its
    // loop. Restoring it here covers that exit too.
    ~RenderSystemTest() override { QualitySettings::SetQualityLevel(2); }

    const FrameRecord& Frame() {
        runtime.Step(1.0f / 60);
        return backend->LastFrame();
    }
    static std::vector<std::string> Names(const std::vector<const DrawRecord*>& draws) {
        std::vector<std::string> out;
        // Column 3 of a glm matrix is the translation. The cast drops the fraction, so a red draw
        // at z = 10 becomes "red@10"; draws less than one unit apart could get the same name.
        for (auto* d : draws) out.push_back(d->materialName + "@" + std::to_string(static_cast<int>(d->matrix[3].z)));
        return out;
    }

    // Comes before scene and renderer, which both depend on it, and is therefore destroyed after
    // them.
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    NullBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> renderer;
    std::shared_ptr<Mesh> cube;
    std::shared_ptr<Material> red, green, glass;
};

// Draws a mesh every frame from LateUpdate, like the game's segments.
class Drawer : public Component {
public:
    std::function<void()> draw;
    void LateUpdate() override {
        // An empty function is allowed, so a test can stop the queued draws by assigning nullptr.
        if (draw) draw();
    }
};
}  // namespace

TEST_F(RenderSystemTest, RecordsEveryDrawOfAFrameWithItsMeshMaterialMatrixLayerAndCamera) {
    Camera& cam = AddCamera(scene, "cam", {0, 0, -10}, {0, 0, 0});
    GameObject& box = AddMeshObject(scene, "box", cube, red, {1, 0, 0}, 3);
    // The lambda below holds this block by reference and passes its address, so it must live
    // through each frame that runs the lambda.
    MaterialPropertyBlock block;
    block.SetFloat("_Fade", 0.25f);
    auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
    const Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(-1, 0, 2));
    drawer.draw = [&] { Graphics::DrawMesh(cube, m, green, 4, nullptr, &block); };

    const FrameRecord& f = Frame();
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_EQ(f.cameras[0].camera, &cam);
    // The camera has the default rect and no target, so its viewport is the whole 320 by 200
    // screen.
    EXPECT_EQ(f.cameras[0].viewport, (RectInt{0, 0, 320, 200}));
    ASSERT_EQ(f.draws.size(), 2u);
    const auto boxDraws = backend->DrawsWith(red.get());
    ASSERT_EQ(boxDraws.size(), 1u);
    EXPECT_EQ(boxDraws[0]->mesh, cube.get());
    EXPECT_EQ(boxDraws[0]->layer, 3);
    EXPECT_EQ(boxDraws[0]->camera, &cam);
    // A draw that comes from a component names its MeshRenderer; one queued through Graphics has
    // none, as the check on the green draw shows.
    EXPECT_EQ(boxDraws[0]->renderer, box.GetComponent<MeshRenderer>());
    EXPECT_EQ(boxDraws[0]->matrix, box.transform().LocalToWorldMatrix());
    const auto queued = backend->DrawsWith(green.get());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->renderer, nullptr);
    EXPECT_EQ(queued[0]->layer, 4);
    EXPECT_EQ(queued[0]->matrix, m);
    // The block sets only _Fade, so this value comes from the block while the colour next to it
    // falls through to the material.
    EXPECT_FLOAT_EQ(queued[0]->GetFloat("_Fade"), 0.25f);
    EXPECT_EQ(queued[0]->GetVector("_Color"), Colors::Green);  // from the material

    // A queued draw lasts one frame; renderers draw every frame.
    drawer.draw = nullptr;
    EXPECT_EQ(Frame().draws.size(), 1u);
}

TEST_F(RenderSystemTest, APropertyBlockChangesOneDrawAndNotTheNext) {
    AddCamera(scene, "cam", {0, 0, -10}, {0, 0, 0});
    MaterialPropertyBlock block;  // reused between calls, as the segments do
    auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
    // The block is changed between two calls that both point to it. If a draw kept only the
    // address, both would show 0.7 at the end of the frame, so the test needs the values as they
    // were at each call. The third call passes no block.
    drawer.draw = [&] {
        block.SetFloat("_Fade", 0.3f);
        block.SetColor("_Color", Colors::Yellow);
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(-2, 0, 0)), red, 0, nullptr, &block);
        block.SetFloat("_Fade", 0.7f);
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(0, 0, 0)), red, 0, nullptr, &block);
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(2, 0, 0)), red, 0);
    };
    Frame();
    const auto redDraws = backend->DrawsWith(red.get());
    ASSERT_EQ(redDraws.size(), 3u);
    std::vector<float> fades;
    std::vector<Vector4> colors;
    for (auto* d : redDraws) {
        fades.push_back(d->GetFloat("_Fade"));
        colors.push_back(d->GetVector("_Color"));
    }
    // The order among equal opaque draws is front to back; sort by x to compare.
    std::vector<std::pair<float, std::pair<float, Vector4>>> byX;
    // Pairs each draw's x with its values, so that the entries at -2, 0 and 2 can be told apart
    // whatever order they were drawn in.
    for (size_t i = 0; i < redDraws.size(); ++i) byX.push_back({redDraws[i]->matrix[3].x, {fades[i], colors[i]}});
    std::sort(byX.begin(), byX.end(), [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_FLOAT_EQ(byX[0].second.first, 0.3f);
    EXPECT_FLOAT_EQ(byX[1].second.first, 0.7f);
    // The draw without a block reads a fade of 0 and the material's own red: nothing is left over
    // from the two calls before it.
    EXPECT_FLOAT_EQ(byX[2].second.first, 0.0f);
    EXPECT_EQ(byX[0].second.second, Colors::Yellow);
    EXPECT_EQ(byX[2].second.second, Colors::Red);
    EXPECT_EQ(red->GetColor("_Color"), Colors::Red);  // the material itself is untouched
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndOnlyTheirLayers) {
    Camera& world = AddCamera(scene, "world", {0, 0, -10}, {0, 0, 0});
    Camera& ui = AddCamera(scene, "ui", {0, 0, -10}, {0, 0, 0});
    Camera& photo = AddCamera(scene, "photo", {0, 0, -10}, {0, 0, 0});
    ui.depth = 5;
    photo.depth = -3;
    // Bit n of the mask stands for layer n. The world camera sees all layers but 5, ui sees 5
    // alone, and photo sees 0 alone until its mask is widened below.
    world.cullingMask = ~(1u << 5);
    ui.cullingMask = 1u << 5;
    ui.clearFlags = CameraClearFlags::Depth;
    photo.cullingMask = 1u << 0;
    AddMeshObject(scene, "ground", cube, green, {0, -1, 0}, 0);
    AddMeshObject(scene, "button", cube, red, {0, 1, 0}, 5);
    AddMeshObject(scene, "animal", cube, glass, {1, 0, 0}, 8);
    auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
    // The fifth argument limits the draw to one camera; the mask of that camera still applies to
    // it.
    drawer.draw = [&] { Graphics::DrawMesh(cube, Matrix4x4(1), green, 8, &photo); };  // for one camera only

    const FrameRecord& f = Frame();
    ASSERT_EQ(f.cameras.size(), 3u);
    // Photo at -3 comes first, world keeps the default depth in the middle, and ui at 5 is last,
    // although they were created in another order.
    EXPECT_EQ(f.cameras[0].camera, &photo);
    EXPECT_EQ(f.cameras[1].camera, &world);
    EXPECT_EQ(f.cameras[2].camera, &ui);
    // Asks the backend anew on each call, so it can be used again after another frame. The layers
    // are sorted because draw order is not the subject here.
    auto layers = [&](const Camera* c) {
        std::vector<int> out;
        for (auto* d : backend->DrawsBy(c)) out.push_back(d->layer);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(layers(&world), (std::vector<int>{0, 8}));
    EXPECT_EQ(layers(&ui), (std::vector<int>{5}));
    EXPECT_EQ(layers(&photo), (std::vector<int>{0}));  // the layer-8 draw names it but its mask lacks layer 8
    photo.cullingMask |= 1u << 8;
    Frame();
    // One 0 from the ground, one 8 from the animal and one 8 from the queued draw.
    EXPECT_EQ(layers(&photo), (std::vector<int>{0, 8, 8}));
    EXPECT_EQ(layers(&world), (std::vector<int>{0, 8}));  // a draw for another camera is not world's

    // A disabled camera gets no pass at all, rather than an empty one.
    ui.SetEnabled(false);
    EXPECT_EQ(Frame().cameras.size(), 2u);
}

TEST_F(RenderSystemTest, OpaqueGoFrontToBackByMaterialThenTransparentBackToFrontByQueue) {
    AddCamera(scene, "cam", {0, 0, 0}, {0, 0, 1});
    // A copy of glass, so that the two differ in name and queue. The name must change because the
    // order is compared through names.
    auto overlay = std::make_shared<Material>(*glass);
    overlay->name = "overlay";
    overlay->SetRenderQueue(RenderQueue::Overlay);
    auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
    drawer.draw = [&] {
        // The depths are neither rising nor falling, so drawing in the order of the calls cannot
        // pass for either kind of sorting.
        for (float z : {30.0f, 10.0f, 20.0f}) {
            const Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(0, 0, z));
            Graphics::DrawMesh(cube, m, glass, 0);
            Graphics::DrawMesh(cube, m, red, 0);
            Graphics::DrawMesh(cube, m, green, 0);
        }
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(0, 0, 5)), overlay, 0);
    };
    Frame();
    const auto names = Names(backend->DrawsBy(Camera::allCameras()[0]));
    // Three depths times three materials, plus the overlay. The iterator ranges below rely on
    // exactly ten entries.
    ASSERT_EQ(names.size(), 10u);
    // Opaque: grouped by material (in some fixed order), each group nearest first.
    const std::vector<std::string> reds = {"red@10", "red@20", "red@30"}, greens = {"green@10", "green@20", "green@30"};
    // The first six entries are the opaque draws, split into two groups of three. Either material
    // may lead, but the two must not mix.
    const std::vector<std::string> first(names.begin(), names.begin() + 3), second(names.begin() + 3, names.begin() + 6);
    EXPECT_TRUE((first == reds && second == greens) || (first == greens && second == reds)) << ::testing::PrintToString(names);
    // Transparent draws go farthest first so that each blends over what lies behind it; the
    // overlay's queue places it after the glass.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 6, names.end()),
              (std::vector<std::string>{"glass@30", "glass@20", "glass@10", "overlay@5"}));
}

TEST_F(RenderSystemTest, DrawsOutsideTheViewAreLeftOut) {
    Camera& cam = AddCamera(scene, "cam", {0, 0, 0}, {0, 0, 1});
    // Places the box at 80 beyond the far plane while those at 10 and 12 stay within range.
    cam.farClipPlane = 50;
    AddMeshObject(scene, "ahead", cube, red, {0, 0, 10});
    AddMeshObject(scene, "behind", cube, red, {0, 0, -10});
    AddMeshObject(scene, "too far", cube, red, {0, 0, 80});
    GameObject& hidden = AddMeshObject(scene, "inactive", cube, red, {0, 0, 12});
    hidden.SetActive(false);
    EXPECT_EQ(Frame().draws.size(), 1u);
    // The boxes behind the camera and beyond the far plane count as culled. The inactive one is
    // not drawn either, but it never reaches the view test and is not in this number.
    EXPECT_EQ(renderer->LastFrameStats().culled, 2);
}

TEST_F(RenderSystemTest, ShadowsFollowTheQualityLevelAndTheMainLight) {
    AddCamera(scene, "cam", {0, 5, -10}, {0, 0, 0});
    AddMeshObject(scene, "ground", Primitives::Plane(20), green);
    AddMeshObject(scene, "box", cube, red, {0, 1, 0});
    AddMeshObject(scene, "pane", cube, glass, {2, 1, 0});
    GameObject& sunObject = scene.CreateGameObject("sun");
    sunObject.transform().SetRotation(Quat::Euler(50, 30, 0));
    Light& sun = sunObject.AddComponent<Light>();
    struct Case {
        int level;
        LightShadows shadows;
        bool expected;
    };
    // Shadows need both a quality level that allows them and a light that casts them. Level 0
    // turns them off even for a soft light, and level 2 does not help a light set to None.
    for (const Case c : {Case{2, LightShadows::Soft, true}, Case{1, LightShadows::Hard, true},
                         Case{0, LightShadows::Soft, false}, Case{2, LightShadows::None, false}}) {
        // The scene is shared by all four cases, so the level and the light's mode are both set
        // before each frame.
        QualitySettings::SetQualityLevel(c.level);
        sun.shadows = c.shadows;
        const FrameRecord& f = Frame();
        ASSERT_EQ(f.cameras.size(), 1u);
        EXPECT_EQ(f.cameras[0].shadows, c.expected) << "level " << c.level;
        if (c.expected) {
            // The two casters are the ground and the red box.
            EXPECT_EQ(f.cameras[0].shadowCasters, 2) << "the transparent pane casts none";
        }
    }
}

TEST_F(RenderSystemTest, OneShadowMapAFrameForTheMainViewReadByEveryPerspectiveCamera) {
    Camera& main = AddCamera(scene, "main", {0, 5, -10}, {0, 0, 0});
    // The tag makes this the main view, the one the shadow map is made for.
    main.gameObject().SetTag("MainCamera");
    Camera& photo = AddCamera(scene, "photo", {3, 5, -10}, {0, 0, 0});
    // The depths fix the order of the passes, so that indices 0, 1 and 2 below are main, photo and
    // ui.
    photo.depth = 1;
    photo.targetTexture = std::make_shared<RenderTexture>(64, 32);
    Camera& ui = AddCamera(scene, "ui", {0, 0, -10}, {0, 0, 0});
    ui.orthographic = true;
    ui.depth = 2;
    AddMeshObject(scene, "ground", Primitives::Plane(20), green);
    AddMeshObject(scene, "box", cube, red, {0, 1, 0});
    GameObject& sunObject = scene.CreateGameObject("sun");
    sunObject.transform().SetRotation(Quat::Euler(50, 30, 0));
    sunObject.AddComponent<Light>().shadows = LightShadows::Hard;
    const FrameRecord& f = Frame();
    // Two cameras show shadows, yet one map was drawn: it is made once per frame and not once per
    // camera.
    EXPECT_EQ(f.shadowMaps, 1);
    EXPECT_EQ(renderer->LastFrameStats().shadowMaps, 1);
    ASSERT_EQ(f.cameras.size(), 3u);
    EXPECT_TRUE(f.cameras[0].shadows);
    EXPECT_TRUE(f.cameras[1].shadows) << "the second perspective camera reads the same map";
    EXPECT_FALSE(f.cameras[2].shadows) << "orthographic cameras draw without shadows";
    // The caster count is reported for the second camera as well, though no map was drawn for it.
    EXPECT_EQ(f.cameras[1].shadowCasters, 2);
}

TEST_F(RenderSystemTest, DebugLinesLastTheirDurationOnTheMainCamera) {
    Camera& main = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0});
    main.gameObject().SetTag("MainCamera");
    Camera& other = AddCamera(scene, "other", {0, 0, -10}, {0, 0, 0});
    other.depth = 1;
    // A step lasts 1/60 s, about 0.017 s, so 0.05 s covers about three frames. The ray below gives
    // no duration.
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Colors::Red, 0.05f);
    Debug::DrawRay({0, 0, 0}, {0, 2, 0}, Colors::Green);
    const FrameRecord& f = Frame();
    // The list holds end points, two for each segment: entries 0 and 1 are the line, 2 and 3 the
    // ray. The ray ends at its start plus its direction, here (0, 2, 0).
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.lines[3].position, Vector3(0, 2, 0));
    // This counts segments and not end points: both belong to the main camera, and the other
    // camera gets none.
    EXPECT_EQ(f.cameras[0].lineCount, 2);
    EXPECT_EQ(f.cameras[1].lineCount, 0);
    EXPECT_EQ(Frame().lines.size(), 2u);  // the ray lasted one frame
    Frame();
    Frame();
    // This is the fifth frame, about 0.083 s in. The check waits well past 0.05 s so that rounding
    // in the summed time cannot decide the result.
    EXPECT_EQ(Frame().lines.size(), 0u);
}

TEST_F(RenderSystemTest, RenderTexturesAndViewportsShapeTheCameraPass) {
    Camera& cam = AddCamera(scene, "cam", {0, 0, -10}, {0, 0, 0});
    // The rect is in fractions of the target: half of 320 gives x = 160 and width 160, and half of
    // 200 gives height 100.
    cam.rect = Rect(0.5f, 0, 0.5f, 0.5f);
    Camera& photo = AddCamera(scene, "photo", {0, 0, -10}, {0, 0, 0});
    photo.targetTexture = std::make_shared<RenderTexture>(64, 32);
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].viewport, (RectInt{160, 0, 160, 100}));
    EXPECT_EQ(f.cameras[1].target, photo.targetTexture.get());
    // With a target texture the viewport is measured on the texture and not on the screen, and the
    // aspect follows: 64 / 32 = 2.
    EXPECT_EQ(f.cameras[1].viewport, (RectInt{0, 0, 64, 32}));
    EXPECT_FLOAT_EQ(photo.Aspect(), 2.0f);
    // Camera::Render draws one camera at once, outside the frame's order.
    photo.Render();
    // The extra pass is added to the record of the frame just drawn: two cameras from the step and
    // one from the direct call.
    EXPECT_EQ(backend->LastFrame().cameras.size(), 3u);
}

// Needs no render system or backend: BakeMesh computes the skinned vertices into an ordinary mesh
// that can be read directly.
TEST(SkinnedMeshRendererTest, VerticesFollowTheirBones) {
    Log::SetEcho(false);
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    auto mesh = std::make_shared<Mesh>("rod");
    const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    mesh->SetVertices(v);
    const Vector3 n[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->SetNormals(n);
    // Two segments, 0 to 1 and 1 to 2, because the rod has no faces.
    const int lines[] = {0, 1, 1, 2};
    mesh->SetIndices(lines, MeshTopology::Lines);
    // The root weight sets no bone index and relies on the default being bone 0.
    BoneWeight root, tip, half;
    root.weight0 = 1;
    tip.boneIndex0 = 1;
    tip.weight0 = 1;
    half.boneIndex0 = 0;
    half.boneIndex1 = 1;
    half.weight0 = half.weight1 = 0.5f;
    // One entry per vertex, in vertex order: the bottom follows bone 0, the middle is shared half
    // and half, and the top follows bone 1.
    const BoneWeight w[] = {root, half, tip};
    mesh->SetBoneWeights(w);
    // Bone 0 at the origin, bone 1 at height 1; bind poses take mesh space into each bone's space.
    const Matrix4x4 bind[] = {Matrix4x4(1), glm::translate(Matrix4x4(1), Vector3(0, -1, 0))};
    mesh->SetBindposes(bind);

    GameObject& body = scene.CreateGameObject("body");
    // An offset of 10 separates the two spaces: baked vertices stay near x = 0, while the world
    // bounds lie near x = 10.
    body.transform().SetPosition({10, 0, 0});
    GameObject& b0 = scene.CreateGameObject("b0", &body.transform());
    GameObject& b1 = scene.CreateGameObject("b1", &b0.transform());
    b1.transform().SetLocalPosition({0, 1, 0});
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    // The order must match the bone indices in the weights and the order of the bind poses.
    skin.bones = {&b0.transform(), &b1.transform()};

    Mesh baked;
    skin.BakeMesh(baked);
    // The bind pose takes the tip from (0, 2, 0) to (0, 1, 0) in the bone's space, and the bone at
    // height 1 takes it back to (0, 2, 0).
    EXPECT_EQ(baked.Vertices()[2], Vector3(0, 2, 0));  // bind pose: unchanged, in the renderer's space
    // Bend the upper bone 90 degrees about z: the tip swings to -x, the middle vertex halfway.
    b1.transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    skin.BakeMesh(baked);
    // In the bone's space the tip is (0, 1, 0). Turned by 90 degrees it becomes (-1, 0, 0), and
    // the bone's height of 1 gives (-1, 1, 0).
    EXPECT_NEAR(baked.Vertices()[2].x, -1, 1e-4f);
    EXPECT_NEAR(baked.Vertices()[2].y, 1, 1e-4f);
    // The middle vertex sits on the joint, at the origin of bone 1, so both bones put it at (0, 1,
    // 0) and the blend leaves it there.
    EXPECT_NEAR(baked.Vertices()[1].y, 1, 1e-4f);
    EXPECT_NEAR(baked.Normals()[2].y, 1, 1e-4f);  // normals turn with their bone
    EXPECT_EQ(baked.Vertices()[0], Vector3(0, 0, 0));
    const Bounds b = skin.WorldBounds();
    // The bent rod spans x from 9 to 10 in the world, which centres a tight box at 9.5. The
    // tolerance also accepts a looser box.
    EXPECT_NEAR(b.center.x, 10, 1.01f);
    // A missing bone leaves its share where the bind pose put it.
    skin.bones[1].Reset();
    skin.BakeMesh(baked);
    // The other bones are still in place, so the tip returns to its mesh position instead of
    // collapsing to the origin for want of a matrix.
    EXPECT_EQ(baked.Vertices()[2], Vector3(0, 2, 0));
}
