#pragma once
// A showcase scene of the animals' night and thoughts: a small grove before the zoom camera at night,
// a few animals asleep by its trees and puffing as they breathe, and a hungry young fox awake in front
// of them thinking of its favourite food.
#include "content/cameras/ViewsScene.h"

namespace engine {
class Scene;
}

namespace florimo::content {

void BuildBedtimeScene(engine::Scene& scene, StartView view);

}  // namespace florimo::content
