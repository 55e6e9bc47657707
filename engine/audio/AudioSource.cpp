/*
 * Turns play, stop, pause and seek requests on a scene object into calls on the current
 * AudioSystem. The source keeps only handles, one for the main clip and a list for one-shots; the
 * voices behind them belong to the system. The system is looked up at each use, and there may be
 * none. A time set while stopped waits here until Play uses it up.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

// Voices point back at this source, so they must let go of it before it is gone.
AudioSource::~AudioSource() { StopVoices(); }

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::StopVoices() {
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->StopVoice(mainVoice);
        for (const AudioVoiceHandle& h : oneShots) audio->StopVoice(h);
    }
    mainVoice = {};
    oneShots.clear();
    playingWithoutSystem = false;
}

void AudioSource::Play() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio) audio->StopVoice(mainVoice);
    mainVoice = {};
    paused = false;
    // Taken and reset ahead of the early returns, so a set time serves one Play only.
    const float from = startTime;
    startTime = 0;
    if (!clip) return;
    if (!audio) {
        playingWithoutSystem = true;
        return;
    }
    mainVoice = audio->StartVoice(*this, clip, true, 1, from);
}

void AudioSource::Stop() {
    StopVoices();
    paused = false;
    startTime = 0;
}

// One-shots are told directly; the main voice picks the flag up through isPaused in the next
// AudioSystem::Sync.
void AudioSource::Pause() {
    paused = true;
    if (AudioSystem* audio = AudioSystem::Current())
        for (const AudioVoiceHandle& h : oneShots) audio->SetVoicePaused(h, true);
}

void AudioSource::UnPause() {
    paused = false;
    if (AudioSystem* audio = AudioSystem::Current())
        for (const AudioVoiceHandle& h : oneShots) audio->SetVoicePaused(h, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioSystem* audio = AudioSystem::Current();
    if (!oneShot || !audio) return;
    // Drops the handles of finished one-shots, so the list does not grow with every sound.
    std::erase_if(oneShots, [audio](const AudioVoiceHandle& h) { return !audio->VoicePlaying(h); });
    const AudioVoiceHandle h = audio->StartVoice(*this, std::move(oneShot), false, volumeScale, 0);
    if (!h.Valid()) return;
    if (paused) audio->SetVoicePaused(h, true);
    oneShots.push_back(h);
}

bool AudioSource::isPlaying() const {
    if (paused) return false;
    const AudioSystem* audio = AudioSystem::Current();
    if (!audio) return playingWithoutSystem;
    if (audio->VoicePlaying(mainVoice)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [audio](const AudioVoiceHandle& h) { return audio->VoicePlaying(h); });
}

float AudioSource::time() const {
    const AudioSystem* audio = AudioSystem::Current();
    if (audio && audio->VoicePlaying(mainVoice)) return audio->VoiceTime(mainVoice);
    return startTime;
}

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so the time becomes 0.
    const float length = clip ? clip->length() : 0.0f;
    seconds = std::clamp(seconds, 0.0f, length);
    AudioSystem* audio = AudioSystem::Current();
    if (audio && audio->VoicePlaying(mainVoice))
        audio->SeekVoice(mainVoice, seconds);
    else
        startTime = seconds;
}

}  // namespace engine
