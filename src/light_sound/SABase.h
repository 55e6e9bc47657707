#pragma once
// Sound data assets: a one-shot effect (SAEffect) or a loop (SALoop), each with its set of clips and the
// settings of the source that plays it (SABase). Read-only at run time; content makes them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"

namespace florimo {

class SABase {
public:
    virtual ~SABase() = default;

    std::string Name;  // for the log
    std::vector<std::shared_ptr<const engine::AudioClip>> Clips;  // one picked at random per start
    int Priority = 128;
    float PitchOffset = 0;
    bool RandomPitch = false;
    engine::Vector2 PitchRange{1, 1};
    float BaseVolume = 1;
    bool RandomVolume = false;
    engine::Vector2 VolumeRange{1, 1};
    float Pan = 0;
    float DopplerLevel = 1;
    engine::AudioRolloffMode VolumeRooloffMode = engine::AudioRolloffMode::Logarithmic;
    engine::Vector2 Distance{1, 500};  // minimum and maximum distance
    float PanLevel = 1;                // 0 plain stereo .. 1 positioned
    float Spread = 0;
    engine::AudioBus Bus = engine::AudioBus::Effects;  // which volume of the mix it goes through

    // Sets the source up for one start of this sound: a random clip, the loop flag, priority, pitch,
    // volume, doppler, roll-off, distances, spatial blend, spread and pan. False, and nothing set, when the
    // sound has no clip that can play (said once in the log).
    bool Configure(engine::AudioSource& source, bool loop) const;
    // A random playable clip, or null (logged once) when there is none.
    [[nodiscard]] std::shared_ptr<const engine::AudioClip> PickClip() const;
    // The sound is known to be broken and that was logged where it was made: playing it stays silent
    // without a second message.
    void MarkReported() const { warned = true; }

private:
    mutable bool warned = false;
};

class SAEffect : public SABase {
public:
    float Delay = 0;  // seconds to wait before playing
};

class SALoop : public SABase {
public:
    float LoopFallOff = 0.2f;  // seconds after the last request by which the loop has faded out
    float LoopFallIn = 0.2f;   // fade-in time
};

}  // namespace florimo
