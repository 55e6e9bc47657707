/*
 * Keeps a table of voices on the main thread and once per frame hands it to the mixer, slot for
 * slot. Starting, stopping, pausing and seeking only change this table; Sync, hooked to the end of
 * the frame, first works out gains and steps from the sources and the listener, then copies them
 * under the mixer's lock and reads positions and ends back. Handles pair a slot with a generation,
 * so a handle to a released voice finds nothing. Clips are let go only after the mixer's slot was
 * cleared or refilled.
 */
#include "engine/audio/AudioSystem.h"

#include <cassert>

#include "engine/audio/AudioListener.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/audio/sdl/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
AudioSystem* theAudioSystem = nullptr;
constexpr float MaxPitch = 3;
// Even a sound straight to one side is heard a little by the other ear.
constexpr float SpatialPanAmount = 0.7f;

// Distance gain of a 3D sound. With minDistance 1 and maxDistance 5, a distance of 2 gives (5 - 2)
// / (5 - 1) = 0.75 when linear and 1 / 2 = 0.5 when logarithmic. If both distances are equal, the
// two early returns cover every distance, so the linear division never sees 0.
float Attenuation(const AudioSource& s, float distance) {
    const float mn = std::max(s.minDistance, 1e-3f);
    const float mx = std::max(s.maxDistance, mn);
    if (s.rolloffMode == AudioRolloffMode::Linear) {
        if (distance <= mn) return 1;
        if (distance >= mx) return 0;
        return (mx - distance) / (mx - mn);
    }
    return mn / std::clamp(distance, mn, mx);
}

// Doppler shifts are kept within an octave either way, and motion is read at no more than this speed:
// a pooled source moved across the map between two sounds is not heard racing there.
constexpr float MinDoppler = 0.5f, MaxDoppler = 2.0f;
constexpr float MaxDopplerSpeed = 100;

// A speed over the limit counts as standing still and is not cut down to the limit: 3 units in
// 0.02 s is 150, so the result is zero. dt must be above 0, which both callers check.
Vector3 LimitedVelocity(const Vector3& moved, float dt) {
    const Vector3 velocity = moved / dt;
    const float speed = glm::length(velocity);
    return speed > MaxDopplerSpeed ? Vector3(0) : velocity;
}

// Balance: the centre plays both sides fully; a pan towards one side fades the other.
void Balance(float pan, float& left, float& right) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = 1 - std::max(pan, 0.0f);
    right = 1 + std::min(pan, 0.0f);
}
}  // namespace

// The mixer reads the rate through out before output takes it over, so mixer has to stay declared
// ahead of output in the class. The mixer must also exist before Start, since a device may call
// Mix from then on.
AudioSystem::AudioSystem(Runtime& rt, std::unique_ptr<AudioOutput> out)
    : runtime(rt), mixer(out->SampleRate()), output(std::move(out)) {
    assert(!theAudioSystem && "only one AudioSystem at a time");
    theAudioSystem = this;
    output->Start(mixer);
    hookId = runtime.AddHook(FramePhase::EndOfFrame, [this] { Sync(); });
}

AudioSystem::~AudioSystem() {
    // The runtime may already be gone or replaced by another; the hook is removed only from the
    // one it was added to.
    if (Runtime::Exists() && &Runtime::Current() == &runtime) runtime.RemoveHook(hookId);
    output.reset();  // no callback runs past this point
    theAudioSystem = nullptr;
}

std::unique_ptr<AudioSystem> AudioSystem::Open(Runtime& rt, bool withDevice) {
    std::unique_ptr<AudioOutput> out;
    if (withDevice) {
        std::string error;
        out = SdlAudioOutput::Open(error);
        if (!out) Log::Warning("audio: " + error + "; the game plays on without sound");
    }
    if (!out) out = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::FrameTime);
    auto system = std::make_unique<AudioSystem>(rt, std::move(out));
    if (withDevice) Log::Message("audio: " + system->Output().Describe());
    return system;
}

AudioSystem* AudioSystem::Current() { return theAudioSystem; }

int AudioSystem::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : voices) n += v.inUse && !v.stopping && !v.ended ? 1 : 0;
    return n;
}

// Null for a handle that was never valid or whose voice was released, even if the slot plays
// something else by now.
AudioSystem::Voice* AudioSystem::Find(AudioVoiceHandle h) {
    if (h.index < 0 || h.index >= AudioMixer::MaxVoices) return nullptr;
    Voice& v = voices[static_cast<size_t>(h.index)];
    return v.inUse && v.generation == h.generation ? &v : nullptr;
}
const AudioSystem::Voice* AudioSystem::Find(AudioVoiceHandle h) const {
    return const_cast<AudioSystem*>(this)->Find(h);
}

// Lowering the limit stops nothing that already sounds; it is only looked at when a new voice asks
// for a slot.
void AudioSystem::SetVoiceLimit(int limit) { voiceLimit = std::clamp(limit, 1, AudioMixer::MaxVoices); }

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
    busVolume[static_cast<size_t>(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

// Picks a slot for a newcomer, stealing one if the limit is reached. The victim is the voice with
// the highest priority number, then the quietest, then the oldest. Voices that are stopping do not
// count towards the limit, but they still hold their slots.
AudioSystem::Voice* AudioSystem::FreeVoice(int priority) {
    Voice* free = nullptr;
    Voice* victim = nullptr;
    int sounding = 0;
    for (Voice& v : voices) {
        if (!v.inUse) {
            if (!free) free = &v;
            continue;
        }
        if (v.stopping || v.ended) continue;
        ++sounding;
        if (!victim) {
            victim = &v;
            continue;
        }
        const float loud = v.gainLeft + v.gainRight, victimLoud = victim->gainLeft + victim->gainRight;
        if (v.priority != victim->priority ? v.priority > victim->priority
                                           : (loud != victimLoud ? loud < victimLoud : v.serial < victim->serial))
            victim = &v;
    }
    if (sounding < voiceLimit && free) return free;
    // An equal priority gives way to the newcomer: 128 replaces 128, while a newcomer of 200 is
    // refused when the least important voice has 128.
    if (!victim || victim->priority < priority) return nullptr;
    // The stolen voice's clip stays alive until the mixer has been handed the newcomer.
    retired.push_back(std::move(victim->clip));
    Release(*victim);
    return victim;
}

AudioVoiceHandle AudioSystem::StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool mainClip,
                                         float volumeScale, float startSeconds) {
    if (!clip || clip->samples() == 0) return {};
    Voice* slot = FreeVoice(owner.priority);
    if (!slot) {
        if (!warnedFull) {
            warnedFull = true;
            Log::Warning("audio: all " + std::to_string(voiceLimit) + " voices are busy with more important sounds; '" +
                         clip->name + "' and later ones are dropped");
        }
        return {};
    }
    Voice& v = *slot;
    // The generation outlives the reset; starting again from the default could make old handles to
    // this slot match once more.
    const uint32_t generation = v.generation;
    v = Voice{};
    v.generation = generation;
    v.inUse = true;
    // ComputeGains reads the source through this pointer every frame, so the source must stop its
    // voices before it goes away.
    v.owner = &owner;
    v.mainClip = mainClip;
    v.volumeScale = volumeScale;
    v.priority = owner.priority;
    v.serial = nextSerial++;
    v.seek = std::clamp(static_cast<double>(startSeconds) * clip->frequency(), 0.0, static_cast<double>(clip->samples()));
    v.position = *v.seek;
    // Counted before the move below, which leaves clip empty.
    ++startedClips[clip->name];
    v.clip = std::move(clip);
    return {static_cast<int>(slot - voices.data()), generation};
}

// Only marks the voice: it reports as not playing at once, and Sync fades and releases it.
// Dropping the owner means the source may be destroyed right after this call.
void AudioSystem::StopVoice(AudioVoiceHandle h) {
    if (Voice* v = Find(h)) {
        v->stopping = true;
        v->owner = nullptr;
    }
}

// Lasts only for one-shots; a main clip's flag is overwritten from its source in ComputeGains.
void AudioSystem::SetVoicePaused(AudioVoiceHandle h, bool paused) {
    if (Voice* v = Find(h)) v->paused = paused;
}

// The mixer learns of the seek at the next Sync; position is set here too so that VoiceTime
// answers with the new place straight away.
void AudioSystem::SeekVoice(AudioVoiceHandle h, float seconds) {
    if (Voice* v = Find(h)) {
        v->seek = std::clamp(static_cast<double>(seconds) * v->clip->frequency(), 0.0, static_cast<double>(v->clip->samples()));
        v->position = *v->seek;
        v->ended = false;
    }
}

bool AudioSystem::VoicePlaying(AudioVoiceHandle h) const {
    const Voice* v = Find(h);
    return v && !v->stopping && !v->ended;
}

float AudioSystem::VoiceTime(AudioVoiceHandle h) const {
    const Voice* v = Find(h);
    return v ? static_cast<float>(v->position / v->clip->frequency()) : 0.0f;
}

// Pitch factor from both motions along the line from listener to source. Were SpeedOfSound 340, a
// source moving away at 20 from a resting listener would give 340 / 360, about 0.94. The last
// position is stored before the early return, so raising dopplerLevel later does not measure a
// jump from an old place.
float AudioSystem::Doppler(Voice& v, const AudioSource& s, const Vector3& offset, float distance, float dt) const {
    const Vector3 position = s.transform().Position();
    Vector3 velocity(0);
    if (v.hasLastPosition && dt > 0) velocity = LimitedVelocity(position - v.lastPosition, dt);
    v.lastPosition = position;
    v.hasLastPosition = true;
    const float level = std::max(s.dopplerLevel, 0.0f);
    if (level == 0 || distance < 1e-4f) return 1;
    const Vector3 away = offset / distance;
    // The listener running towards the sound raises it; the sound running away lowers it.
    const float heard = SpeedOfSound + glm::dot(listenerVelocity, away) * level;
    const float sent = SpeedOfSound + glm::dot(velocity, away) * level;
    // A large dopplerLevel can push sent to zero or below for an approaching source; the floor of
    // 1 keeps the division valid.
    return std::clamp(heard / std::max(sent, 1.0f), MinDoppler, MaxDoppler);
}

void AudioSystem::ComputeGains() {
    const AudioListener* listener = AudioListener::Active();
    const float dt = Time::deltaTime;
    Vector3 ears(0), right(1, 0, 0);
    if (listener) {
        ears = listener->transform().Position();
        right = listener->transform().Right();
        listenerVelocity = hasListenerLast && dt > 0 ? LimitedVelocity(ears - listenerLast, dt) : Vector3(0);
        listenerLast = ears;
        hasListenerLast = true;
    } else {
        // Forgets the old place, so a listener that appears later starts at rest.
        hasListenerLast = false;
        listenerVelocity = Vector3(0);
    }
    const float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    for (Voice& v : voices) {
        if (!v.inUse || v.stopping || !v.owner) continue;
        const AudioSource& s = *v.owner;
        const float level = s.mute ? 0.0f : std::max(s.volume, 0.0f) * v.volumeScale * master;
        float l2, r2;
        Balance(s.panStereo, l2, r2);
        const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        float l3 = 1, r3 = 1;
        float doppler = 1;
        if (blend > 0) {
            if (!listener && !warnedNoListener) {
                warnedNoListener = true;
                Log::Warning("audio: no AudioListener in the scene; 3D sounds play unattenuated");
            }
            if (listener) {
                const Vector3 offset = s.transform().Position() - ears;
                const float distance = glm::length(offset);
                // A wide spread is heard from both sides alike.
                const float width = 1 - std::clamp(s.spread, 0.0f, 180.0f) / 180.0f;
                // The dot product is 1 for a sound straight to the right: pan 0.7 leaves the left
                // ear 0.3 and the right 1. A spread of 90 halves that to 0.35, leaving the left
                // 0.65.
                const float pan = distance > 1e-4f ? glm::dot(offset / distance, right) * SpatialPanAmount * width : 0.0f;
                Balance(pan, l3, r3);
                const float att = Attenuation(s, distance);
                l3 *= att;
                r3 *= att;
                doppler = 1 + (Doppler(v, s, offset, distance, dt) - 1) * blend;
            }
        }
        v.gainLeft = level * (l2 + (l3 - l2) * blend);
        v.gainRight = level * (r2 + (r3 - r2) * blend);
        // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 2 moves 0.5
        // * 2 = 1.
        v.step = static_cast<double>(v.clip->frequency()) / mixer.SampleRate() * std::clamp(s.pitch, 0.0f, MaxPitch) * doppler;
        v.priority = s.priority;
        if (v.mainClip) v.paused = s.isPaused();
    }
}

// Frees only the table's side. The caller sees to it that the mixer's slot no longer reads the
// clip, or parks the clip in retired first.
void AudioSystem::Release(Voice& v) {
    v.clip.reset();
    v.owner = nullptr;
    v.inUse = false;
    ++v.generation;
}

void AudioSystem::Sync() {
    ComputeGains();
    mixer.Edit([&](std::span<MixVoice> mix, MixControl& control) {
        control.paused = AudioListener::pause;
        control.busVolume = busVolume;
        for (size_t i = 0; i < voices.size(); ++i) {
            Voice& v = voices[i];
            MixVoice& m = mix[i];
            if (!v.inUse) {
                m = MixVoice{};
                continue;
            }
            if (v.stopping) {
                // A stopped voice glides to silence over the mixer's ramp instead of cutting off (a click);
                // the next frame clears it.
                if (v.pushed && m.active && !m.ended && !v.fading) {
                    m.gainLeft = m.gainRight = 0;
                    v.fading = true;
                } else {
                    m = MixVoice{};
                    v.fading = false;
                }
                continue;
            }
            // Set up once per voice. The reset leaves fresh true, so the sound starts at its gains
            // without a ramp, and the bus is read only here, so changing it affects later sounds
            // only.
            if (!v.pushed) {
                m = MixVoice{};
                m.data = v.clip->Pcm().data();
                m.frames = v.clip->samples();
                m.channels = v.clip->channels();
                m.bandLimited = v.clip->frequency() < mixer.SampleRate();
                m.bus = static_cast<int>(v.owner ? v.owner->bus : AudioBus::Effects);
                m.active = true;
                v.pushed = true;
            }
            // Applied before the ended check below, so a seek made after the clip ran out in the
            // mixer brings the voice back. Without a seek the mixer alone moves the position.
            if (v.seek) {
                m.position = *v.seek;
                m.ended = false;
                v.seek.reset();
            }
            m.loop = v.mainClip && v.owner && v.owner->loop;
            m.paused = v.paused;
            m.step = v.step;
            m.gainLeft = v.gainLeft;
            m.gainRight = v.gainRight;
            v.position = m.position;
            if (m.ended) {
                v.ended = true;
                m = MixVoice{};
            }
        }
    });
    // Outside the lock: the mixer no longer points at these clips.
    retired.clear();
    // A fading voice is kept for one more frame, because the mixer still reads its clip while
    // gliding to silence.
    for (Voice& v : voices)
        if (v.inUse && (v.stopping || v.ended) && !v.fading) Release(v);
    output->OnFrame(mixer, Time::unscaledDeltaTime);
}

}  // namespace engine
