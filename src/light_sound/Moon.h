#pragma once
// The moon: orbits inside its holder (which the sky moves to its own centre every frame) in step with
// the day cycle, highest when the night begins; hidden while below its base height.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

class LightController;

class Moon final : public SingleBehaviour<Moon> {
public:
    engine::Ref<engine::GameObject> Holder;  // the transform the moon orbits within
    float RotSpeed = 0.1f;                   // degrees of spin per update

    // Moves the holder to p (the sky's centre) and places the moon for the current time of day.
    void UpdateHolder(const engine::Vector3& p);

    [[nodiscard]] float Mid() const { return mid; }

    void Start() override;

private:
    engine::Transform* trans = nullptr;
    engine::Ref<LightController> lc;
    engine::Renderer* rend = nullptr;
    float mid = -115;
};

}  // namespace florimo
