#pragma once
// Scenes for looking at the animals' own lives up close, each on a level meadow at the map's centre
// with the real views, day light, sound and effects:
//   "Birds"       three trees before the zoom camera and four birds that fly in, land, peck and leave;
//   "BeaverPond"  a pond dug before the zoom camera with two beavers floating, diving and surfacing;
//   "SpawnBurst"  a new animal appearing again and again before the zoom camera, with its burst and the
//                 three arcs from a growth a way off.
// Each aims the zoom view at its scene a few frames in.
#include "content/cameras/ViewsScene.h"

namespace engine {
class SceneManager;
}

namespace florimo::content {

void RegisterWildlifeScenes(engine::SceneManager& scenes, StartView view);

}  // namespace florimo::content
