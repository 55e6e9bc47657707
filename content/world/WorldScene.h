#pragma once
// The world of the main scene: the world controller with its texture controller, the segment and
// water templates, the terrain materials, a sun and (until the camera issues) a provisional
// overview camera. Values come from world.json in the content folder.
#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

namespace florimo::content {

// Registers textures, shaders, materials and device filters the world needs (idempotent, cheap:
// textures are made on first load).
void RegisterWorldContent();

// The world's editor values: world.json, or built-in defaults (with an error logged) when the file
// is missing or malformed.
[[nodiscard]] const nlohmann::json& WorldValues();

// Adds the world objects to the scene being built.
// Without the provisional camera, the scene's view cameras must set the world's ViewCameras.
void BuildWorld(engine::Scene& scene, bool provisionalCamera = true);

// The largest ground texture side whose detail a screen of that height can show, with the texture
// repeated textureSegments times across a segment of that size and the zoom camera at its nearest
// (a power of two); BuildWorld leaves out the larger levels. 0 for values that make no sense.
[[nodiscard]] int GroundTextureSideShown(int screenHeight, float segmentSize, int textureSegments);

}  // namespace florimo::content
