#pragma once
// Voices the bird of the logo screen; its clip's animation events call these.
#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace florimo {

class LogoBirdSoundController final : public engine::Component {
public:
    engine::ParticleSystem* PickEffect = nullptr;  // scene value; may be missing

    // One particle from PickEffect and LogoBirdPick.
    void OnPick();
    void OnFlyOff();
    void OnFlyIn();
};

}  // namespace florimo
