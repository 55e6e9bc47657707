#pragma once
// A small lit scene for judging the window and the renderer until the world scene exists: a ground
// plane, a turning cube, a sphere by a warm point light, the sun with soft shadows, and an overlay
// badge drawn by an orthographic interface camera in the top-left corner.
#include "engine/core/Scene.h"

namespace florimo::content {

void BuildTestScene(engine::Scene& scene);

}  // namespace florimo::content
