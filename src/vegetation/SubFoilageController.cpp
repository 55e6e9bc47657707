/*
 * Plants and food enter the world here through the same gate: a proposed map point is checked
 * against the map padding, the ground height relative to the water level and the collision
 * records, and a point that fails gives null. An accepted plant goes into the owning map, then its
 * segment, then starts its pop-up; its own destruction leads back here and takes it out of the
 * map. Food items are held by plain pointer in creation order, which the feedable limit relies on
 * to find the oldest. The view mode switches their scene objects on and off, both on a change of
 * view and at creation.
 */
#include "src/vegetation/SubFoilageController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "src/world/NatureController.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using engine::Vector2;
using engine::Vector3;

namespace {
// Records a new plant or wild food item must keep clear of.
constexpr int PlantBlockers = CollisionMask::Nest | CollisionMask::TreeStem | CollisionMask::SubFoilage |
                              CollisionMask::SolidSubFoilage | CollisionMask::Food;
}  // namespace

// SpawnFood parents wild items to this transform; until Awake has run the pointer is null.
void SubFoilageController::Awake() { trans = &transform(); }

void SubFoilageController::Start() {
    // Food is off in the overview and on in the zoom view.
    if (NatureController* world = World()) {
        // The handler runs on changes only, so the spawn functions check the current mode
        // themselves for items created during the overview.
        viewSubscription = world->OnViewModeChanged.Subscribe(*this, [this](NatureViewMode mode) {
            if (mode == NatureViewMode::OverView)
                DeactivateFood();
            else
                ActivateFood();
        });
    }
}

void SubFoilageController::OnDestroy() {
    viewSubscription.Reset();
    // Ends every record and leaves the segments that still stand (a segment that went first has
    // already cleared its plants' Segment), so that none keeps a pointer to a freed plant.
    auto all = std::move(instances);
    // Clearing sfc first keeps Destroy from calling back into this controller, and the moved-out
    // map keeps each plant alive until the loop is over.
    for (auto& [key, plant] : all) {
        plant->sfc = nullptr;
        plant->Destroy();
    }
}

// Looked up on first use and again whenever the kept reference tests empty, so callers must still
// handle null.
NatureController* SubFoilageController::World() {
    if (!nc) nc = NatureController::Instance();
    return nc.Get();
}

bool SubFoilageController::ContentFault(const std::string& name, const std::string& what) const {
    // The key joins name and fault text, so one template can log two different faults, but a spawn
    // retried with the same fault logs once.
    if (reportedFaults.insert(name + "|" + what).second)
        engine::Log::Error("Ground cover: '" + name + "' " + what + "; it is skipped");
    return false;
}

// --- Ground cover ---

std::shared_ptr<SubFoilageInstance> SubFoilageController::SpawnSubFoilage(const SubFoilageHabitat* habitat,
                                                                           std::shared_ptr<const SubFoilageObject> o,
                                                                           const Vector2& position, float s,
                                                                           bool useCollsion) {
    NatureController* world = World();
    if (!o || !world) return nullptr;
    if (!o->SharedMesh) return ContentFault(o->Name, "has no mesh"), nullptr;
    // Written as negated comparisons so that NaN is refused too; a scale of 0 also fails.
    if (!(o->Radius >= 0) || !(s > 0)) return ContentFault(o->Name, "has a negative radius or scale"), nullptr;

    const float r = s * o->Radius;
    // The clearance widens the tests only: a solid plant of radius 0.5 at scale 1.2 is tested with
    // 0.6 + 0.7 = 1.3 but registers a record of 0.6.
    const float m = r + (o->Solid ? SolidClearance : 0.0f);
    if (!world->IsSafePos(position, m)) return nullptr;
    const Vector2 p = world->PosSafe2D(position, m);
    if (NatureLib::TestCollisionMasked(p, m, PlantBlockers)) return nullptr;

    const float y = NatureLib::GetDepth(p);
    float limit = world->WaterLevel;
    // Ground height must lie between the two depths. With the water level at 0 and WaterDepth (1,
    // 4), ground at -0.5 is too shallow, -5 too deep and -3 fits. Land plants keep the water level
    // itself as their lower limit.
    if (o->WaterFoilage) {
        if (y > world->WaterLevel - o->WaterDepth.x) return nullptr;
        limit = world->WaterLevel - o->WaterDepth.y;
    }
    if (y < limit) return nullptr;

    // Stays zero when no collision is wanted, which the plant takes as having no record.
    NlHandle handle = 0;
    int segment;
    if (useCollsion)
        segment = NatureLib::PlaceCollision(p, r, handle, o->Solid ? solidConfig : defualtConfig);
    else
        segment = world->GetSegementID(p);

    const engine::Quaternion rotation = engine::Quat::AngleAxis(engine::Random::Range(0.0f, 360.0f), engine::Vec::Up);
    auto plant = std::make_shared<SubFoilageInstance>(o, habitat, Vector3(p.x, 0, p.y), Vector3(s), r, rotation, handle);
    plant->sfc = this;
    plant->nc = world;
    // Registered before UpdateDepth, because that call can end the plant and the controller must
    // then already hold the entry to let go of. The local pointer keeps the plant readable for the
    // Destroyed test.
    instances.emplace(plant.get(), plant);
    plant->UpdateDepth();
    if (plant->Destroyed()) return nullptr;
    world->AddSubFoilageToSegment(segment, plant.get());
    plant->Spawn();
    return plant;
}

void SubFoilageController::Remove(SubFoilageInstance& instance) {
    // Destroy makes the controller drop its pointer, possibly the last one; this copy keeps the
    // plant alive until the call returns.
    const auto keep = instance.weak_from_this().lock();
    instance.Destroy();
}

void SubFoilageController::InstanceDestroyed(SubFoilageInstance& instance) { instances.erase(&instance); }

// --- Food ---

IFoodItem* SubFoilageController::SpawnFood(const FoodTemplate& f, const Vector2& position, IFoodSphere* biosphere,
                                           const SubFoilageHabitat* originHabitat) {
    NatureController* world = World();
    if (!world) return nullptr;
    if (!f.Prefab.Valid()) return ContentFault(f.Name, "has no object to copy"), nullptr;
    if (!(f.Radius >= 0)) return ContentFault(f.Name, "has a negative radius"), nullptr;
    if (!world->IsSafePos(position, f.Radius)) return nullptr;
    const Vector2 p = world->PosSafe2D(position, f.Radius);
    const float y = NatureLib::GetDepth(p);
    // With the water level at 0 and MinWaterDepth 1.5, ground at -1 is refused and -2 accepted;
    // there is no greatest depth as there is for plants.
    if (f.WaterFood ? y > world->WaterLevel - f.MinWaterDepth : y < world->WaterLevel) return nullptr;
    if (NatureLib::TestCollisionMasked(p, f.Radius, PlantBlockers)) return nullptr;

    engine::GameObject& go = gameObject().scene().Instantiate(f.Prefab, Vector3(p.x, 0, p.y), engine::Quat::Identity, trans);
    auto* food = go.GetComponent<IFoodItem>();
    if (!food) {
        gameObject().scene().Destroy(&go);
        return ContentFault(f.Name, "makes no food item"), nullptr;
    }
    food->InitGrow(biosphere);
    if (world->ViewMode == NatureViewMode::OverView) go.SetActive(false);
    foodGameObjects.push_back(food);
    food->OriginHabitat = originHabitat;
    return food;
}

// Unlike wild food, a thrown item gets no ground, water or collision test, since it starts in the
// air under the finger, and it has no parent or origin habitat.
IFoodItem* SubFoilageController::SpawnFeedFood(const FoodTemplate& f, const Vector2& position) {
    if (!f.Prefab.Valid()) return ContentFault(f.Name, "has no object to copy"), nullptr;
    engine::GameObject& go = gameObject().scene().Instantiate(f.Prefab, Vector3(position.x, 0, position.y));
    auto* food = go.GetComponent<IFoodItem>();
    if (!food) {
        gameObject().scene().Destroy(&go);
        return ContentFault(f.Name, "makes no food item"), nullptr;
    }
    food->InitDrag();
    if (NatureController* world = World(); world && world->ViewMode == NatureViewMode::OverView) go.SetActive(false);
    foodGameObjects.push_back(food);
    return food;
}

void SubFoilageController::CheckFoodAmount() {
    std::vector<IFoodItem*> feedable;
    // A dropped fish counts even when it is not feedable; items already dying do not count towards
    // the limit.
    for (IFoodItem* f : foodGameObjects)
        if (((f->IsDroped() && f->Feedable()) || f->DropedFish) && !f->Dying()) feedable.push_back(f);
    if (feedable.size() <= static_cast<size_t>(std::max(0, MaxFeedableFood))) return;
    // With 18 feedable items and a limit of 15 the first 3 in the list wither. A negative limit
    // acts as 0. KillMe runs on the separate list, so an item may leave foodGameObjects meanwhile.
    const size_t surplus = feedable.size() - static_cast<size_t>(std::max(0, MaxFeedableFood));
    for (size_t i = 0; i < surplus; ++i) feedable[i]->KillMe();
}

void SubFoilageController::ActivateFood() {
    // Walks a copy, so the list may change while an item reacts to being switched.
    for (IFoodItem* f : std::vector<IFoodItem*>(foodGameObjects)) f->FoodObject().SetActive(true);
}

void SubFoilageController::DeactivateFood() {
    for (IFoodItem* f : std::vector<IFoodItem*>(foodGameObjects)) f->FoodObject().SetActive(false);
}

// Drops the pointer only; the scene object is left to the item, and an unlisted item changes
// nothing.
void SubFoilageController::RemoveFood(IFoodItem& food) { std::erase(foodGameObjects, &food); }

std::vector<IFoodItem*> SubFoilageController::GetFoodInRadius(const Vector3& position, float radius) const {
    std::vector<IFoodItem*> found;
    // A const method cannot fill the cached reference through World(), so it reads the instance
    // directly; without a world the position is used unclamped.
    const NatureController* world = nc.Get() ? nc.Get() : NatureController::Instance();
    const Vector2 p = world ? world->PosSafe2D({position.x, position.z}, radius) : Vector2(position.x, position.z);
    CollisionBuffer hits;
    for (NlHandle h : NatureLib::TestAllCollisionsMasked(p, radius, CollisionMask::Food, hits).handles)
        if (auto* record = dynamic_cast<FoodCollsionObject*>(CollisionRefObject::GetByPtr(h)))
            if (record->FoodGO) found.push_back(record->FoodGO);
    return found;
}

const FoodTemplate* SubFoilageController::GetFoodPrefab(FoodCategory category) const {
    for (const auto& f : FoodPrefabs)
        if (f && f->Category == category) return f.get();
    return nullptr;
}

}  // namespace florimo
