/*
 * Moves a trail to reported positions and hides it when they stop: GoTo stamps lastGoto, and
 * Update compares it with the clock.
 */
#include "src/tools/CutTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/TrailRenderer.h"

namespace florimo {

void CutTrail::Start() {
    trans = &transform();
    trail = GetComponent<engine::TrailRenderer>();
    if (trail) trail->SetEnabled(false);
}

void CutTrail::GoTo(const engine::Vector3& mapPosition) {
    if (!trans) Start();
    const engine::Vector3 target = mapPosition + engine::Vector3(0, 2, 0);
    // Returns before lastGoto is renewed, so jitter of a resting axe does not keep the trail
    // alive.
    if (glm::distance(target, lastPos) < MinMove) return;
    trans->SetPosition(target);
    lastPos = target;
    if (trail && !trail->Enabled()) {
        trail->Clear();  // a new stroke does not join the last one
        trail->SetEnabled(true);
    }
    lastGoto = engine::Time::time;
}

bool CutTrail::Showing() const { return trail && trail->Enabled(); }

void CutTrail::Update() {
    if (Showing() && engine::Time::time - lastGoto > ShowTime) trail->SetEnabled(false);
}

}  // namespace florimo
