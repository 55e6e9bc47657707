#include "src/vegetation/TreeController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/vegetation/TreesAround.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Random;
using engine::Vector2;
using engine::Vector3;

namespace {
Vector2 PlantingPoint(const TreeObjectInstance& tree) { return {tree.OrgPos().x, tree.OrgPos().z}; }
}  // namespace

TreeObjectInstance* TreeController::PlaceTree(const Vector2& position, const TreeBrush& brush,
                                              std::shared_ptr<const NatureObject> model, bool ignoreCollision) {
    if (!model) return nullptr;
    if (!natureController) natureController = NatureController::Instance();
    const Vector2 p = natureController ? natureController->PosSafe2D(position, model->Radius) : position;
    if (!ignoreCollision && NatureLib::TestCollisionMasked(p, model->Radius, CollisionMask::Tree | CollisionMask::Nest))
        return nullptr;

    int n = 0;
    ForTreesAround(p, TreeDensityRadius, [&](TreeObjectInstance& neighbour) {
        ++neighbour.Density;
        ++n;
    });

    NlHandle crown = nullptr, stem = nullptr;
    const int segment = NatureLib::PlaceCollision(p, model->Radius, crown, treeCollisionConfig);
    NatureLib::PlaceCollision(p, model->StemRadius, stem, stemCollisionConfig);

    const float y = NatureLib::GetDepth(p);
    const float rx = Random::Range(-5.0f, 5.0f);
    const float ry = Random::Range(0.0f, 360.0f);
    const float rz = Random::Range(-5.0f, 5.0f);
    auto owned = std::make_unique<TreeObjectInstance>(model, Vector3(p.x, y, p.y), engine::Quat::Euler(rx, ry, rz),
                                                      crown, stem);
    TreeObjectInstance* tree = owned.get();
    tree->Density = n;
    tree->OriginTreeBrush = &brush;
    tree->MaxGrowth = Random::Range(brush.TreesMinMaxGrowth, brush.TreesMaxMaxGrowth);
    tree->SetOwner(this);
    trees.emplace(tree, std::move(owned));

    birdPlacements.Add(PlantingPoint(*tree), tree);
    if (natureController) natureController->AddTreeToSegment(segment, tree);
    return tree;
}

void TreeController::RemoveTree(TreeObjectInstance* tree) {
    if (!tree || tree->Destroyed()) return;
    const Vector2 at = PlantingPoint(*tree);
    birdPlacements.Remove(at, tree);
    ForTreesAround(at, TreeDensityRadius, [](TreeObjectInstance& neighbour) { --neighbour.Density; });
    tree->Destroy();
}

void TreeController::TreeDestroyed(TreeObjectInstance& tree) {
    // A tree destroyed directly (not through RemoveTree) leaves the index here.
    TreeObjectInstance* indexed = nullptr;
    if (birdPlacements.Get(PlantingPoint(tree), indexed, false) && indexed == &tree)
        birdPlacements.Remove(PlantingPoint(tree), &tree);
    if (auto it = trees.find(&tree); it != trees.end()) {
        destroyedTrees.push_back(std::move(it->second));
        trees.erase(it);
    }
}

void TreeController::OnEnable() {
    SingleBehaviour::OnEnable();
    IWorldVegetation::Current = this;
}

void TreeController::OnDisable() {
    SingleBehaviour::OnDisable();
    if (IWorldVegetation::Current == this) IWorldVegetation::Current = nullptr;
}

void TreeController::LateUpdate() { destroyedTrees.clear(); }

void TreeController::OnDestroy() {
    // Ends every record and leaves the segments that still stand (a segment that went first has
    // already cleared its trees' Segment), so that none keeps a pointer to a freed tree.
    for (auto& [key, tree] : trees) {
        tree->SetOwner(nullptr);
        tree->Destroy();
    }
    trees.clear();
    destroyedTrees.clear();
}

const TreeBrush* TreeController::GetBrush(TreeCategory kind) const {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= static_cast<int>(treeBrushes.size())) return nullptr;
    return treeBrushes[static_cast<size_t>(k)].get();
}

template <class Accept>
TreeObjectInstance* TreeController::Nearest(const Vector3& position, Accept accept) const {
    const Vector2 at(position.x, position.z);
    auto found = birdPlacements.NearestNeighbor(at, [&](const Vector2& q, const KdPosition<TreeObjectInstance*>& c) {
        return c.data && !c.data->Destroyed() && glm::distance(q, c.position) > 1.0f && accept(*c.data);
    });
    return found.data;
}

TreeObjectInstance* TreeController::NearestAvailableTree(const Vector3& position) const {
    return Nearest(position, [](const TreeObjectInstance& t) { return t.HasAvailableBirdPlacements(); });
}

TreeObjectInstance* TreeController::NearestTree(const Vector3& position) const {
    return Nearest(position, [](const TreeObjectInstance&) { return true; });
}

// --- Forests ---

void TreeController::GenerateVegetation() {
    natureController = NatureController::Instance();
    if (!natureController || treeBrushes.empty() || !treeBrushes.front() || treeBrushes.front()->Trees.empty()) {
        engine::Log::Error("TreeController: no world or no tree brushes; no forests generated");
        return;
    }
    const float size = natureController->Size;
    const float r = treeBrushes.front()->GetRandomTree()->Radius;
    const float s = size * r * std::sqrt(2.0f / static_cast<float>(std::max(1, InitialForests)));
    const float step = 0.3f * s;
    const float lo = 0.05f * size, hi = 0.95f * size;
    const float startX = Random::Range(lo, hi);
    const float startZ = Random::Range(lo, hi);
    Vector2 walk(startX, startZ);

    for (int i = 0; i < InitialForests; ++i) {
        const TreeBrush* brush = treeBrushes[static_cast<size_t>(Random::Range(0, static_cast<int>(treeBrushes.size())))].get();
        if (!brush || brush->Trees.empty()) continue;
        auto model = brush->GetRandomTree();
        const int dx = Random::Range(-1, 2);
        const int dy = Random::Range(-1, 2);
        const float jump = Random::Range(step * ForestSpread, 2 * step * ForestSpread);
        walk = natureController->PosSafe2D(walk + jump * Vector2(dx, dy), 0);
        const float count = Random::Range(ForestsTreeRange.x, ForestsTreeRange.y);
        if (static_cast<float>(i) / static_cast<float>(InitialForests) < DenseForestPercentage) {
            DenseForest(walk, *brush, model, count);
        } else {
            const float px = Random::Range(lo, hi);
            const float pz = Random::Range(lo, hi);
            PathForest({px, pz}, *brush, model, count, ForestIterations);
        }
    }
}

void TreeController::DenseForest(const Vector2& point, const TreeBrush& brush,
                                 const std::shared_ptr<const NatureObject>& model, float count) {
    const float r = model->Radius;
    const int n = static_cast<int>(std::floor(r * count * 0.2f));
    for (int i = -n; i < n; ++i)
        for (int j = -n; j < n; ++j) {
            const float ox = Random::Range(-r / 2, r / 2);
            const float oz = Random::Range(-r / 2, r / 2);
            TreeObjectInstance* tree =
                PlaceTree({point.x + static_cast<float>(i) + ox, point.y + static_cast<float>(j) + oz}, brush, model, false);
            if (tree) tree->GrowTo(std::min(Random::Range(brush.TreesMinMaxGrowth, brush.TreesMaxMaxGrowth), tree->MaxGrowth));
        }
}

void TreeController::PathForest(Vector2 point, const TreeBrush& brush, const std::shared_ptr<const NatureObject>& model,
                                float count, int steps) {
    const float r = model->Radius;
    for (--steps; steps > 0; --steps) {
        const int dx = Random::Range(-1, 2);
        const int dy = Random::Range(-1, 2);
        const Vector2 direction = engine::Vec::Normalized(Vector2(dx, dy));
        const float jump = Random::Range(r * ForestTreesInnerSpread, 2 * r * ForestTreesInnerSpread);
        point = natureController->PosSafe2D(point + direction * jump, 0);
        for (int k = 0, tries = static_cast<int>(std::ceil(count)); k < tries; ++k) {
            const float angle = Random::Range(0.0f, 2 * engine::Mathf::PI);
            const Vector2 at = natureController->PosSafe2DWithScatter(
                {point.x + brush.BrushRadius * std::sin(angle), point.y + brush.BrushRadius * std::cos(angle)}, r);
            if (TreeObjectInstance* tree = PlaceTree(at, brush, model, false)) tree->GrowTo(tree->MaxGrowth);
        }
    }
}

}  // namespace florimo
