#pragma once
// The splash that follows the raise and dig tools over water.
//
// Like the dirt marker: a tool marks it every frame it sculpts under the water level (MarkAtPos, which
// puts it on the water surface); after all per-frame updates every particle system among its children
// emits while it was marked this frame and stops the frame after the last mark. One live instance.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace florimo {

class WaterMarker final : public SingleBehaviour<WaterMarker> {
public:
    // Shows the marker on the water surface above (x, z) this frame.
    void MarkAtPos(const engine::Vector3& pos);

    [[nodiscard]] bool Emitting() const { return turnOffFalg; }
    [[nodiscard]] const std::vector<engine::Ref<engine::ParticleSystem>>& Parts() const { return parts; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void SetEmission(bool on);

    engine::Vector3 normal{0, 1, 0};
    bool turnOffFalg = false;
    bool turnOnFalg = false;
    engine::Transform* trans = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;
};

}  // namespace florimo
