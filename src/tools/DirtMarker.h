#pragma once
// The spray of earth that follows the raise and dig tools on land. A tool marks it every frame it
// sculpts (MarkAtPos); it sprays while marked (see ParticleMarker).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/tools/ParticleMarker.h"

namespace florimo {

class DirtMarker final : public ParticleMarker<DirtMarker> {
public:
    // The two particle systems (scene values): the spray and the crumbs.
    engine::Ref<engine::ParticleSystem> p1;
    engine::Ref<engine::ParticleSystem> p2;

    // Shows the marker at this ground point this frame: turned so that its up axis follows the ground
    // normal and sunk 2 units along it, half-buried.
    void MarkAtPos(const engine::Vector3& pos);

    [[nodiscard]] const engine::Vector3& Normal() const { return normal; }

    void Awake() override;

private:
    void SetEmission(bool on) override;

    engine::Vector3 normal{0, 1, 0};
    engine::Transform* trans = nullptr;
};

}  // namespace florimo
