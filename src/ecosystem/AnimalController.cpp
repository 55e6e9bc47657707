/*
 * Spawns, tracks and removes the animals, and picks those near the camera that make sound. A
 * spawned record sits in two places that change together: the animals vector owns it, and
 * animalRegister finds it by collision key. SpawnAnimal creates the scene object, claims a
 * collision circle for it and only then enters the record; RemoveAnimal undoes this. Area queries
 * go the other way, from native collision handles through Find back to records. Update alternates
 * between a periodic SelectAmbient, which ranks animals by distance, and UpdateAmbient, which
 * drives the chosen ones in the frames between.
 */
#include "src/ecosystem/AnimalController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

AnimalController::AnimalController() = default;
// Defined here because the header only forward-declares AnimalObjectInstance, and destroying the
// unique_ptr elements needs the complete type.
AnimalController::~AnimalController() = default;

// --- Lifecycle ---

void AnimalController::Awake() { trans = &transform(); }

void AnimalController::Start() {
    natureController = NatureController::Instance();
    if (natureController)
        viewSubscription = natureController->OnViewModeChanged.Subscribe(*this, [this](NatureViewMode mode) {
            if (mode == NatureViewMode::OverView)
                ShowOverViewAnimals();
            else
                ShowZoomViewAnimals();
        });
}

void AnimalController::OnDestroy() {
    // Dropped first, so that no view change reaches the animals while they are being destroyed.
    viewSubscription.Reset();
    // Emptied before the records go, so Find returns null for code that runs during the teardown.
    animalRegister.clear();
    for (auto& a : animals) a->Destroy();
    animals.clear();
}

void AnimalController::Update() {
    if (!natureController) natureController = NatureController::Instance();
    if (!natureController || natureController->ViewMode != NatureViewMode::ZoomView) return;
    ambientTimer -= Time::deltaTime;
    // The timer starts at 0, so the first zoom-view frame with time elapsed selects at once. That
    // frame returns early, and the chosen animals get their first UpdateAudio in the next one.
    if (ambientTimer < 0) {
        SelectAmbient();
        ambientTimer = AmbientSoundPeriod;
        return;
    }
    UpdateAmbient();
}

// --- Spawning and removal ---

AnimalObjectInstance* AnimalController::SpawnAnimal(const Vector2& position, const Prefab& animal,
                                                    AnimalPopulationInstance* popInst, BioSphere* bioSphere,
                                                    const Vector3& /*EmitPos*/) {
    // The test is strict: with the default 35, a spawn still passes at 35 registered animals and
    // is refused at 36.
    if (static_cast<int>(animalRegister.size()) > MaxGlobalAnimalPopulation) return nullptr;
    if (!natureController) natureController = NatureController::Instance();
    if (!natureController || !animal.Valid()) return nullptr;
    const Vector2 p = natureController->PosSafe2DWithScatter(position, ANIMAL_SPAWN_RADIUS);
    // Tested after the scatter, because the scattered point is where the animal will stand. The
    // ground filter applies here to every template, flying or not.
    if (TestCollision(p, ANIMAL_SPAWN_RADIUS, false)) return nullptr;

    const float height = NatureLib::GetDepth(p);
    const Quaternion heading = Quat::Euler(Vector3(0, Random::Range(0.0f, 360.0f), 0));
    // Map points are two-dimensional: p.y becomes the world z, and the height fills the world y.
    GameObject& go = gameObject().scene().Instantiate(animal, Vector3(p.x, height, p.y), heading, trans);
    EcosystemAnimal* a = go.GetComponent<EcosystemAnimal>();
    // A template without the component gets a second chance through the AddAnimalComponent hook,
    // when one is set.
    if (!a && EcosystemAnimal::AddAnimalComponent) a = EcosystemAnimal::AddAnimalComponent(go);
    if (!a) {
        // insert reports true only for a name not seen before, which keeps repeated spawn attempts
        // from flooding the log.
        if (reportedTemplates.insert(animal.Name()).second)
            Log::Error("AnimalController: the template \"" + animal.Name() + "\" has no animal component; not spawned");
        engine::Destroy(&go);
        return nullptr;
    }

    NlHandle handle = 0;
    NatureLib::PlaceCollision(p, ANIMAL_SPAWN_RADIUS, handle, animalCollisionConfig);
    // A handle still at 0 means no circle was placed. The scene object already exists by now, so
    // it has to be destroyed before refusing.
    if (!handle) {
        engine::Destroy(&go);
        return nullptr;
    }
    auto record = std::make_unique<AnimalObjectInstance>(handle, ANIMAL_SPAWN_RADIUS, p, *a, bioSphere, popInst);
    AnimalObjectInstance* inst = record.get();
    animalRegister[inst->PtrKey] = inst;
    animals.push_back(std::move(record));
    // Reached only after the last possible refusal, so a failed spawn neither uses up the
    // population's credit nor restarts its delay.
    if (popInst) popInst->OnSpawn();
    // Raised last, when listeners can already find the animal in the register and the population's
    // bookkeeping is done.
    OnAnimalSpawned.Invoke(a->AnimalCategory);
    return inst;
}

void AnimalController::RemoveAnimal(AnimalObjectInstance* animalInst) {
    if (!animalInst) return;
    animalRegister.erase(animalInst->PtrKey);
    const auto it = std::find_if(animals.begin(), animals.end(), [&](const auto& a) { return a.get() == animalInst; });
    if (it == animals.end()) {
        animalInst->Destroy();  // not ours: end its object and record, leave its storage to its owner
        return;
    }
    // Ownership moves to a local before Destroy runs, so the vector no longer holds the record
    // while its teardown calls out. The memory is freed when the function returns.
    std::unique_ptr<AnimalObjectInstance> owned = std::move(*it);
    animals.erase(it);
    owned->Destroy();
}

AnimalObjectInstance* AnimalController::Find(int64_t key) const {
    const auto it = animalRegister.find(key);
    return it == animalRegister.end() ? nullptr : it->second;
}

// --- Collision queries ---

int AnimalController::GetCollsionFilter(bool flying) {
    // Flying animals are blocked by other animals alone; walking ones also by tree stems and solid
    // undergrowth.
    return flying ? CollisionMask::Animal : CollisionMask::TreeStem | CollisionMask::Animal | CollisionMask::SolidSubFoilage;
}

bool AnimalController::TestCollision(const Vector2& position, float radius, bool flying) const {
    return NatureLib::TestCollisionMasked(position, radius, GetCollsionFilter(flying));
}

CollisionHits AnimalController::TestAllCollisions(const Vector2& position, float radius, bool flying,
                                                 std::span<NlHandle> out) const {
    return NatureLib::TestAllCollisionsMasked(position, radius, GetCollsionFilter(flying), out);
}

int AnimalController::TestNatureCollision(const Vector2& position, float radius) const {
    const Vector2 p = natureController ? natureController->PosSafe2D(position, radius) : position;
    return NatureLib::TestAllCollisionsMasked(p, radius, CollisionMask::TreeStem);
}

int AnimalController::TestAnimalCollision(const Vector2& position, float radius) const {
    const Vector2 p = natureController ? natureController->PosSafe2D(position, radius) : position;
    return NatureLib::TestAllCollisionsMasked(p, radius, CollisionMask::Animal);
}

std::vector<AnimalObjectInstance*> AnimalController::GetAnimalsInArea(const Vector2& position, float radius) const {
    std::vector<AnimalObjectInstance*> found;
    const Vector2 p = natureController ? natureController->PosSafe2D(position, radius) : position;
    CollisionBuffer hits;
    // Handles whose key has no registered animal are skipped.
    for (NlHandle h : NatureLib::TestAllCollisionsMasked(p, radius, CollisionMask::Animal, hits).handles)
        if (AnimalObjectInstance* a = Find(CollisionRefObject::KeyOf(h))) found.push_back(a);
    return found;
}

// --- All animals ---

void AnimalController::ForeachAnimal(const Action& action) {
    // Keys first: an action may remove animals (itself or others).
    std::vector<int64_t> keys;
    keys.reserve(animals.size());
    for (const auto& a : animals) keys.push_back(a->PtrKey);
    // Each key is looked up afresh, so an animal removed by an earlier action is passed over
    // instead of reached through a dangling pointer. Animals spawned by an action are not visited
    // in this walk.
    for (int64_t key : keys)
        if (AnimalObjectInstance* a = Find(key)) action(*a);
}

void AnimalController::ShowOverViewAnimals() {
    ForeachAnimal([](AnimalObjectInstance& a) { a.ShowOverViewVersion(); });
}

void AnimalController::ShowZoomViewAnimals() {
    ForeachAnimal([](AnimalObjectInstance& a) { a.ShowZoomViewVersion(); });
}

// --- Ambient sounds ---

void AnimalController::UpdateAmbient() {
    for (const Ref<EcosystemAnimal>& a : currentLoops)
        if (EcosystemAnimal* animal = a.Get()) animal->UpdateAudio();
}

void AnimalController::SelectAmbient() {
    // Distances are measured from the world origin when there is neither a callback nor a main
    // camera.
    Vector3 camera(0);
    if (ZoomViewCameraPosition)
        camera = ZoomViewCameraPosition();
    else if (const Camera* main = Camera::main())
        camera = main->transform().Position();

    struct Candidate {
        float distance;
        EcosystemAnimal* animal;
    };
    std::vector<Candidate> candidates;
    for (const auto& record : animals) {
        EcosystemAnimal* a = record->animalGameObject.Get();
        if (!a) continue;
        const float d = glm::length(a->MovementPosition() - camera);
        if (d < AnimalAmbientSoundRadius) candidates.push_back({d, a});
    }
    // Stable, so animals at equal distance keep their spawn order and the choice is repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });
    newLoops.clear();
    for (const Candidate& c : candidates) {
        newLoops.emplace_back(c.animal);
        // Checked after adding: with the default 5, the loop ends once the sixth animal is in, so
        // up to six are chosen.
        if (static_cast<int>(newLoops.size()) > MaxAmbientLoops) break;
    }
    // An empty selection replaces the old one too, so animals now out of range get no further
    // UpdateAudio calls.
    currentLoops = newLoops;
}

}  // namespace florimo
