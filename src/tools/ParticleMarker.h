#pragma once
// What the dirt, water and grow markers share: a tool marks one every frame it acts (MarkAtPos sets
// turnOnFalg); after all per-frame updates the marker switches its particle systems' emission on while
// it was marked this frame and off the frame after the last mark, so it emits exactly while the tool
// acts. One live instance per marker type.
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace florimo {

template <class T>
class ParticleMarker : public SingleBehaviour<T> {
public:
    [[nodiscard]] bool Emitting() const { return turnOffFalg; }

    void LateUpdate() override {
        if (turnOnFalg) {
            SetEmission(true);
            turnOffFalg = true;
            turnOnFalg = false;
        } else if (turnOffFalg) {
            SetEmission(false);
            turnOffFalg = false;
        }
    }

protected:
    virtual void SetEmission(bool on) = 0;

    bool turnOffFalg = false;
    bool turnOnFalg = false;
};

// Switches one system's emission (a null system is skipped); with play, a stopped system that is
// switched on starts playing again.
void SetMarkerEmission(engine::ParticleSystem* ps, bool on, bool play);

}  // namespace florimo
