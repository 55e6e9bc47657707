#pragma once
// One pooled source of the audio service: an effect source, or a loop source that its caller keeps alive
// by requesting it every frame (SimplyAudio::PlayLoop) and that fades out and goes back to the service's
// free stack by itself once the requests stop. Created by SimplyAudio; lives as long as it does.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "src/light_sound/SABase.h"

namespace florimo {

class SimplyAudio;

class SASource final : public engine::Component {
public:
    engine::AudioSource* Source = nullptr;  // added when the component first starts (or is first used)
    engine::Transform* Trans = nullptr;
    bool PlayingLoop = false;
    float FirstLoopTime = 0;  // when the loop started, game seconds
    float LastLoopTime = 0;   // when it was last requested
    float LoopBaseVolume = 1;  // the volume configured when the loop started
    std::shared_ptr<const SALoop> CurrentLoop;

    // The audio source, added on first use.
    engine::AudioSource& GetSource();

    void Start() override;
    // A playing loop: volume = fade-out since the last request x fade-in since the start x base volume;
    // once the fade-out is over the loop stops and the source goes back to the free stack.
    void Update() override;

private:
    friend class SimplyAudio;
    void EndLoop();

    SimplyAudio* service = nullptr;
    bool started = false;
};

}  // namespace florimo
