#pragma once
// The sparkle under the tree tool: every particle system among its children sparkles while a tool
// marks it (see ParticleMarker), and the first of them starts a marking with a puff of MarkBurst big,
// slow sparkles, so that even a quick tap leaves something a child sees from the overview. A held finger marks only on the
// frames it plants, so a marking counts as new only after half a second without any.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/tools/ParticleMarker.h"

namespace florimo {

class GrowMarker final : public ParticleMarker<GrowMarker> {
public:
    // Scene values of the puff at the start of a marking: how many sparkles, how big, how long they live.
    int MarkBurst = 0;
    float MarkBurstSize = 2;
    float MarkBurstLifetime = 1;

    void MarkAtPos(const engine::Vector3& position);

    void Start() override;

private:
    void SetEmission(bool on) override;

    engine::Transform* trans = nullptr;
    float lastMarked = -1e9f;  // game time of the last frame it emitted
    std::vector<engine::Ref<engine::ParticleSystem>> parts;  // every system among its children, itself included
};

}  // namespace florimo
