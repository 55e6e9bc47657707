/*
 * Builds the tree models from code and registers them for loading by path. A kind's recipe
 * function adds trunk and crown shapes to a mesh builder and returns radii, stem length and rough
 * perch points. MakeTreeModel runs that recipe once per detail level from the same seed, then
 * derives the shadow from the full mesh's bounds and settles the perches on its vertices. The two
 * levels agree only while a recipe makes the same Uniform draws in the same order at both, so
 * randomness needed by one level alone must stay out of that sequence.
 */
#include "content/vegetation/TreeModels.h"

#include "content/core/LowPoly.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {
using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Detail levels of one recipe: the same seed gives the same shape at every level.
enum class Detail { Full, Low };

struct Recipe {
    float radius, stemRadius, stemLength;
    std::vector<Vector3> perches;  // where birds sit, before their facing is chosen
};

// The low level drops three sides but keeps at least four: 9 becomes 6, while 7 and 6 both become
// 4.
int Sides(Detail d, int full) { return d == Detail::Full ? full : std::max(4, full - 3); }
int BlobDetail(Detail d) { return d == Detail::Full ? 1 : 0; }

// Tall bare orange trunk under a flat, clumpy dark crown.
Recipe Pine(LowPolyBuilder& b, Detail d) {
    const Color bark(0.66f, 0.38f, 0.18f, 1), needles(0.13f, 0.37f, 0.19f, 1);
    const float trunk = 3.4f + b.Uniform(-0.3f, 0.3f);
    b.AddFrustum({0, 0, 0}, 0.2f, trunk + 0.5f, 0.11f, Sides(d, 7), bark, false, false);
    const float side = b.Uniform(0, 6.283f);
    const Vector3 lower(std::sin(side) * 0.6f, trunk - 0.1f, std::cos(side) * 0.6f);
    b.AddBlob({0, trunk + 0.55f, 0}, {1.15f, 0.5f, 1.05f}, BlobDetail(d), needles, 0.18f);
    b.AddBlob(lower, {0.75f, 0.38f, 0.7f}, BlobDetail(d), needles * 1.08f, 0.2f);
    b.AddBlob({-lower.x * 0.4f, trunk + 0.95f, -lower.z * 0.4f}, {0.6f, 0.32f, 0.6f}, BlobDetail(d), needles * 0.94f,
              0.2f);
    return {1.0f, 0.2f, trunk, {{0.3f, trunk + 1.05f, 0.2f}, {-0.7f, trunk + 0.75f, 0.1f}, lower + Vector3(0, 0.35f, 0)}};
}

// Slender white trunk with black bands under a tall, light lime crown.
Recipe Birch(LowPolyBuilder& b, Detail d) {
    const Color bark(0.94f, 0.93f, 0.88f, 1), band(0.14f, 0.14f, 0.14f, 1), leaves(0.63f, 0.82f, 0.27f, 1);
    const float trunk = 3.6f + b.Uniform(-0.25f, 0.25f);
    if (d == Detail::Full) {
        float y = 0;
        for (int i = 0; y < trunk; ++i) {
            // Even steps are bark of random height, odd steps thin black bands. These draws happen
            // at full detail only, so they use DetailUniform and leave the Uniform sequence for
            // lean below as the low level has it.
            const float h = i % 2 ? 0.09f : b.DetailUniform(0.3f, 0.55f);
            // The radius falls linearly from 0.13 at the ground to 0.07 at trunk height, and a
            // piece's top radius equals the next one's bottom radius, so the pieces meet without a
            // step. With trunk 3.6 and y 1.8 it is 0.10.
            const float r = 0.13f - 0.06f * y / trunk;
            b.AddFrustum({0, y, 0}, r, h, r - 0.06f * h / trunk, 6, i % 2 ? band : bark, false, false);
            y += h;
        }
    } else {
        b.AddFrustum({0, 0, 0}, 0.13f, trunk, 0.07f, 4, bark, false, false);
    }
    const float lean = b.Uniform(0, 6.283f);
    b.AddBlob({0, 3.4f, 0}, {0.8f, 1.3f, 0.8f}, BlobDetail(d), leaves, 0.14f);
    const Vector3 side(std::sin(lean) * 0.45f, 2.75f, std::cos(lean) * 0.45f);
    b.AddBlob(side, {0.55f, 0.75f, 0.55f}, BlobDetail(d), leaves * 0.95f, 0.15f);
    return {0.85f, 0.13f, 2.0f, {{0, 4.6f, 0}, {0.6f, 3.6f, 0.3f}, side + Vector3(0.2f, 0.6f, 0)}};
}

// Stacked dark teal tiers: the classic cone.
Recipe Spruce(LowPolyBuilder& b, Detail d) {
    const Color bark(0.34f, 0.22f, 0.13f, 1), needles(0.08f, 0.30f, 0.27f, 1);
    b.AddFrustum({0, 0, 0}, 0.2f, 1.2f, 0.15f, Sides(d, 6), bark, false, false);
    // One factor scales every tier's height but not its radius, so trees differ in slimness. At
    // 0.92 the tip drops from 5.0 to 4.6, and the perch heights and stem length are scaled with
    // it.
    const float grow = b.Uniform(0.92f, 1.08f);
    struct Tier { float y, r, apex; };
    const Tier tiers[] = {{0.6f, 1.05f, 2.3f}, {1.5f, 0.86f, 3.2f}, {2.4f, 0.64f, 4.1f}, {3.3f, 0.42f, 5.0f}};
    int i = 0;
    for (const Tier& t : tiers) {
        const float twist = b.Uniform(0, 1);
        // The counter i serves the tint alone: the factor goes 1, 1.05, 1.10, 1.15 from the bottom
        // tier to the top.
        b.AddCone({0, t.y * grow, 0}, t.r, (t.apex - t.y) * grow, Sides(d, 9), needles * (1 + 0.05f * i++), twist);
    }
    return {1.0f, 0.2f, 0.6f * grow, {{0, 5.0f * grow, 0}, {0.8f, 0.75f * grow, 0.3f}, {-0.55f, 2.55f * grow, 0.35f}}};
}

// Grey trunk under an emerald egg-shaped crown with a pointed top.
Recipe Alder(LowPolyBuilder& b, Detail d) {
    const Color bark(0.42f, 0.39f, 0.35f, 1), leaves(0.18f, 0.50f, 0.31f, 1);
    const float trunk = 2.3f + b.Uniform(-0.2f, 0.2f);
    b.AddFrustum({0, 0, 0}, 0.16f, trunk, 0.1f, Sides(d, 6), bark, false, false);
    b.AddBlob({0, trunk + 0.8f, 0}, {0.9f, 1.45f, 0.9f}, BlobDetail(d), leaves, 0.12f, 0.45f);
    const float a = b.Uniform(0, 6.283f);
    const Vector3 lobe(std::sin(a) * 0.55f, trunk + 0.2f, std::cos(a) * 0.55f);
    b.AddBlob(lobe, {0.55f, 0.6f, 0.55f}, BlobDetail(d), leaves * 1.06f, 0.15f);
    return {0.9f, 0.16f, 1.4f, {{0, trunk + 2.6f, 0}, {0.7f, trunk + 1.0f, 0}, lobe + Vector3(0, 0.5f, 0)}};
}

// Thick trunk with boughs under a broad olive dome of five clumps.
Recipe Oak(LowPolyBuilder& b, Detail d) {
    const Color bark(0.42f, 0.28f, 0.16f, 1), leaves(0.38f, 0.54f, 0.13f, 1);
    b.AddFrustum({0, 0, 0}, 0.38f, 2.2f, 0.26f, Sides(d, 8), bark, false, false);
    const float turn = b.Uniform(0, 1.57f);
    std::vector<Vector3> perches{{0, 4.0f, 0}};
    b.AddBlob({0, 3.2f, 0}, {1.1f, 0.85f, 1.1f}, BlobDetail(d), leaves, 0.15f);
    for (int k = 0; k < 4; ++k) {
        // The outer clumps sit a quarter turn apart, each shifted by up to 0.3 radians. That is
        // well below half the spacing (0.785), so they keep their order around the trunk.
        const float a = turn + 1.5708f * static_cast<float>(k) + b.Uniform(-0.3f, 0.3f);
        const Vector3 dir(std::sin(a), 0, std::cos(a));
        const float reach = b.Uniform(0.85f, 1.0f), rise = b.Uniform(-0.15f, 0.15f);
        const float size = b.Uniform(0.9f, 1.05f), tint = b.Uniform(0.92f, 1.08f);
        const Vector3 at = dir * reach + Vector3(0, 2.7f + rise, 0);
        if (d == Detail::Full && k % 2 == 0)
            b.AddFrustum(dir * 0.2f + Vector3(0, 1.9f, 0), 0.12f, 0.8f, 0.08f, 5, bark, false, false);
        b.AddBlob(at, Vector3(0.85f, 0.68f, 0.85f) * size, BlobDetail(d), leaves * tint, 0.16f);
        // Three of the four outer clumps get a perch, which with the one on top makes four.
        if (k < 3) perches.push_back(at + Vector3(0, 0.6f, 0));
    }
    return {1.3f, 0.35f, 1.6f, perches};
}

Recipe Make(TreeCategory kind, LowPolyBuilder& b, Detail d) {
    switch (kind) {
        case TreeCategory::Pine: return Pine(b, d);
        case TreeCategory::Birch: return Birch(b, d);
        case TreeCategory::Spruce: return Spruce(b, d);
        case TreeCategory::Alder: return Alder(b, d);
        case TreeCategory::Oak: return Oak(b, d);
        case TreeCategory::None: break;
    }
    return {1, 1, 0, {}};
}

}  // namespace

// These names also form the resource paths and are what BrushId in the brush file is matched
// against, so changing one breaks existing paths and files.
std::string TreeKindName(TreeCategory kind) {
    switch (kind) {
        case TreeCategory::Pine: return "Pine";
        case TreeCategory::Birch: return "Birch";
        case TreeCategory::Spruce: return "Spruce";
        case TreeCategory::Alder: return "Alder";
        case TreeCategory::Oak: return "Oak";
        case TreeCategory::None: break;
    }
    return "";
}

std::string TreeModelPath(TreeCategory kind, int variant) {
    return "Vegetation/Trees/" + TreeKindName(kind) + "_" + std::to_string(variant);
}

std::shared_ptr<NatureObject> MakeTreeModel(TreeCategory kind, int variant) {
    auto model = std::make_shared<NatureObject>();
    model->Name = TreeKindName(kind) + "_" + std::to_string(variant);
    model->Category = NatureObjectCategory::Tree;
    // Spacing kinds by 1000 keeps seeds apart as long as variants stay below 1000: kind value 0
    // with variant 3 gives 2003, kind value 1 gives 3003.
    const unsigned seed = 1000u * static_cast<unsigned>(static_cast<int>(kind) + 2) + static_cast<unsigned>(variant);
    Recipe recipe{};
    for (Detail d : {Detail::Full, Detail::Low}) {
        // A fresh builder per level restarts the random sequence at the seed. The recipe kept
        // afterwards is the low level's, so its radii and perches must not depend on the detail.
        LowPolyBuilder builder(seed);
        recipe = Make(kind, builder, d);
        (d == Detail::Full ? model->SharedMesh : model->SharedLODMesh) = builder.Build(model->Name + (d == Detail::Full ? "" : "_LOD"));
    }
    // The shadow is a soft blob on the ground under the crown, drawn translucent.
    const engine::Bounds crown = model->SharedMesh->GetBounds();
    LowPolyBuilder shadow(seed);
    // The radius is slightly more than half the crown's wider side: a crown 2 units across gives
    // 1.1.
    shadow.AddShadowTent(0.55f * std::max(crown.Size().x, crown.Size().z), -0.3f, 0.06f, 10);
    model->SharedShadowMesh = shadow.Build(model->Name + "_Shadow");
    model->Radius = recipe.radius;
    model->StemRadius = recipe.stemRadius;
    model->StemLength = recipe.stemLength;
    for (Vector3 p : recipe.perches) {
        // A bird sits on the crown's surface: the highest corner of the column under the perch that is not
        // far above it.
        float best = -1;
        for (const Vector3& v : model->SharedMesh->Vertices())
            if (glm::distance(engine::Vector2(v.x, v.z), engine::Vector2(p.x, p.z)) < 0.4f && v.y <= p.y + 0.3f)
                best = std::max(best, v.y);
        // With no vertex in reach, best stays -1 and the perch keeps the recipe's height.
        if (best > 0) p.y = best;
        // It faces away from the trunk.
        const Vector3 out(p.x, 0, p.z);
        // A perch on the trunk's axis, such as Birch's at (0, 4.6, 0), has no outward direction to
        // look along, so it gets the identity rotation.
        const Quaternion facing = glm::length(out) > 1e-3f ? engine::Quat::LookRotation(out) : engine::Quat::Identity;
        model->BirdPlacements.push_back({p, facing});
    }
    return model;
}

void RegisterTreeModels() {
    // The colours every model samples; the world's texture controller gives it to the tree materials.
    // Ground plants and food sample the same colours.
    for (const char* name : {"Textures/Nature/treeTexture01", "Textures/Nature/subFoliageTexture01"})
        for (const char* size : {"_2048", "_4096"})
            if (!engine::Resources::Exists(std::string(name) + size))
                engine::Resources::Register<engine::Texture2D>(std::string(name) + size, TreePalette::Texture());
    for (int k = 0; k <= static_cast<int>(TreeCategory::Oak); ++k)
        for (int v = 1; v <= TreeVariants; ++v) {
            const auto kind = static_cast<TreeCategory>(k);
            // Names already present are left alone, so repeated calls do no harm and a model
            // registered earlier under this path wins.
            if (engine::Resources::Exists(TreeModelPath(kind, v))) continue;
            engine::Resources::RegisterFactory<NatureObject>(
                TreeModelPath(kind, v), [kind, v] { return MakeTreeModel(kind, v); });
        }
}

}  // namespace florimo::content
