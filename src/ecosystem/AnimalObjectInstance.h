#pragma once
// The ecosystem's record of one living animal: its circle in the native collision registry, its home
// sphere, its population, and the link to the animal component.
//
// Lifetime: created by AnimalController::SpawnAnimal right after the animal's scene object, owned by
// the controller's register, destroyed by AnimalController::RemoveAnimal together with the object.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/world/CollisionRefObject.h"

namespace florimo {

class AnimalPopulationInstance;
class BioSphere;

class AnimalObjectInstance final : public CollisionRefObject {
public:
    // Links the animal both ways, sets its CollisionRadius and joins the population's Animals.
    AnimalObjectInstance(NlHandle handle, float radius, const engine::Vector2& position, EcosystemAnimal& animal,
                         florimo::BioSphere* bioSphere, AnimalPopulationInstance* populationInstance);
    ~AnimalObjectInstance() override;

    florimo::BioSphere* BioSphere = nullptr;  // home; null when homeless
    engine::Ref<EcosystemAnimal> animalGameObject;
    engine::Vector2 lastPos{0};  // last collision position written
    engine::Ref<engine::Transform> trans;
    AnimalPopulationInstance* PopulationInstance = nullptr;  // not owned

    // Moves the native circle to the animal's current position when it changed (called each frame by
    // the animal's movement).
    void UpdateCollision();
    void ShowOverViewVersion();
    void ShowZoomViewVersion();
    // A tool acts near the animal: it flees from there with radius 2.
    void ToolInteractionAt(const engine::Vector3& worldPos);
    void OnFleeFrom(const engine::Vector3& position, float radius);
    void OnBioSphereRemoved(florimo::BioSphere* bioSphere);
    void OnBioSphereAdded(florimo::BioSphere* bioSphere);
    // The animal's fade-out ended: the controller unregisters and destroys it.
    void RemoveMe();
    void MakePolar();
    void MakeVariant();
    // Leaves the population, destroys the animal's scene object and ends the collision record.
    void Destroy() override;

private:
    void EmigrateTo(const florimo::BioSphere& home);
};

}  // namespace florimo
