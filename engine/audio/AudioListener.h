#pragma once
// The ears of the scene: spatial sounds are heard from the listener's position, panned by its right
// axis. One listener is expected (the main camera's); with several, the one enabled last hears.
// With none, spatial sounds play as if they stood at the listener (no roll-off, no panning).
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    // Master volume for everything, 0..1.
    static inline float volume = 1;
    // Pauses every sound (positions hold) until cleared.
    static inline bool pause = false;

    // The listener that hears, or null.
    [[nodiscard]] static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
