#pragma once
// The ground cover and food of the main scene: the ground-cover controller with its food templates,
// the food inventory, the tween service the plants animate with, and (until the habitat areas place
// plants and food) a scripted spawner that covers the map by simple ground rules. Build it in the same
// scene build as the world.
namespace engine {
class Scene;
}

namespace florimo {
class SubFoilageController;
}

namespace florimo::content {

// Registers the plant and food shapes, the plant texture and the templates (idempotent).
void RegisterGroundCoverContent();

// Adds the "GroundCover" object to the scene being built. withSpawner: the scripted spawner too (when
// the content file enables it).
SubFoilageController& BuildGroundCover(engine::Scene& scene, bool withSpawner = true);
// Adds the scripted spawner whatever the content file says (scenes without habitat areas); its counts
// come from the content file.
void AddGroundCoverSpawner(engine::Scene& scene);

}  // namespace florimo::content
