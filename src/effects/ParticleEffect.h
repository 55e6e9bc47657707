#pragma once
// The base of the world's small effects: one live instance per effect type, owning the particle
// systems on its object and its children. Other code fires it at a world position; firing moves the one
// emitter and emits there, so effects fired at several places in quick succession share the emitter.
// The systems simulate in world space (content sets them up), so what was emitted stays where it was
// born when the emitter moves on.
//
// Idle cost: a stopped system with no particles does nothing in its late step. Busy cost is capped by
// each system's maxParticles.
//
// Timing words used by the effects: "frame ends" are the engine's end-of-frame points (after drawing).
// An effect that waits for two frame ends is placed after every movement and pose of the frame it was
// fired in, and of the next one.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

template <class T>
class ParticleEffect : public SingleBehaviour<T> {
public:
    engine::Transform* trans = nullptr;
    // Its own system (or the first among its children when it has none of its own).
    engine::Ref<engine::ParticleSystem> part;
    // Every system on its object and its children, its own first.
    std::vector<engine::Ref<engine::ParticleSystem>> parts;
    bool fireFlag = false;  // kept for the data layout; never read

    void Awake() override { CollectSystems(); }

    // The emitter's current position.
    [[nodiscard]] engine::Vector3 Position() const { return trans ? trans->Position() : engine::Vector3(0); }

protected:
    void CollectSystems() {
        trans = &this->transform();
        parts.clear();
        engine::ParticleSystem* own = this->template GetComponent<engine::ParticleSystem>();
        if (own) parts.emplace_back(own);
        for (engine::ParticleSystem* ps : this->gameObject().template GetComponentsInChildren<engine::ParticleSystem>(true))
            if (ps != own) parts.emplace_back(ps);
        part = own ? own : (parts.empty() ? nullptr : parts.front().Get());
    }

    void Place(const engine::Vector3& p) { trans->SetPosition(p); }

    // Emits n particles from `part` at the emitter, optionally overriding start values.
    void EmitPart(int n, const engine::ParticleEmitParams& params = {}) {
        if (engine::ParticleSystem* ps = part.Get()) ps->Emit(params, n);
    }
    // Restarts one system from the beginning of its cycle (a burst system bursts again even when its
    // last burst is still in the air).
    static void Replay(engine::ParticleSystem* ps) {
        if (!ps) return;
        ps->Stop(false);
        ps->Play(false);
    }
    void PlayPart() { Replay(part.Get()); }
    void PlayAll() {
        for (auto& ref : parts) Replay(ref.Get());
    }

    static engine::Sequence FrameEnds(int n) {
        for (int i = 0; i < n; ++i) co_await engine::EndOfFrame{};
    }
};

}  // namespace florimo
