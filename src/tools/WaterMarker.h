#pragma once
// The splash that follows the raise and dig tools over water. A tool marks it every frame it sculpts
// under the water level (MarkAtPos, which puts it on the water surface); every particle system among
// its children splashes while it is marked (see ParticleMarker).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/tools/ParticleMarker.h"

namespace florimo {

class WaterMarker final : public ParticleMarker<WaterMarker> {
public:
    // Shows the marker on the water surface above (x, z) this frame.
    void MarkAtPos(const engine::Vector3& pos);

    [[nodiscard]] const std::vector<engine::Ref<engine::ParticleSystem>>& Parts() const { return parts; }

    void Awake() override;
    void Start() override;

private:
    void SetEmission(bool on) override;

    engine::Vector3 normal{0, 1, 0};
    engine::Transform* trans = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;
};

}  // namespace florimo
