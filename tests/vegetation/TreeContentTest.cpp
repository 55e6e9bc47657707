/*
 * Checks the tree content without a world or a runtime, from the generated meshes up to the
 * settings read from JSON. The model tests build each kind directly and measure the result: its
 * size, perches, winding, normals and colours. The settings tests go through the content readers
 * with an error counter subscribed to the log, so they see both the values returned and whether a
 * fallback was reported. Broken input is expected to give usable defaults plus logged errors, not
 * fewer brushes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/core/LowPoly.h"
#include "content/vegetation/TreeAssets.h"
#include "content/vegetation/TreeModels.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace florimo;
using engine::Vector3;

namespace {
constexpr TreeCategory Kinds[] = {TreeCategory::Pine, TreeCategory::Birch, TreeCategory::Spruce, TreeCategory::Alder,
                                  TreeCategory::Oak};

// Counts log errors while alive.
struct TreeErrorCount {
    int errors = 0;
    int id;
    TreeErrorCount() {
        engine::Log::SetEcho(false);
        // The handler holds this object's address, so the counter must stay where it was built and
        // unsubscribe before it goes; a later error would otherwise write to a dead object.
        id = engine::Log::Subscribe([this](const engine::LogEntry& e) { errors += e.type == engine::LogType::Error; });
    }
    ~TreeErrorCount() { engine::Log::Unsubscribe(id); }
};
}  // namespace

TEST(TreeModelsTest, EveryModelHasItsMeshesFacingOutwardAndItsMeasures) {
    for (TreeCategory kind : Kinds)
        for (int v = 1; v <= content::TreeVariants; ++v) {
            auto model = content::MakeTreeModel(kind, v);
            SCOPED_TRACE(model->Name);
            ASSERT_TRUE(model->SharedMesh && model->SharedLODMesh && model->SharedShadowMesh);
            EXPECT_LT(model->SharedLODMesh->VertexCount(), model->SharedMesh->VertexCount());
            // The shadow is a blob on the ground as wide as the crown.
            const engine::Bounds shadow = model->SharedShadowMesh->GetBounds();
            EXPECT_LT(shadow.Max().y, 0.1f);
            // The tolerance is a quarter of the shadow's width: a shadow 4 wide accepts a crown
            // from 3 to 5 wide.
            EXPECT_NEAR(shadow.Size().x, model->SharedMesh->GetBounds().Size().x, 0.25f * shadow.Size().x);
            EXPECT_GT(model->StemRadius, 0);
            EXPECT_LT(model->StemRadius, model->Radius);
            EXPECT_GT(model->StemLength, 0);
            EXPECT_GE(model->BirdPlacements.size(), 3u);

            const engine::Mesh& mesh = *model->SharedMesh;
            const engine::Bounds bounds = mesh.GetBounds();
            EXPECT_NEAR(bounds.Min().y, 0, 0.05f) << "stands on the ground";
            EXPECT_GT(bounds.Size().y, 3.5f);
            // The crown is about as wide as the collision circle that keeps crowns apart.
            EXPECT_GT(bounds.Size().x, 1.6f * model->Radius);
            // With a radius of 2 the crown may be between 3.2 and 5.2 wide, around the circle's
            // own diameter of 4.
            EXPECT_LT(bounds.Size().x, 2.6f * model->Radius);
            engine::Bounds around = bounds;
            // Grown slightly so that a perch lying exactly on the edge of the mesh is not lost to
            // rounding.
            around.Expand(0.01f);
            for (const auto& perch : model->BirdPlacements) EXPECT_TRUE(around.Contains(perch.position));

            // Stored normals are the face normals of the winding, and point out of the trunk axis.
            const auto& vs = mesh.Vertices();
            const auto tris = mesh.Triangles();
            int outward = 0;
            for (size_t t = 0; t < tris.size(); t += 3) {
                const Vector3 a = vs[tris[t]], b = vs[tris[t + 1]], c = vs[tris[t + 2]];
                const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
                // A dot product of 0.999 allows about 2.6 degrees. Only the triangle's first
                // corner is compared. A triangle without area has no usable normal and fails here
                // too.
                ASSERT_GT(glm::dot(n, mesh.Normals()[tris[t]]), 0.999f);
                const Vector3 centre = (a + b + c) / 3.0f;
                // Height is dropped, so the test is against the vertical axis through the origin.
                // A level face has no sideways part, gives 0 and counts as outward through the
                // small negative limit.
                outward += glm::dot(Vector3(n.x, 0, n.z), Vector3(centre.x, 0, centre.z)) >= -1e-4f;
            }
            // Not every face has to pass, because a part set beside the axis also has faces turned
            // towards it. Of 100 triangles at least 71 must point outward.
            EXPECT_GT(outward, static_cast<int>(tris.size() / 3) * 7 / 10);
        }
}

TEST(TreeModelsTest, KindsDifferInColourAndShape) {
    auto meanColour = [](const engine::Mesh& m) {
        Vector3 sum(0);
        // Each vertex counts once whatever the size of its faces, so finely divided parts weigh
        // more in the mean.
        for (const auto& uv : m.Uv()) sum += Vector3(content::TreePalette::ColorAt(uv));
        return sum / static_cast<float>(m.Uv().size());
    };
    std::vector<std::pair<Vector3, Vector3>> looks;  // mean colour, bounds size
    for (TreeCategory kind : Kinds) {
        auto model = content::MakeTreeModel(kind, 1);
        looks.emplace_back(meanColour(*model->SharedMesh), model->SharedMesh->GetBounds().Size());
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const float colour = glm::distance(looks[i].first, looks[j].first);
            const float shape = glm::distance(looks[i].second, looks[j].second);
            // The two distances are added, so kinds of like colour may differ by size alone and
            // the other way round: 0.05 in colour and 0.1 in size make 0.15 and pass.
            EXPECT_GT(colour + shape, 0.12f) << i << " vs " << j;
        }
}

TEST(TreeAssetsTest, ContentBrushesCoverEveryKindInOrder) {
    TreeErrorCount log;
    auto brushes = content::LoadTreeBrushes();
    ASSERT_EQ(brushes.size(), 5u);
    for (size_t k = 0; k < brushes.size(); ++k) {
        // A brush's place in the list equals its kind's number, so the list can be indexed by
        // kind.
        EXPECT_EQ(static_cast<size_t>(brushes[k]->BrushId), k);
        EXPECT_EQ(brushes[k]->Trees.size(), static_cast<size_t>(content::TreeVariants));
        EXPECT_FLOAT_EQ(brushes[k]->BrushRadius, 4);
        EXPECT_FALSE(brushes[k]->animalPopulationName.empty());
    }
    auto forests = content::LoadForestSettings();
    EXPECT_EQ(forests.InitialForests, 5);
    EXPECT_LE(forests.ForestsTreeRange.x, forests.ForestsTreeRange.y);
    EXPECT_EQ(log.errors, 0);
}

TEST(TreeAssetsTest, MalformedEntriesAreLoggedAndDefaulted) {
    TreeErrorCount log;
    // One entry has a radius of the wrong type, a missing model and its growth limits reversed;
    // the next names an unknown kind, and the last is not an object at all.
    const auto doc = nlohmann::json::parse(R"({"brushes": [
        {"BrushId": "Birch", "Trees": ["Vegetation/Trees/Missing"], "BrushRadius": "wide",
         "TreesMinMaxGrowth": 1.3, "TreesMaxMaxGrowth": 0.8},
        {"BrushId": "Palm"}, 7]})");
    auto brushes = content::ReadTreeBrushes(doc, "test");
    ASSERT_EQ(brushes.size(), 5u);
    const TreeBrush& birch = *brushes[1];
    EXPECT_EQ(birch.BrushId, TreeCategory::Birch);
    EXPECT_FLOAT_EQ(birch.BrushRadius, 4);
    // The reversed limits 1.3 and 0.8 are expected back in ascending order.
    EXPECT_FLOAT_EQ(birch.TreesMinMaxGrowth, 0.8f);
    EXPECT_FLOAT_EQ(birch.TreesMaxMaxGrowth, 1.3f);
    EXPECT_EQ(birch.Trees.size(), static_cast<size_t>(content::TreeVariants));
    EXPECT_EQ(brushes[4]->BrushId, TreeCategory::Oak);
    EXPECT_GE(log.errors, 6);  // radius, growth order, models, Palm, 7, four missing kinds

    // Each setting is judged by itself: the negative count and the reversed range give way to 5
    // and 16 to 28, while the valid spread of 2 is kept. A document that is not an object yields
    // defaults as well.
    const auto settings = content::ReadForestSettings(
        nlohmann::json::parse(R"({"InitialForests": -2, "ForestsTreeRange": [30, 10], "ForestSpread": 2})"), "test");
    EXPECT_EQ(settings.InitialForests, 5);
    EXPECT_EQ(settings.ForestsTreeRange, engine::Vector2(16, 28));
    EXPECT_FLOAT_EQ(settings.ForestSpread, 2);
    EXPECT_EQ(content::ReadForestSettings(nlohmann::json::array(), "test").ForestIterations, 5);
}
