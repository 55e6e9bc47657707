#pragma once
// A scene for looking at the interface's art: the world in the overview, and in front of it, on the
// interface camera, every button, picture, plate, box and the logo with its bird, laid out in rows at
// the size the bars give them. Held at a time of day when one is given.
#include <optional>

#include "src/light_sound/DayTime.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace florimo::content {

void BuildGuiGallery(engine::Scene& scene, std::optional<DayTime> hold);

}  // namespace florimo::content
