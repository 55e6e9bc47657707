/*
 * Picks a random clip and copies the sound's settings to an audio source, drawing any random pitch
 * and volume anew for each start.
 */
#include "src/light_sound/SABase.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace florimo {
using namespace engine;

std::shared_ptr<const AudioClip> SABase::PickClip() const {
    std::shared_ptr<const AudioClip> clip;
    if (!Clips.empty()) clip = Clips[static_cast<size_t>(Random::Range(0, static_cast<int>(Clips.size())))];
    if (clip && clip->samples() > 0) return clip;
    if (!warned) {
        // Mutable, so that a const sound can remember it has already been logged.
        warned = true;
        Log::Warning("sound '" + Name + "': " + (Clips.empty() ? "has no clips" : "a clip is missing or empty") +
                     "; it plays nothing");
    }
    return nullptr;
}

bool SABase::Configure(AudioSource& source, bool loop) const {
    // Chosen before the source is touched, so a failure leaves the source unchanged.
    auto clip = PickClip();
    if (!clip) return false;
    source.clip = std::const_pointer_cast<AudioClip>(std::move(clip));
    source.loop = loop;
    source.priority = Priority;
    // With offset 0.2, a range of 0.9 to 1.1 gives 1.1 to 1.3; without RandomPitch it is 1.2.
    source.pitch = RandomPitch ? Random::Range(PitchRange.x, PitchRange.y) + PitchOffset : PitchOffset + 1;
    source.volume = BaseVolume * (RandomVolume ? Random::Range(VolumeRange.x, VolumeRange.y) : 1.0f);
    source.dopplerLevel = DopplerLevel;
    source.rolloffMode = VolumeRooloffMode;
    source.minDistance = Distance.x;
    source.maxDistance = Distance.y;
    source.spatialBlend = PanLevel;
    source.spread = Spread;
    source.panStereo = Pan;
    source.bus = Bus;
    return true;
}

}  // namespace florimo
