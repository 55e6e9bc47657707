#pragma once
// The spray of earth that follows the raise and dig tools on land.
//
// A tool marks it every frame it sculpts (MarkAtPos); after all per-frame updates the marker switches
// its two particle systems' emission on while it was marked this frame and off the frame after the
// last mark, so it sprays exactly while the ground is being shaped. One live instance.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace florimo {

class DirtMarker final : public SingleBehaviour<DirtMarker> {
public:
    // The two particle systems (scene values): the spray and the crumbs.
    engine::Ref<engine::ParticleSystem> p1;
    engine::Ref<engine::ParticleSystem> p2;

    // Shows the marker at this ground point this frame: turned so that its up axis follows the ground
    // normal and sunk 2 units along it, half-buried.
    void MarkAtPos(const engine::Vector3& pos);

    [[nodiscard]] const engine::Vector3& Normal() const { return normal; }
    [[nodiscard]] bool Emitting() const { return turnOffFalg; }

    void Awake() override;
    void LateUpdate() override;

private:
    void SetEmission(bool on);

    engine::Vector3 normal{0, 1, 0};
    bool turnOffFalg = false;
    bool turnOnFalg = false;
    engine::Transform* trans = nullptr;
};

}  // namespace florimo
