#pragma once
// The sparkle under the tree tool: it sparkles while a tool marks it every frame and stops one frame
// after the last mark. One live instance.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace florimo {

class GrowMarker final : public SingleBehaviour<GrowMarker> {
public:
    void MarkAtPos(const engine::Vector3& position);
    [[nodiscard]] bool Emitting() const { return turnOffFalg; }

    void Start() override;
    void LateUpdate() override;

private:
    void SetEmission(bool on);
    engine::Transform* trans = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;  // every system among its children, itself included
    bool turnOffFalg = false;
    bool turnOnFalg = false;
};

}  // namespace florimo
