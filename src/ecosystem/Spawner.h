#pragma once
// A scene utility: when it starts, places Copies of a template at random points of a box around it
// (Size: half-extents along its right and forward axes), kept inside the map and standing on the ground
// with a random whole-degree heading, under its own transform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace florimo {

class Spawner final : public engine::Component {
public:
    engine::Prefab Prefab;
    int Copies = 0;
    engine::Vector3 Size{0};

    void Start() override;
};

}  // namespace florimo
