#pragma once
// A close-to-the-ground look at the ground cover, until the zoom view's own camera exists: the world,
// its forests and its ground cover, and a camera at eye height of a small animal over a meadow, a
// shore or a forest floor in the world's zoom view. Scenes "CoverMeadow", "CoverShore", "CoverForest".
#include <string>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace florimo::content {

enum class CoverSpot { Meadow, Shore, Forest };

// The scene of that spot.
void BuildGroundCoverView(engine::Scene& scene, CoverSpot spot);
void RegisterGroundCoverViews(engine::SceneManager& scenes);

}  // namespace florimo::content
