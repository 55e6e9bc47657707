/*
 * Joins three things that end at different times: the animal component, its circle in the native
 * collision registry and its membership in a population. The component is held through a checked
 * reference, so calls passed on to it do nothing once it is gone, while the component points back
 * with a plain pointer that has to be cleared here. Changes to the available spheres arrive from
 * the population and become a new home and a journey, or death when no home is left.
 */
#include "src/ecosystem/AnimalObjectInstance.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioSphere.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

// A tool acting near an animal scares it off within this radius.
static constexpr float ToolFleeRadius = 2;
// An emigrant is home once within this share of its new sphere's radius of the centre.
static constexpr float EmigrationRadiusShare = 0.5f;

// The field BioSphere hides the type of the same name inside this class, which is why the type is
// written florimo::BioSphere.
AnimalObjectInstance::AnimalObjectInstance(NlHandle handle, float radius, const Vector2& position,
                                           EcosystemAnimal& animal, florimo::BioSphere* bioSphere,
                                           AnimalPopulationInstance* populationInstance)
    : CollisionRefObject(handle, radius, position),
      BioSphere(bioSphere),
      animalGameObject(&animal),
      trans(&animal.transform()),
      PopulationInstance(populationInstance) {
    animal.CollisionRadius = radius;
    animal.AnimalInstance = this;
    if (PopulationInstance) PopulationInstance->Animals.push_back(this);
}

// Covers a record that ends without Destroy; after Destroy both links are already empty and
// nothing happens. The back pointer is cleared only if it still names this record.
AnimalObjectInstance::~AnimalObjectInstance() {
    if (PopulationInstance) std::erase(PopulationInstance->Animals, this);
    if (EcosystemAnimal* a = animalGameObject.Get(); a && a->AnimalInstance == this) a->AnimalInstance = nullptr;
}

void AnimalObjectInstance::UpdateCollision() {
    if (!CollsionRefPtr) {
        Log::Warning("Trying to delete deleted object. WTF?!");
        return;
    }
    const Transform* t = trans.Get();
    const EcosystemAnimal* a = animalGameObject.Get();
    if (!t || !a) return;
    const Vector3 p = t->Position();
    Vector2 pos(p.x, p.z);
    if (const NatureController* nc = NatureController::Instance()) pos = nc->PosSafe2D(pos, 0);
    const Vector2 d = pos - lastPos;
    // The limit is on the squared distance, so moves under 0.00001 units are skipped. They are not
    // lost: lastPos changes only on a write, so small steps add up until they pass it.
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
    NatureLib::MoveCollision(pos, a->CollisionRadius, CollsionRefPtr);
    CollisionPosition = pos;
    lastPos = pos;
}

void AnimalObjectInstance::ShowOverViewVersion() {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->ShowOverViewVersion();
}

void AnimalObjectInstance::ShowZoomViewVersion() {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->ShowZoomViewVersion();
}

void AnimalObjectInstance::ToolInteractionAt(const Vector3& worldPos) { OnFleeFrom(worldPos, ToolFleeRadius); }

void AnimalObjectInstance::OnFleeFrom(const Vector3& position, float radius) {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->OnFleeFrom(position, radius);
}

// The animal need not reach the centre: for a sphere of radius 10 it has arrived within 5 units of
// it.
void AnimalObjectInstance::EmigrateTo(const florimo::BioSphere& home) {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->EmigrateTo(home.Position, home.Radius * EmigrationRadiusShare);
}

void AnimalObjectInstance::OnBioSphereRemoved(florimo::BioSphere* bioSphere) {
    if (BioSphere != bioSphere) return;
    // The lost sphere must already be off the population's list, as RemoveBioSphere ensures, or it
    // could be chosen again as the nearest.
    florimo::BioSphere* next = PopulationInstance ? PopulationInstance->FindClosestBioAvalibleBioSphere(CollisionPosition) : nullptr;
    BioSphere = next;
    if (next) {
        EmigrateTo(*next);
        return;
    }
    if (EcosystemAnimal* a = animalGameObject.Get()) a->GoDie();
}

void AnimalObjectInstance::OnBioSphereAdded(florimo::BioSphere* bioSphere) {
    // Animals that have a home keep it, even if the new sphere is closer.
    if (BioSphere || !bioSphere) return;
    BioSphere = bioSphere;
    EmigrateTo(*bioSphere);
}

void AnimalObjectInstance::RemoveMe() {
    if (AnimalController* ac = AnimalController::Instance()) {
        // This may free the record, so no member may be touched after the call.
        ac->RemoveAnimal(this);
        return;
    }
    Destroy();
}

void AnimalObjectInstance::MakePolar() {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->MakePolar();
}

void AnimalObjectInstance::MakeVariant() {
    if (EcosystemAnimal* a = animalGameObject.Get()) a->MakeVariant();
}

// Leaves the population while the pointer to it is still valid, then cuts the component's back
// pointer before its object is destroyed, so the component cannot reach a dying record.
void AnimalObjectInstance::Destroy() {
    if (PopulationInstance) std::erase(PopulationInstance->Animals, this);
    PopulationInstance = nullptr;
    if (EcosystemAnimal* a = animalGameObject.Get()) {
        a->AnimalInstance = nullptr;
        // The qualifier is needed because the member Destroy hides the engine function.
        engine::Destroy(&a->gameObject());
    }
    animalGameObject.Reset();
    CollisionRefObject::Destroy();
}

}  // namespace florimo
