/*
 * Sets up a scene in which audio tests can play sounds without a device and with exact timing. The
 * fixture connects an AudioSystem to its own runtime and adds the service, and each frame that a
 * test steps moves the scene and the audio clock on together. Sounds are built around a generated
 * sine, so no catalogue or file is needed.
 */
#pragma once
// A scene with the audio service over an offline mix, stepped at a fixed 10 ms, and small sound assets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/light_sound/SimplyAudio.h"

namespace florimo::testing {

inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, float hz = 300) {
    constexpr int rate = 48000;
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(2 * engine::Mathf::PI * hz * static_cast<float>(i) / static_cast<float>(rate));
    return engine::AudioClip::FromSamples(name, s, 1, rate);
}

template <class T>
std::shared_ptr<T> Sound(const std::string& name, float seconds = 1) {
    auto s = std::make_shared<T>();
    s->Name = name;
    // The clip carries the sound's name, so a test can tell from a source which sound it plays.
    s->Clips = {Tone(name, seconds)};
    return s;
}

class ServiceScene : public ::testing::Test {
protected:
    static constexpr float Step = 0.01f;

    ServiceScene() {
        engine::Log::SetEcho(false);
        auto out = std::make_unique<engine::NullAudioOutput>(engine::NullAudioOutput::Clock::FrameTime);
        audio = std::make_unique<engine::AudioSystem>(runtime, std::move(out));
        service = &runtime.ActiveScene().CreateGameObject("Audio").AddComponent<SimplyAudio>();
        service->FollowMainCamera = false;
    }
    ~ServiceScene() override { engine::Log::SetEcho(true); }

    void Run(float seconds) {
        // Rounded, not cut off: a quotient that comes out just below a whole number would lose a
        // frame.
        const int frames = static_cast<int>(std::lround(seconds / Step));
        for (int i = 0; i < frames; ++i) runtime.Step(Step);
    }
    [[nodiscard]] engine::AudioSource& EffectSource(int i) const {
        return service->EffectSources()[static_cast<size_t>(i)]->GetSource();
    }

    // The audio system refers to the runtime. Members are destroyed in reverse order, so the
    // runtime has to stay declared first.
    engine::Runtime runtime;
    std::unique_ptr<engine::AudioSystem> audio;
    SimplyAudio* service = nullptr;
};

}  // namespace florimo::testing
