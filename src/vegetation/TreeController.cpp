/*
 * Plants, indexes and frees trees, and lays out the forests of a new world. PlaceTree registers a
 * tree with the collision data, the k-d tree and its map segment; Destroy on the tree leads back
 * to TreeDestroyed, which parks it until LateUpdate frees it. Forests are planned completely
 * before the first one is planted, and their trees go through PlaceTree like any other. Random
 * numbers are drawn in a fixed order, so moving a draw changes the values that later steps
 * receive.
 */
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
// The index key, with world z as the second coordinate. Adding and removing must both use it,
// because the index is searched by point.
Vector2 PlantingPoint(const TreeObjectInstance& tree) { return {tree.OrgPos().x, tree.OrgPos().z}; }
}  // namespace

// Both refusals come before any neighbour or collision data is touched, so a null result leaves
// nothing to undo. The tree keeps a pointer to the brush, which must therefore outlive it.
TreeObjectInstance* TreeController::PlaceTree(const Vector2& position, const TreeBrush& brush,
                                              std::shared_ptr<const NatureObject> model, bool ignoreCollision) {
    if (!model) return nullptr;
    if (!natureController) natureController = NatureController::Instance();
    // The point is moved inside the map first, so that the overlap test and the planting use the
    // same place.
    const Vector2 p = natureController ? natureController->PosSafe2D(position, model->Radius) : position;
    if (!ignoreCollision && NatureLib::TestCollisionMasked(p, model->Radius, CollisionMask::Tree | CollisionMask::Nest))
        return nullptr;

    int n = 0;
    // Density is kept on both sides: with three trees in range, each gains one and the new tree
    // starts at 3. The new tree does not exist yet, so it cannot count itself.
    ForTreesAround(p, TreeDensityRadius, [&](TreeObjectInstance& neighbour) {
        ++neighbour.Density;
        ++n;
    });

    // The crown and the stem are registered separately, with their own radius and mask. The
    // segment index comes from the crown's placement.
    NlHandle crown = 0, stem = 0;
    const int segment = NatureLib::PlaceCollision(p, model->Radius, crown, treeCollisionConfig);
    NatureLib::PlaceCollision(p, model->StemRadius, stem, stemCollisionConfig);

    const float y = NatureLib::GetDepth(p);
    // Separate statements fix the order of the draws; within one argument list C++ leaves it open.
    const float rx = Random::Range(-5.0f, 5.0f);
    const float ry = Random::Range(0.0f, 360.0f);
    const float rz = Random::Range(-5.0f, 5.0f);
    auto owned = std::make_unique<TreeObjectInstance>(model, Vector3(p.x, y, p.y), engine::Quat::Euler(rx, ry, rz),
                                                      crown, stem);
    TreeObjectInstance* tree = owned.get();
    tree->Density = n;
    tree->OriginTreeBrush = &brush;
    // The constructor has already derived the starting Growth from the earlier MaxGrowth; this
    // changes only the ceiling.
    tree->MaxGrowth = Random::Range(brush.TreesMinMaxGrowth, brush.TreesMaxMaxGrowth);
    tree->SetOwner(this);
    trees.emplace(tree, std::move(owned));

    birdPlacements.Add(PlantingPoint(*tree), tree);
    if (natureController) natureController->AddTreeToSegment(segment, tree);
    return tree;
}

// The tree leaves the index before Destroy, so TreeDestroyed then finds no entry for it and only
// takes over the ownership.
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
    // The entry found at this point may belong to another tree, as ignoreCollision lets two share
    // a spot, so the pointers are compared first.
    if (birdPlacements.Get(PlantingPoint(tree), indexed, false) && indexed == &tree)
        birdPlacements.Remove(PlantingPoint(tree), &tree);
    if (auto it = trees.find(&tree); it != trees.end()) {
        // This runs inside the tree's own Destroy, so freeing it here would delete an object whose
        // method is still running.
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
    // If another object has registered itself meanwhile, its entry stays.
    if (IWorldVegetation::Current == this) IWorldVegetation::Current = nullptr;
}

void TreeController::LateUpdate() { destroyedTrees.clear(); }

void TreeController::OnDestroy() {
    // Ends every record. A segment that is already gone has cleared its trees' Segment; one that is still
    // there is left by the tree, so that it keeps no pointer to a freed tree.
    for (auto& [key, tree] : trees) {
        // With the owner still set, Destroy would call TreeDestroyed, which erases from the map
        // this loop is walking.
        tree->SetOwner(nullptr);
        tree->Destroy();
    }
    trees.clear();
    destroyedTrees.clear();
}

const TreeBrush* TreeController::GetBrush(TreeCategory kind) const {
    const int k = static_cast<int>(kind);
    // None is -1 and fails the lower bound. An empty slot in the list also gives null.
    if (k < 0 || k >= static_cast<int>(treeBrushes.size())) return nullptr;
    return treeBrushes[static_cast<size_t>(k)].get();
}

template <class Accept>
TreeObjectInstance* TreeController::Nearest(const Vector3& position, Accept accept) const {
    const Vector2 at(position.x, position.z);
    auto found = birdPlacements.NearestNeighbor(at, [&](const Vector2& q, const KdPosition<TreeObjectInstance*>& c) {
        // Distance ignores height, and a tree exactly 1 unit away is refused. The accept test runs
        // last, so it sees only live trees.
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
    for (const ForestPlan& forest : PlanForests()) {
        if (forest.dense)
            DenseForest(forest.point, *forest.brush, forest.model, forest.count);
        else
            PathForest(forest.point, *forest.brush, forest.model, forest.count, ForestIterations);
    }
}

std::vector<TreeController::ForestPlan> TreeController::PlanForests() const {
    const NatureController* world = natureController ? natureController.Get() : NatureController::Instance();
    std::vector<ForestPlan> plans;
    if (!world || treeBrushes.empty() || !treeBrushes.front() || treeBrushes.front()->Trees.empty()) return plans;
    const float size = world->Size;
    const float r = treeBrushes.front()->GetRandomTree()->Radius;
    // With size 100, r 1 and 8 forests, the root is 0.5, s is 50 and step is 15; at ForestSpread 1
    // a jump then scales by 15 to 30. The max keeps zero forests from dividing by zero.
    const float s = size * r * std::sqrt(2.0f / static_cast<float>(std::max(1, InitialForests)));
    const float step = 0.3f * s;
    const float lo = 0.05f * size, hi = 0.95f * size;
    const float startX = Random::Range(lo, hi);
    const float startZ = Random::Range(lo, hi);
    Vector2 walk(startX, startZ);

    for (int i = 0; i < InitialForests; ++i) {
        const TreeBrush* brush = treeBrushes[static_cast<size_t>(Random::Range(0, static_cast<int>(treeBrushes.size())))].get();
        // A brush without models uses up its turn: the result is one plan shorter, and the walk
        // does not move.
        if (!brush || brush->Trees.empty()) continue;
        ForestPlan plan;
        plan.brush = brush;
        plan.model = brush->GetRandomTree();
        // The upper bound is exclusive, so each axis gets -1, 0 or 1. The pair is not normalized:
        // a diagonal jump is longer by the root of two, and (0, 0) stays in place.
        const int dx = Random::Range(-1, 2);
        const int dy = Random::Range(-1, 2);
        const float jump = Random::Range(step * ForestSpread, 2 * step * ForestSpread);
        walk = world->PosSafe2D(walk + jump * Vector2(dx, dy), 0);
        plan.count = Random::Range(ForestsTreeRange.x, ForestsTreeRange.y);
        // With 5 forests and a share of 0.5, i = 0, 1 and 2 give 0, 0.2 and 0.4 and are dense; 3
        // and 4 are path forests.
        plan.dense = static_cast<float>(i) / static_cast<float>(InitialForests) < DenseForestPercentage;
        if (plan.dense) {
            plan.point = walk;
        } else {
            // A path forest starts at its own random point in the middle 90 percent of the map,
            // not on the walk.
            const float px = Random::Range(lo, hi);
            const float pz = Random::Range(lo, hi);
            plan.point = {px, pz};
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<Vector2> TreeController::DenseForestPoints(const Vector2& point, float r, float count) {
    // The count sets the size of the square, not the number of trees. With r 2 and count 16, 6.4
    // is floored to 6, giving 12 x 12 = 144 points, many of which PlaceTree may refuse. A product
    // below 1 gives no points.
    const int n = static_cast<int>(std::floor(r * count * 0.2f));
    std::vector<Vector2> points;
    for (int i = -n; i < n; ++i)
        for (int j = -n; j < n; ++j) {
            const float ox = Random::Range(-r / 2, r / 2);
            const float oz = Random::Range(-r / 2, r / 2);
            points.emplace_back(point.x + static_cast<float>(i) + ox, point.y + static_cast<float>(j) + oz);
        }
    return points;
}

std::vector<Vector2> TreeController::PathForestCentres(Vector2 point, float r, int steps) const {
    const NatureController* world = natureController ? natureController.Get() : NatureController::Instance();
    std::vector<Vector2> centres;
    // The decrement before the first test makes 5 steps yield 4 centres, and 1 step or fewer yield
    // none.
    for (--steps; steps > 0; --steps) {
        const int dx = Random::Range(-1, 2);
        const int dy = Random::Range(-1, 2);
        // Normalizing makes diagonal and straight jumps equally long. With r 2 and a spread of 3,
        // a jump is 6 to 12 units.
        const Vector2 direction = engine::Vec::Normalized(Vector2(dx, dy));
        const float jump = Random::Range(r * ForestTreesInnerSpread, 2 * r * ForestTreesInnerSpread);
        point += direction * jump;
        if (world) point = world->PosSafe2D(point, 0);
        centres.push_back(point);
    }
    return centres;
}

// Needs natureController, which GenerateVegetation sets and checks before planting. Null also
// comes back when PlaceTree finds the spot taken.
TreeObjectInstance* TreeController::PlantForestTree(const Vector2& at, const TreeBrush& brush,
                                                    const std::shared_ptr<const NatureObject>& model) {
    // A forest planted into a lake would stand in open water; the player's trees decline there, these
    // are never planted.
    const Vector2 p = natureController->PosSafe2D(at, model->Radius);
    // Tested at the adjusted point, where the tree would really stand.
    if (NatureLib::GetDepth(p) < natureController->WaterLevel) return nullptr;
    return PlaceTree(p, brush, model, false);
}

void TreeController::DenseForest(const Vector2& point, const TreeBrush& brush,
                                 const std::shared_ptr<const NatureObject>& model, float count) {
    for (const Vector2& at : DenseForestPoints(point, model->Radius, count))
        if (TreeObjectInstance* tree = PlantForestTree(at, brush, model))
            tree->GrowTo(std::min(Random::Range(brush.TreesMinMaxGrowth, brush.TreesMaxMaxGrowth), tree->MaxGrowth));
}

void TreeController::PathForest(Vector2 point, const TreeBrush& brush, const std::shared_ptr<const NatureObject>& model,
                                float count, int steps) {
    const float r = model->Radius;
    for (const Vector2& centre : PathForestCentres(point, r, steps)) {
        // These are tries per centre, not trees: a count of 20.3 gives 21 tries at each, or 84
        // over 4 centres.
        for (int k = 0, tries = static_cast<int>(std::ceil(count)); k < tries; ++k) {
            const float angle = Random::Range(0.0f, 2 * engine::Mathf::PI);
            // Candidates lie on a ring of BrushRadius around the centre before the scatter is
            // applied.
            const Vector2 at = natureController->PosSafe2DWithScatter(
                {centre.x + brush.BrushRadius * std::sin(angle), centre.y + brush.BrushRadius * std::cos(angle)}, r);
            if (TreeObjectInstance* tree = PlantForestTree(at, brush, model)) tree->GrowTo(tree->MaxGrowth);
        }
    }
}

}  // namespace florimo
