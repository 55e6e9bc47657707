#pragma once
// The ground cover's controller: checks a proposed spot and creates the plant there; creates the wild
// and thrown food items, keeps the list of every food item, switches them off in the overview and on
// in the zoom view, and withers the oldest thrown food beyond MaxFeedableFood. One live instance,
// SubFoilageController::Instance().
//
// Owns every plant it created until the plant is destroyed (see SubFoilageInstance). Food items are
// scene objects (children of this object when wild); they join the list here when created and leave
// it through RemoveFood when they go.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/vegetation/SubFoilageFood.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "src/vegetation/SubFoilageObject.h"
#include "src/world/NatureLib.h"

namespace florimo {

class NatureController;

class SubFoilageController final : public SingleBehaviour<SubFoilageController> {
public:
    // A solid plant keeps room for an animal around it: the animals' spawn radius and a little more.
    static constexpr float SolidClearance = 0.6f + 0.1f;

    // --- Settings (scene values) ---
    std::vector<std::shared_ptr<const FoodTemplate>> FoodPrefabs;  // the thrown-food templates
    int MaxFeedableFood = 15;
    CollisionConfig solidConfig{CollisionMask::SubFoilage | CollisionMask::SolidSubFoilage};
    CollisionConfig defualtConfig{CollisionMask::SubFoilage};
    // Chewing progress 0...1 to the eaten share of a food item.
    engine::AnimationCurve EateCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // --- Ground cover ---
    // A new plant of kind `object` at the map point (x, z) and scale, or null when the spot is off
    // the map's padding, taken, or on the wrong ground for the kind. Without collision the plant has
    // no record (plates: their companions stand on them).
    std::shared_ptr<SubFoilageInstance> SpawnSubFoilage(const SubFoilageHabitat* habitat,
                                                        std::shared_ptr<const SubFoilageObject> object,
                                                        const engine::Vector2& position, float scale, bool useCollsion);
    // Destroys the plant at once.
    void Remove(SubFoilageInstance& instance);
    // Called by a plant as it is destroyed: the controller lets go of it.
    void InstanceDestroyed(SubFoilageInstance& instance);
    [[nodiscard]] size_t InstanceCount() const { return instances.size(); }
    // Calls `f` with every living plant, in no particular order.
    template <class F>
    void ForeachInstance(F&& f) const {
        for (const auto& [key, plant] : instances) f(*plant);
    }

    // --- Food ---
    // Wild food of the sphere at the map point (x, z), or null when the spot does not suit it.
    IFoodItem* SpawnFood(const FoodTemplate& food, const engine::Vector2& position, IFoodSphere* biosphere,
                         const SubFoilageHabitat* originHabitat);
    // Thrown food, starting under the finger; `position` is a map point (x, z). Null only for a
    // template without a food item.
    IFoodItem* SpawnFeedFood(const FoodTemplate& food, const engine::Vector2& position);
    // Every food item with a record within radius of the (clamped) position, in register order.
    [[nodiscard]] std::vector<IFoodItem*> GetFoodInRadius(const engine::Vector3& position, float radius) const;
    // Withers the oldest feedable items beyond MaxFeedableFood.
    void CheckFoodAmount();
    void ActivateFood();
    void DeactivateFood();
    void RemoveFood(IFoodItem& food);
    // The first thrown-food template of that kind; null when none.
    [[nodiscard]] const FoodTemplate* GetFoodPrefab(FoodCategory category) const;
    [[nodiscard]] const std::vector<IFoodItem*>& FoodGameObjects() const { return foodGameObjects; }

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Logs a content fault once per name and answers false.
    bool ContentFault(const std::string& name, const std::string& what) const;
    NatureController* World();

    engine::Ref<NatureController> nc;
    std::vector<IFoodItem*> foodGameObjects;  // not owned: each leaves through RemoveFood
    engine::Transform* trans = nullptr;
    std::unordered_map<const SubFoilageInstance*, std::shared_ptr<SubFoilageInstance>> instances;
    engine::Subscription viewSubscription;
    mutable std::unordered_set<std::string> reportedFaults;
};

}  // namespace florimo
