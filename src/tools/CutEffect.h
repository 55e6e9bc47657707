#pragma once
// Chips flying off a tree as the axe fells it. One live instance.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace florimo {

class CutEffect final : public SingleBehaviour<CutEffect> {
public:
    engine::Transform* Holder = nullptr;  // scene value: the emitter's object; its own object when unset

    // Emits 10 chips at the position, the emitter's up axis along the direction.
    void Fire(const engine::Vector3& position, const engine::Vector3& direction);

    void Start() override;

private:
    engine::Ref<engine::ParticleSystem> part;
};

}  // namespace florimo
