#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/gui/GuiArt.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

using namespace florimo;
using engine::Vector3;

namespace {
// Each test starts from an empty registry with the art registered afresh, so a test that loads or
// removes assets leaves nothing behind for the next, in any order.
class GuiArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Resources::Clear();
        content::RegisterGuiArt();
    }
    void TearDown() override { engine::Resources::Clear(); }
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The box a mesh's vertices fill.
engine::Bounds VertexBox(const engine::Mesh& m) {
    engine::Bounds b(m.Vertices().front(), Vector3(0));
    for (const Vector3& v : m.Vertices()) b.Encapsulate(v);
    return b;
}
}  // namespace

TEST_F(GuiArtTest, EveryListedPathResolvesToAMeshWithColoursAndFacetNormals) {
    const std::vector<std::string> paths = content::GuiArtMeshPaths();
    // The buttons the bars and screens name, the five tree kinds twice, seven animals, five foods twice.
    const std::set<std::string> unique(paths.begin(), paths.end());
    EXPECT_EQ(unique.size(), paths.size());
    for (const char* must : {"Gui/Buttons/Play", "Gui/Buttons/Home", "Gui/Buttons/Back", "Gui/Buttons/Close",
                             "Gui/Buttons/Camera", "Gui/Icons/Zoom", "Gui/Icons/Raise", "Gui/Icons/Dig",
                             "Gui/Icons/RemoveTree", "Gui/Icons/Sapling/Alder", "Gui/Icons/Tree/Spruce",
                             "Gui/Icons/Animal/Beaver", "Gui/Icons/Food/Fish", "Gui/Food/Box/Acorn",
                             "Gui/Plates/Round", "Gui/Plates/BarLeft", "Gui/Plates/BarRight",
                             "Gui/Plates/TreeMarker", "Gui/Plates/SideTab", "Gui/Logo/Mark", "Gui/Logo/Title"})
        EXPECT_TRUE(unique.count(must)) << must;
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](auto& p) { return StartsWith(p, "Gui/Icons/Sapling/"); }), 5);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](auto& p) { return StartsWith(p, "Gui/Icons/Tree/"); }), 5);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](auto& p) { return StartsWith(p, "Gui/Icons/Animal/"); }), 7);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](auto& p) { return StartsWith(p, "Gui/Icons/Food/"); }), 5);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](auto& p) { return StartsWith(p, "Gui/Food/Box/"); }), 5);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto mesh = engine::Resources::Load<engine::Mesh>(path);
        ASSERT_NE(mesh, nullptr);
        ASSERT_GT(mesh->VertexCount(), 0);
        ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        ASSERT_EQ(mesh->Colors().size(), mesh->Vertices().size());
        ASSERT_EQ(mesh->Uv2().size(), mesh->Vertices().size());
        const std::vector<int> tris = mesh->Triangles();
        ASSERT_EQ(tris.size() % 3, 0u);
        int outlined = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector3 a = mesh->Vertices()[tris[i]], b = mesh->Vertices()[tris[i + 1]], c = mesh->Vertices()[tris[i + 2]];
            const Vector3 face = glm::normalize(glm::cross(b - a, c - a));
            for (int k = 0; k < 3; ++k) {
                const Vector3 n = mesh->Normals()[tris[i + k]];
                // Unit, and the face's own: one flat shade per facet, wound as it faces.
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
                ASSERT_GT(glm::dot(n, face), 0.999f);
                const engine::Color col = mesh->Colors()[tris[i + k]];
                ASSERT_TRUE(col.r >= 0 && col.r <= 1 && col.g >= 0 && col.g <= 1 && col.b >= 0 && col.b <= 1);
            }
            if (mesh->Uv2()[tris[i]].x > 0.5f) ++outlined;
        }
        // Every picture carries its outline.
        EXPECT_GT(outlined, 0);
        // The bounds the renderer culls by hold every vertex.
        const engine::Bounds box = VertexBox(*mesh);
        EXPECT_TRUE(mesh->GetBounds().Contains(box.Min() + Vector3(1e-4f)) && mesh->GetBounds().Contains(box.Max() - Vector3(1e-4f)));
    }
}

TEST_F(GuiArtTest, PicturesPlatesAndButtonsKeepToTheirDocumentedBoxes) {
    // Outlines included: a picture and its plate drawn at one place never cut into each other, and a
    // button of scale s covers s world units.
    for (const std::string& path : content::GuiArtMeshPaths()) {
        SCOPED_TRACE(path);
        const engine::Bounds b = VertexBox(*engine::Resources::Load<engine::Mesh>(path));
        const bool picture = StartsWith(path, "Gui/Icons/");
        const bool plate = path == "Gui/Plates/Round" || path == "Gui/Plates/SideTab";
        if (picture || plate || StartsWith(path, "Gui/Buttons/")) {
            EXPECT_GE(b.Min().x, -0.5f);
            EXPECT_LE(b.Max().x, 0.5f);
            EXPECT_GE(b.Min().y, -0.5f);
            EXPECT_LE(b.Max().y, 0.5f);
        }
        if (picture) {
            EXPECT_GE(b.Min().z, -0.5f);
            EXPECT_LE(b.Max().z, 1e-4f);
            // Big enough to read: the larger side spans most of the square.
            EXPECT_GT(std::max(b.Size().x, b.Size().y), 0.75f);
        }
        if (StartsWith(path, "Gui/Plates/Round")) {
            EXPECT_GE(b.Min().z, -1e-4f);
            EXPECT_LE(b.Max().z, 0.15f);
        }
    }
    // The marker rings a plate: it lies round the plate's rim, not over the picture.
    const auto marker = engine::Resources::Load<engine::Mesh>("Gui/Plates/TreeMarker");
    const float rim = VertexBox(*engine::Resources::Load<engine::Mesh>("Gui/Plates/Round")).extents.x;
    for (const Vector3& v : marker->Vertices()) ASSERT_GT(glm::length(Vector3(v.x, v.y, 0)), rim - 0.08f);
    // The bar halves meet at x = 0 and reach out to about one unit on their own side.
    const engine::Bounds left = VertexBox(*engine::Resources::Load<engine::Mesh>("Gui/Plates/BarLeft"));
    const engine::Bounds right = VertexBox(*engine::Resources::Load<engine::Mesh>("Gui/Plates/BarRight"));
    EXPECT_NEAR(left.Min().x, -1.0f, 0.04f);
    EXPECT_NEAR(left.Max().x, 0.0f, 0.04f);
    EXPECT_NEAR(right.Min().x, 0.0f, 0.04f);
    EXPECT_NEAR(right.Max().x, 1.0f, 0.04f);
    EXPECT_NEAR(left.Size().y, 0.5f, 0.08f);
    // The logo's title is two units wide.
    const engine::Bounds title = VertexBox(*engine::Resources::Load<engine::Mesh>("Gui/Logo/Title"));
    EXPECT_NEAR(title.Size().x, 2.0f, 0.1f);
}

TEST_F(GuiArtTest, TheMagnifierGlassIsSeeThroughAndCentredWhereDocumented) {
    const auto lens = engine::Resources::Load<engine::Mesh>("Gui/Icons/Zoom");
    ASSERT_NE(lens, nullptr);
    // The see-through faces are the glass round the documented centre; they come last, so they
    // blend over the rest of the picture and the world behind.
    const std::vector<int> tris = lens->Triangles();
    engine::Bounds glass;
    bool any = false, opaqueAfterGlass = false;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const bool seeThrough = lens->Colors()[tris[i]].a < 0.5f;
        if (seeThrough) {
            for (int k = 0; k < 3; ++k) {
                if (!any) glass = engine::Bounds(lens->Vertices()[tris[i + k]], Vector3(0));
                glass.Encapsulate(lens->Vertices()[tris[i + k]]);
                any = true;
            }
        } else if (any && lens->Colors()[tris[i]].a >= 1) {
            opaqueAfterGlass = opaqueAfterGlass || lens->Uv2()[tris[i]].x > 0.5f;
        }
    }
    ASSERT_TRUE(any);
    EXPECT_FALSE(opaqueAfterGlass);
    EXPECT_NEAR(glass.center.x, content::MagnifierLensCentre.x, 0.01f);
    EXPECT_NEAR(glass.center.y, content::MagnifierLensCentre.y, 0.01f);
    EXPECT_GT(glass.Size().x, 0.4f);  // most of the lens
}

TEST_F(GuiArtTest, LogoPicturesHaveTheirSizesAndAPictureOnATransparentGround) {
    struct Case {
        int name, width, height;
    };
    for (const Case c : {Case{640, 160, 80}, Case{768, 192, 96}, Case{1536, 384, 192}}) {
        SCOPED_TRACE(c.name);
        const auto tex = engine::Resources::Load<engine::Texture2D>(content::LogoPicturePath(c.name));
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->Width(), c.width);
        EXPECT_EQ(tex->Height(), c.height);
        EXPECT_EQ(tex->Format(), engine::TextureFormat::RGBA32);
        ASSERT_TRUE(tex->HasPixels());  // the photograph reads them
        int opaque = 0, clear = 0, soft = 0;
        for (const auto& p : tex->GetPixels32()) {
            if (p.a == 255) ++opaque;
            else if (p.a == 0) ++clear;
            else ++soft;
        }
        const int total = c.width * c.height;
        // A picture that fills much of its frame, with room round it and smoothed edges.
        EXPECT_GT(opaque, total / 4);
        EXPECT_GT(clear, total / 20);
        EXPECT_GT(soft, 0);
        // The corners above the hills are sky: transparent.
        EXPECT_EQ(tex->GetPixel32(0, c.height - 1).a, 0);
        EXPECT_EQ(tex->GetPixel32(c.width - 1, c.height - 1).a, 0);
        // Low in the middle stand the hills.
        EXPECT_EQ(tex->GetPixel32(c.width / 2, c.height / 5).a, 255);
    }
    EXPECT_EQ(content::MakeLogoPicture(1000), nullptr);
    EXPECT_EQ(engine::Resources::TryLoad<engine::Texture2D>("Textures/Logo/naturelogo_1000"), nullptr);
}

TEST_F(GuiArtTest, TheLogoBirdHasItsSixClipsAndTheyMoveItsBones) {
    engine::Runtime runtime;
    const auto prefab = engine::Resources::Load<engine::Prefab>("Gui/Logo/Bird");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject& bird = runtime.ActiveScene().Instantiate(*prefab);
    EXPECT_EQ(bird.Name(), "LogoBird");
    auto* animation = bird.GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr);
    auto* renderer = bird.GetComponentInChildren<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->SharedMaterial(), nullptr);
    EXPECT_EQ(renderer->SharedMaterial()->GetShader(), content::GuiIconShader());
    // Its own material, so fading the bird fades nothing else.
    EXPECT_NE(renderer->SharedMaterial(), content::GuiIconMaterial());
    for (const char* name : {"birdFlyIn", "birdFlyOut", "birdIdle", "birdLookAround", "birdPick1", "birdPick2"}) {
        SCOPED_TRACE(name);
        engine::AnimationState* state = animation->GetState(name);
        ASSERT_NE(state, nullptr);
        const engine::AnimationClip& clip = state->Clip();
        EXPECT_GT(clip.Length(), 0.2f);
        // Every keyed path is a transform below the root.
        for (const auto& curve : clip.Curves()) EXPECT_NE(bird.transform().Find(curve.path), nullptr) << curve.path;
    }
    // Flying in ends standing on the root; flying out ends far off the perch.
    engine::Transform* model = bird.transform().Find("Model");
    ASSERT_NE(model, nullptr);
    auto poseAt = [&](const char* clip, float t) {
        animation->Play(clip);
        animation->GetState(clip)->SetTime(t);
        animation->Sample();
        return model->LocalPosition();
    };
    const float in = animation->GetState("birdFlyIn")->Clip().Length();
    EXPECT_GT(glm::length(poseAt("birdFlyIn", 0)), 1.5f);
    EXPECT_LT(glm::length(poseAt("birdFlyIn", in)), 1e-3f);
    const float out = animation->GetState("birdFlyOut")->Clip().Length();
    EXPECT_LT(glm::length(poseAt("birdFlyOut", 0)), 1e-3f);
    EXPECT_GT(glm::length(poseAt("birdFlyOut", out)), 1.5f);
    // The idles stand still on the perch.
    for (const char* idle : {"birdIdle", "birdLookAround", "birdPick1", "birdPick2"})
        EXPECT_LT(glm::length(poseAt(idle, 0.3f)), 1e-3f) << idle;
}

TEST_F(GuiArtTest, TheIconShaderStartsOpaqueAndUntinted) {
    const auto shader = engine::Resources::Load<engine::Shader>("Shaders/Gui/Icon");
    ASSERT_NE(shader, nullptr);
    const auto* alpha = shader->Defaults().Find(engine::PropertyToID("_Alpha"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(std::get<float>(*alpha), 1.0f);
    for (const char* name : {"_Color", "_TintColor"}) {
        const auto* c = shader->Defaults().Find(engine::PropertyToID(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(std::get<engine::Vector4>(*c), engine::Vector4(1)) << name;
    }
    EXPECT_EQ(shader->State().blend, engine::BlendMode::Alpha);
    EXPECT_EQ(engine::Resources::Load<engine::Material>("Gui/Materials/Icon")->GetShader(), shader);
}

TEST_F(GuiArtTest, RegisteringAgainKeepsWhatWasLoaded) {
    const auto first = engine::Resources::Load<engine::Mesh>("Gui/Buttons/Home");
    content::RegisterGuiArt();
    EXPECT_EQ(engine::Resources::Load<engine::Mesh>("Gui/Buttons/Home"), first);
    EXPECT_EQ(content::MakeGuiMesh("Gui/Nothing"), nullptr);
}
