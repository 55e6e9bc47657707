#pragma once
// The sparkle under the tree tool: every particle system among its children sparkles while a tool
// marks it (see ParticleMarker).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/tools/ParticleMarker.h"

namespace florimo {

class GrowMarker final : public ParticleMarker<GrowMarker> {
public:
    void MarkAtPos(const engine::Vector3& position);

    void Start() override;

private:
    void SetEmission(bool on) override;

    engine::Transform* trans = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;  // every system among its children, itself included
};

}  // namespace florimo
