/*
 * Turns what lies under one circle of the map into shares and lets those shares decide what may
 * live and grow there. Evaluate measures first and then matches: populations gain or lose this
 * sphere in their AvailableBioSpheres, ground-cover habitats become active or are cleared, and
 * rings and particles come last. The tree and animal registers are shared buffers, and gotTrees
 * and gotAnimals tell the matching code whether it must refill them. SpawnAnimals is a separate
 * entry that relies on earlier matching, because it refuses a population that does not list this
 * sphere.
 */
#include "src/ecosystem/BioSphere.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/HabitatSO.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "src/vegetation/TreeBrush.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

namespace {
// Water rings: only over a sphere at least this wet, at most every this many seconds, where the
// water is deeper than this.
constexpr float WaterRingShare = 0.2f;
// Compared with Time::time, and the timer starts at 0, so no ring appears in the first five
// seconds of that clock either.
constexpr float WaterRingPeriod = 5;
constexpr float WaterRingDepth = 1.5f;
// Ambient particles: forest above these shares, snow above this mountain share, only within this
// horizontal distance of the camera.
constexpr float ForestTreeShare = 0.18f;
// Oak needs its own threshold because treeP sums only pine, birch and spruce.
constexpr float ForestOakShare = 0.1f;
constexpr float SnowMountainShare = 0.4f;
constexpr float ParticleCameraDistance = 40;
constexpr float ParticleHeight = 2;
// A spawned animal appears with a burst after this delay, reached by a trail lasting as long.
constexpr float SpawnEffectSeconds = 1;
}  // namespace

BioSphere::BioSphere(const Vector2& position, float radius, int maxFood, bool animalSphere)
    : Position(position), Radius(radius), AnimalSphere(animalSphere), MaxFood(maxFood) {
    // Cached so that MeasureTrees can turn crown areas into shares by multiplying. It is computed
    // only here, so a later change to Radius does not reach it.
    totalArea_div = 1.0f / (Mathf::PI * radius * radius);
}

BioSphere::~BioSphere() { ReleaseFood(); }

void BioSphere::FetchCollaborators() {
    nc = NatureController::Instance();
    ac = AnimalController::Instance();
    sfc = SubFoilageController::Instance();
}

// --- Evaluation ---

void BioSphere::Evaluate(std::vector<std::unique_ptr<AnimalPopulationInstance>>& animalPopulations,
                         const std::vector<std::shared_ptr<const SubFoilageHabitat>>& subFoilageHabitats) {
    if (!nc) FetchCollaborators();
    if (!nc) return;
    // The ground and tree shares must be current before any habitat is matched, since both
    // matching passes read them.
    MeasureGround();
    // Set before MeasureTrees because that method returns early while TreeVersion is unchanged,
    // and the register from the last fill then still serves CheckTreeDencity and GetFoilagePos.
    gotTrees = true;
    MeasureTrees();
    if (AnimalSphere) EvaluatePopulations(animalPopulations);
    // Plants that withered on their own (the ground changed under them) no longer count.
    std::erase_if(subFoilageInstances, [](const auto& s) { return !s || s->Destroyed(); });
    for (const auto& h : subFoilageHabitats)
        if (h) EvaluateSubFoilage(*h);
    MarkWaterRing();
    if (AnimalSphere) FireAmbientParticles();
    // Animals and trees may change between evaluations without this sphere being told, so later
    // queries from outside have to refill the registers.
    gotAnimals = false;
    gotTrees = false;
}

void BioSphere::MeasureGround() {
    // Sampling the ground is skipped until the world's counter moves. The counter starts at -1
    // here, so a world at version 0 is still measured once.
    if (lastGroundVersion == nc->GroundVersion) return;
    int water = 0, mid = 0, mountain = 0;
    NatureLib::GetGroundStatistics(Position, Radius, water, mid, mountain);
    const int total = water + mid + mountain;
    if (total > 0) {
        waterP = static_cast<float>(water) / static_cast<float>(total);
        midP = static_cast<float>(mid) / static_cast<float>(total);
        mountainP = static_cast<float>(mountain) / static_cast<float>(total);
    } else {
        waterP = midP = mountainP = 0;  // no samples (a circle off the map): nothing to measure
    }
    lastGroundVersion = nc->GroundVersion;
}

void BioSphere::FillTreeRegister() {
    // The count may exceed RegisterSize, so readers clamp it with std::min before indexing the
    // register.
    treeCount = NatureLib::TestAllCollisionsMasked(Position, Radius, CollisionMask::Tree, treeRegister).count;
    gotTrees = true;
}

void BioSphere::FillAnimalRegister() {
    animalCount = NatureLib::TestAllCollisionsMasked(Position, Radius, CollisionMask::Animal, animalRegister).count;
    gotAnimals = true;
}

void BioSphere::MeasureTrees() {
    if (lastObjectVersion == nc->TreeVersion) return;
    FillTreeRegister();
    float sums[5] = {0, 0, 0, 0, 0};  // by TreeCategory: pine, birch, spruce, alder, oak
    const int n = std::min(treeCount, RegisterSize);
    for (int i = 0; i < n; ++i) {
        const auto* tree = dynamic_cast<const TreeObjectInstance*>(CollisionRefObject::GetByPtr(treeRegister[static_cast<size_t>(i)]));
        // Entries that do not resolve to a tree, or that have no master object, are skipped, so
        // they add no crown area.
        if (!tree || !tree->MasterObject || tree->MasterObject->Category != NatureObjectCategory::Tree) continue;
        if (!tree->OriginTreeBrush) continue;
        const int kind = static_cast<int>(tree->OriginTreeBrush->BrushId);
        // sums has five slots, so a brush id outside 0 to 4 would index past the array.
        if (kind < 0 || kind > 4) continue;
        const float r = tree->MasterObject->Radius;
        // The whole crown disc counts, even where it reaches over the sphere's edge or overlaps
        // another crown. In a sphere of radius 10, a crown of radius 2 adds 4/100 = 0.04, so 30
        // such trees give 1.2.
        sums[kind] += Mathf::PI * r * r;
    }
    pineP = sums[static_cast<int>(TreeCategory::Pine)] * totalArea_div;
    birchP = sums[static_cast<int>(TreeCategory::Birch)] * totalArea_div;
    spruceP = sums[static_cast<int>(TreeCategory::Spruce)] * totalArea_div;
    alderP = sums[static_cast<int>(TreeCategory::Alder)] * totalArea_div;
    oakP = sums[static_cast<int>(TreeCategory::Oak)] * totalArea_div;
    // Alder and oak are left out of this sum, so an area of pure oak has treeP 0 and emptyP 1.
    treeP = (sums[static_cast<int>(TreeCategory::Pine)] + sums[static_cast<int>(TreeCategory::Birch)] +
             sums[static_cast<int>(TreeCategory::Spruce)]) * totalArea_div;
    // Becomes negative when overlapping crowns push treeP above 1, for example -0.2 at a treeP of
    // 1.2.
    emptyP = 1 - treeP;
    lastObjectVersion = nc->TreeVersion;
}

void BioSphere::EvaluatePopulations(std::vector<std::unique_ptr<AnimalPopulationInstance>>& animalPopulations) {
    for (auto& record : animalPopulations) {
        // Suitability is compared with the present listing, so AddBioSphere and RemoveBioSphere
        // run only on a change and a sphere is not added twice.
        const bool suited = Evaluate(*record->MasterPopulation);
        auto& list = record->AvailableBioSpheres;
        const bool listed = std::find(list.begin(), list.end(), this) != list.end();
        if (suited && !listed)
            record->AddBioSphere(this);
        else if (!suited && listed)
            record->RemoveBioSphere(this);
    }
}

bool BioSphere::Evaluate(const HabitatSO& habitat) {
    // The ground thresholds are minimums that must hold together. They are tested first because
    // they need no tree lookups.
    if (waterP < habitat.WaterPercent || midP < habitat.MidPercent || mountainP < habitat.MountainPercent) return false;
    const std::pair<float, float> trees[] = {{birchP, habitat.BirchPercent},   {pineP, habitat.PinePercent},
                                             {spruceP, habitat.SprucePercent}, {alderP, habitat.AlderPercent},
                                             {oakP, habitat.OakPercent},       {treeP, habitat.TreePercent}};
    // A zero threshold places no demand on its kind. A nonzero one must be met and also needs a
    // tree of fitting density: with BirchPercent 0.1 and a birchP of 0.15 the share passes, but
    // the habitat still fails if no tree lies in the density range. That tree may be of any kind,
    // since CheckTreeDencity does not look at the brush.
    for (const auto& [share, threshold] : trees) {
        if (share < threshold) return false;
        if (threshold != 0 && !CheckTreeDencity(habitat.GeneralTreeDensity)) return false;
    }
    return emptyP >= habitat.EmptyPercent;
}

bool BioSphere::CheckTreeDencity(const Vector2& minMax) {
    // Refills only when called outside an evaluation; inside one the flag is already set.
    if (!gotTrees) FillTreeRegister();
    if (treeCount <= 0) return false;
    const int n = std::min(treeCount, RegisterSize);
    for (int i = 0; i < n; ++i) {
        const auto* tree = dynamic_cast<const TreeObjectInstance*>(CollisionRefObject::GetByPtr(treeRegister[static_cast<size_t>(i)]));
        if (tree && minMax.x <= static_cast<float>(tree->Density) && static_cast<float>(tree->Density) <= minMax.y)
            return true;
    }
    return false;
}

bool BioSphere::EvaluatePopulation(const AnimalPopulationInstance& popInst) {
    if (!gotAnimals) FillAnimalRegister();
    const AnimalPopulation& pop = *popInst.MasterPopulation;
    // The first limit counts animals of every population in the circle, the second only those of
    // this record. With limits 5 and 2, four animals of which two are its own leave no room.
    if (animalCount >= pop.MaxPopulationDensity) return false;
    // An empty circle has no own animals, so the answer depends only on whether the population
    // allows any.
    if (animalCount <= 0) return pop.MaxSelfPopulationDensity > 0;
    int own = 0;
    const int n = std::min(animalCount, RegisterSize);
    for (int i = 0; i < n; ++i) {
        const auto* a = dynamic_cast<const AnimalObjectInstance*>(CollisionRefObject::GetByPtr(animalRegister[static_cast<size_t>(i)]));
        if (a && a->PopulationInstance == &popInst) ++own;
    }
    return own < pop.MaxSelfPopulationDensity;
}

// --- Ground cover and food ---

void BioSphere::EvaluateSubFoilage(const SubFoilageHabitat& h) {
    auto& active = activeSubFoilageHabitats;
    const bool listed = std::find(active.begin(), active.end(), &h) != active.end();
    if (!Evaluate(h)) {
        // Clearing happens only on the change from suited to unsuited; a habitat that was not
        // active has nothing here to remove.
        if (listed) ClearHabitat(h);
        return;
    }
    // The habitat becomes active before anything is planted, and stays so even if no plant or food
    // finds a place this time.
    if (!listed) active.push_back(&h);
    if (!sfc) sfc = SubFoilageController::Instance();
    if (!sfc) return;
    SpawnFood(h);
    SpawnCover(h);
}

void BioSphere::SpawnFood(const SubFoilageHabitat& h) {
    // foodObjects holds the food of all habitats in this sphere, so they share the one MaxFood
    // limit.
    if (h.Foods.empty() || static_cast<int>(foodObjects.size()) >= MaxFood) return;
    // The timer is shared as well: food spawned for one habitat delays the others, each measured
    // against its own FoodMinSpawnDelay.
    if (Time::time - lastFoodSpawn <= h.FoodMinSpawnDelay) return;
    const auto food = h.GetRandomFood();
    if (!food) return;
    // The fixed scale of 1.5 matters only for tree huggers, where it widens the gap to the stem: a
    // food radius of 0.4 beside a stem of 0.3 gives 0.6 + 0.3 = 0.9.
    const Vector2 pos = GetFoilagePos(Radius - food->Radius, food->Radius, food->TreeHugger, 1.5f, h);
    // A position at the map origin is GetFoilagePos's sign for no place found, so it is not used
    // for planting.
    if (pos.x * pos.x + pos.y * pos.y < 1e-10f) return;
    if (IFoodItem* item = sfc->SpawnFood(*food, pos, this, &h)) {
        foodObjects.push_back(item);
        // Advanced only on success, so a failed attempt may be repeated at the next evaluation.
        lastFoodSpawn = Time::time;
    }
}

void BioSphere::SpawnCover(const SubFoilageHabitat& h) {
    // The size counts plants of all habitats in this sphere, compared with the limit of the
    // habitat being evaluated.
    if (static_cast<int>(subFoilageInstances.size()) >= h.MaxSubFoilagePerBioSphere) return;
    // The plate roll happens only after the rare roll fails. With chances 0.1 and 0.2 and both
    // lists filled, 10% of calls pick a rare object, 0.9 * 0.2 = 18% a plate and the remaining 72%
    // an ordinary object.
    if (!h.RereObjects.empty() && Random::Range(0.0f, 1.0f) < h.RareObjectChance) {
        SpawnObject(h, h.GetRandomRareObject());
    } else if (!h.Plates.empty() && Random::Range(0.0f, 1.0f) < h.PlateChance) {
        SpawnPlate(h, h.GetRandomPlate());
    } else {
        SpawnObject(h, h.GetRandomObject());
    }
}

void BioSphere::SpawnObject(const SubFoilageHabitat& h, const std::shared_ptr<const SubFoilageObject>& o) {
    if (!o) return;
    const float s = Random::Range(o->ScaleRange.x, o->ScaleRange.y);
    // The search radius shrinks by the scaled footprint so that a freely placed object stays
    // inside the circle. The unscaled radius is passed on because GetFoilagePos applies s itself.
    const Vector2 pos = GetFoilagePos(Radius - s * o->Radius, o->Radius, o->TreeHugger, s, h);
    if (pos.x * pos.x + pos.y * pos.y < 1e-10f) return;
    Keep(sfc->SpawnSubFoilage(&h, o, pos, s, true));
}

void BioSphere::SpawnPlate(const SubFoilageHabitat& h, const std::shared_ptr<const SubFoilageObject>& p) {
    if (!p) return;
    const float s = Random::Range(p->ScaleRange.x, p->ScaleRange.y);
    const Vector2 at = GetFoilagePos(Radius - s * p->Radius, p->Radius, p->TreeHugger, s, h);
    if (at.x * at.x + at.y * at.y < 1e-10f) return;
    Keep(sfc->SpawnSubFoilage(&h, p, at, s, false));
    // At least two and at most five companions are attempted.
    for (int i = 0; i < Random::Range(2, 6); ++i) {
        const auto c = h.GetRandomObject();
        // A companion that refuses plates still uses up one attempt.
        if (!c || c->DontAllowPlates) continue;
        const float t = Random::Range(c->ScaleRange.x, c->ScaleRange.y);
        // Companions are scattered around the plate's centre, with their own scaled radius taken
        // off so that they stay on the plate.
        const Vector2 pos = at + Vec2::RandomRangeDonut(s * p->Radius - t * c->Radius, 0);
        Keep(sfc->SpawnSubFoilage(&h, c, pos, t, true));
    }
}

void BioSphere::Keep(std::shared_ptr<SubFoilageInstance> instance) {
    if (instance) subFoilageInstances.push_back(std::move(instance));
}

void BioSphere::ClearHabitat(const SubFoilageHabitat& h) {
    // Erases the pointer from the list only; the habitat itself is not owned here.
    std::erase(activeSubFoilageHabitats, &h);
    // Plants leave subFoilageInstances before Die is called, and these shared pointers keep them
    // alive until the calls are done.
    std::vector<std::shared_ptr<SubFoilageInstance>> leaving;
    std::erase_if(subFoilageInstances, [&](const auto& s) {
        if (s->OriginHabitat != &h) return false;
        leaving.push_back(s);
        return true;
    });
    for (const auto& s : leaving) s->Die(false);
    // The matching food is collected first because an item leaves through RemoveFood, which erases
    // from foodObjects and would invalidate a loop running over it.
    std::vector<IFoodItem*> food;
    for (IFoodItem* f : foodObjects)
        if (f->OriginHabitat == &h) food.push_back(f);
    for (IFoodItem* f : food) f->KillMe();
}

Vector2 BioSphere::GetFoilagePos(float r, float radius, bool treeHugger, float scale, const SubFoilageHabitat& hab) {
    if (treeHugger) {
        if (!gotTrees) FillTreeRegister();
        // Without trees a hugger has no place, and (0, 0) tells the caller to give up.
        if (treeCount == 0) return {0, 0};
        const int n = std::min(treeCount, RegisterSize);
        const auto* tree = dynamic_cast<const TreeObjectInstance*>(
            CollisionRefObject::GetByPtr(treeRegister[static_cast<size_t>(Random::Range(0, n))]));
        if (tree && tree->MasterObject) {
            // The inner edge d keeps the footprint off the stem, and TreeHugeDistance sets the
            // width of the ring outside it.
            const float d = radius * scale + tree->MasterObject->StemRadius;
            return tree->CollisionPosition + Vec2::RandomRangeDonut(d + hab.TreeHugeDistance, d);
        }
    }
    // Also reached by a tree hugger whose randomly chosen entry is not a usable tree; it is then
    // placed freely.
    return Position + Vec2::RandomRangeDonut(r, 0);
}

void BioSphere::RemoveFood(IFoodItem& foodGameObject) { std::erase(foodObjects, &foodGameObject); }

void BioSphere::ReleaseFood() {
    // The list is moved out first, so a RemoveFood call during DestroyMe works on the emptied
    // member and not on the vector being walked.
    const std::vector<IFoodItem*> food = std::move(foodObjects);
    foodObjects.clear();
    for (IFoodItem* f : food) f->DestroyMe();
}

// --- Water and particles ---

void BioSphere::MarkWaterRing() {
    if (waterP <= WaterRingShare || Time::time - lastWaterRing <= WaterRingPeriod) return;
    const Vector2 offset = Vec2::RandomRangeDonut(Radius, 0);
    const Vector3 p = nc->PosSafe(Vector3(Position.x + offset.x, nc->WaterLevel, Position.y + offset.y), 2);
    // GetDepth is compared as a ground height, not a distance below the surface: with WaterLevel
    // 10 the ground must lie under 8.5. It is read at p, the point PosSafe returned, so the test
    // and the ring use the same spot.
    if (NatureLib::GetDepth(p.x, p.z) >= nc->WaterLevel - WaterRingDepth) return;
    if (EcosystemEffects::WaterRing) EcosystemEffects::WaterRing(p);
    // Not reached when the chosen spot is too shallow, so the next evaluation may try another spot
    // without waiting out the period.
    lastWaterRing = Time::time;
}

void BioSphere::FireAmbientParticles() {
    if (nc->ViewMode != NatureViewMode::ZoomView) return;
    const bool forest = treeP > ForestTreeShare || oakP > ForestOakShare;
    const bool snow = mountainP > SnowMountainShare;
    if (!forest && !snow) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 c = camera->transform().Position();
    // Position is a map point, so its y is compared with the camera's z.
    const float dx = c.x - Position.x, dz = c.z - Position.y;
    if (dx * dx + dz * dz >= ParticleCameraDistance * ParticleCameraDistance) return;
    const float y = NatureLib::GetDepth(Position) + ParticleHeight;
    if (snow) {
        if (EcosystemEffects::Snow) EcosystemEffects::Snow(Vector3(Position.x, y + EcosystemEffects::SnowOffsetY, Position.y));
        // Snow takes precedence: an area that is both mountain and forest gets no forest particles
        // or leaves.
        return;
    }
    if (EcosystemEffects::Forest) EcosystemEffects::Forest(Vector3(Position.x, y, Position.y));
    // Falling leaves need enough broadleaf crowns as well as the forest test above. Alder at 0.3
    // alone fires nothing, because it counts in neither treeP nor the oak test.
    if (oakP + alderP + birchP > ForestTreeShare && EcosystemEffects::FallingLeaves)
        EcosystemEffects::FallingLeaves(Vector3(Position.x, y + EcosystemEffects::FallingLeavesOffsetY, Position.y));
}

// --- Spawning ---

void BioSphere::SpawnAnimals(AnimalPopulationInstance& popInst, const Vector3& emitPos) {
    if (!AnimalSphere) return;
    const auto& homes = popInst.AvailableBioSpheres;
    if (std::find(homes.begin(), homes.end(), this) == homes.end()) return;
    // Room in this circle and the population's own CanSpawn must both agree before a template is
    // drawn.
    if (!EvaluatePopulation(popInst) || !popInst.CanSpawn()) return;
    if (!nc || !ac) FetchCollaborators();
    if (!nc || !ac) return;

    const Prefab* animal = popInst.MasterPopulation->GetRandomAnimal();
    if (!animal) return;
    const float angle = Random::Range(0.0f, 2 * Mathf::PI);
    // Keeps one unit clear of the rim, and the inner max turns a radius below 1 into a spawn at
    // the centre. Drawing the distance evenly makes spots near the centre denser than those near
    // the rim.
    const float distance = Random::Range(0.0f, std::max(0.0f, Radius - 1));
    const Vector2 pos = Position + distance * Vector2(std::sin(angle), std::cos(angle));
    AnimalObjectInstance* spawned = ac->SpawnAnimal(pos, *animal, &popInst, this, emitPos);
    if (!spawned) return;

    const AnimalPopulation& pop = *popInst.MasterPopulation;
    // Polar is decided by the ground height at the chosen point and comes first, so such an animal
    // never rolls for a variant.
    if (pop.CanBePolar && NatureLib::GetDepth(pos) >= nc->MountainLevel)
        spawned->MakePolar();
    else if (pop.UsesVariant && Random::Value() < pop.VariantChance)
        spawned->MakeVariant();

    // Taken from the new record instead of pos, so that the burst and the trail's end follow the
    // position the animal is registered at.
    const Vector2 at = spawned->CollisionPosition;
    const Vector3 animalPos(at.x, NatureLib::GetDepth(at), at.y);
    if (EcosystemEffects::Boom) EcosystemEffects::Boom(animalPos, SpawnEffectSeconds);
    if (EcosystemEffects::Trail) EcosystemEffects::Trail(emitPos, animalPos, SpawnEffectSeconds);
}

}  // namespace florimo
