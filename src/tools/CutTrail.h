#pragma once
// The swish trail that follows the axe: it moves with the finger (ignoring moves under 0.4 units) and
// disappears 0.4 seconds after the axe stops. One live instance, on an object with a TrailRenderer.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class TrailRenderer;
}

namespace florimo {

class CutTrail final : public SingleBehaviour<CutTrail> {
public:
    static constexpr float MinMove = 0.4f;   // world units
    static constexpr float ShowTime = 0.4f;  // seconds after the last move

    // Follows the axe at this map position, 2 units above it.
    void GoTo(const engine::Vector3& mapPosition);
    [[nodiscard]] bool Showing() const;
    [[nodiscard]] const engine::Vector3& LastPos() const { return lastPos; }

    void Start() override;
    void Update() override;

private:
    engine::Transform* trans = nullptr;
    engine::Ref<engine::TrailRenderer> trail;
    float lastGoto = -1000;
    engine::Vector3 lastPos{0, -1000, 0};
};

}  // namespace florimo
