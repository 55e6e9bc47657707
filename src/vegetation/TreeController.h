#pragma once
// Places and removes trees, generates the forests of a new world, and answers nearest-tree questions
// (birds looking for a perch, animals looking for a tree to sleep by) through a k-d tree of all trees
// keyed by their planting points. One live instance, TreeController::Instance().
//
// Owns every tree it planted. A destroyed tree stays allocated until this controller's next LateUpdate,
// so a caller that just destroyed it may still read it.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/vegetation/KdTree.h"
#include "src/vegetation/TreeBrush.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureLib.h"
#include "src/world/WorldVegetation.h"

namespace florimo {

class NatureController;

class TreeController final : public SingleBehaviour<TreeController>, public IWorldVegetation {
public:
    // --- Settings (scene values) ---
    int InitialForests = 5;
    engine::Vector2 ForestsTreeRange{16, 28};  // (min, max) trees drawn for each forest
    float DenseForestPercentage = 0.5f;        // the first forests, by this share, are dense
    float ForestTreesInnerSpread = 3;          // step of a path forest, in crown radii
    int ForestIterations = 5;                  // steps of a path forest (one fewer clusters)
    float ForestSpread = 1;                    // scale of the jump between forests
    float TreeDensityRadius = 10;              // trees within this count as neighbours
    std::vector<std::shared_ptr<TreeBrush>> treeBrushes;  // indexed by TreeCategory value

    static inline CollisionConfig treeCollisionConfig{CollisionMask::Tree};
    static inline CollisionConfig stemCollisionConfig{CollisionMask::TreeStem};

    // --- Planting and removing ---
    // A new tree of the model at the map point (x, z), or null when its crown would overlap a crown or a
    // nest (unless ignoreCollision). The point is kept a crown radius inside the map.
    TreeObjectInstance* PlaceTree(const engine::Vector2& position, const TreeBrush& brush,
                                  std::shared_ptr<const NatureObject> model, bool ignoreCollision);
    // Takes the tree out of the index, lowers its neighbours' density and destroys it.
    void RemoveTree(TreeObjectInstance* tree);
    // The forests of a new world; called once by the world on its first frame.
    void GenerateVegetation() override;

    // --- Forest plans (each consumes random numbers, like the planting) ---
    struct ForestPlan {
        bool dense = false;  // dense forest at point, else a path forest starting there
        engine::Vector2 point{0};
        const TreeBrush* brush = nullptr;
        std::shared_ptr<const NatureObject> model;
        float count = 0;  // trees drawn for the forest
    };
    // The InitialForests forests of a new world, in planting order; the first DenseForestPercentage
    // share of them are dense. Empty without a world or brushes.
    [[nodiscard]] std::vector<ForestPlan> PlanForests() const;
    // The points a dense forest tries: a 2n x 2n grid of one-unit spacing from point - n, with
    // n = floor(r x count x 0.2), each point moved by up to r/2 on both axes.
    [[nodiscard]] static std::vector<engine::Vector2> DenseForestPoints(const engine::Vector2& point, float r, float count);
    // The centres of a path forest's clusters: one fewer than steps, each a jump of r x
    // ForestTreesInnerSpread to twice that from the one before, in one of the eight directions (or none).
    [[nodiscard]] std::vector<engine::Vector2> PathForestCentres(engine::Vector2 point, float r, int steps) const;

    // --- Questions ---
    // Nearest tree on the map plane with a free perch, more than 1 unit away; null when none.
    [[nodiscard]] TreeObjectInstance* NearestAvailableTree(const engine::Vector3& position) const;
    // Nearest tree more than 1 unit away; null when none.
    [[nodiscard]] TreeObjectInstance* NearestTree(const engine::Vector3& position) const;
    [[nodiscard]] int GetNumberOfTrees() const { return birdPlacements.Count(); }
    [[nodiscard]] const KdTree<TreeObjectInstance*>& BirdPlacements() const { return birdPlacements; }
    // The brush of a kind; null for None or a kind without a brush.
    [[nodiscard]] const TreeBrush* GetBrush(TreeCategory kind) const;

    // Called by a tree as it is destroyed.
    void TreeDestroyed(TreeObjectInstance& tree);

    // --- Lifecycle ---
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void DenseForest(const engine::Vector2& point, const TreeBrush& brush,
                     const std::shared_ptr<const NatureObject>& model, float count);
    void PathForest(engine::Vector2 point, const TreeBrush& brush, const std::shared_ptr<const NatureObject>& model,
                    float count, int steps);
    // A tree of a new world's forest; none where the ground lies under water.
    TreeObjectInstance* PlantForestTree(const engine::Vector2& at, const TreeBrush& brush,
                                        const std::shared_ptr<const NatureObject>& model);
    template <class Accept>
    TreeObjectInstance* Nearest(const engine::Vector3& position, Accept accept) const;

    KdTree<TreeObjectInstance*> birdPlacements{KdTree<TreeObjectInstance*>::NODE_CAPACITY};
    engine::Ref<NatureController> natureController;
    std::unordered_map<const TreeObjectInstance*, std::unique_ptr<TreeObjectInstance>> trees;
    std::vector<std::unique_ptr<TreeObjectInstance>> destroyedTrees;
};

}  // namespace florimo
