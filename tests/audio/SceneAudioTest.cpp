// The scene's audio object: the animals' sounds by name reach the hub and their species' voices.
#include <gtest/gtest.h>

#include "content/sounds/SoundCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "src/animals/AnimalEffects.h"
#include "src/light_sound/SimplyAudio.h"

namespace florimo::testing {
namespace {
using namespace engine;

TEST(SceneAudio, AnimalsAskForTheirSoundsByName) {
    Log::SetEcho(false);
    Runtime runtime;
    // The null output needs no sound device, and its clock follows the frames that the test steps.
    AudioSystem audio(runtime, std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::FrameTime));
    GameObject& go = content::AddAudio(runtime.ActiveScene());
    // One frame lets the new components start before the service is looked up.
    runtime.Step(0.01f);
    SimplyAudio* service = SimplyAudio::Instance();
    ASSERT_NE(service, nullptr);
    // Runs one request and names the clip it started. Each effect moves the pool on to another
    // source, so an unchanged index means that nothing was played. This holds for a single
    // request; ten effects in one go would bring the index back to where it was.
    auto played = [&](const std::function<void()>& ask) -> std::string {
        const int before = service->LastEffectSource();
        ask();
        const int now = service->LastEffectSource();
        return now == before ? "" : service->EffectSources()[static_cast<size_t>(now)]->GetSource().clip->name;
    };
    struct Case {
        std::function<void()> ask;
        const char* recipe;  // "" for none
    };
    const Vector3 at(1, 0, 1);
    const Case cases[] = {
        {[&] { AnimalEffects::Global("FootStepHeavy", at); }, "FootStepHeavy"},
        {[&] { AnimalEffects::Global("AnimalSleeping", at); }, "AnimalSleeping"},
        {[&] { AnimalEffects::Global("NoSuchSound", at); }, ""},
        {[&] { AnimalEffects::Species(AnimalCategory::Wolf, "Appear", at); }, "VoiceHowl"},
        {[&] { AnimalEffects::Species(AnimalCategory::Hare, "AmbientSounds", at); }, "VoiceSqueak"},
        {[&] { AnimalEffects::Species(AnimalCategory::Bird, "FlyOff", at); }, "VoiceFlaps"},
        {[&] { AnimalEffects::Species(AnimalCategory::Bear, "EatSniff", at); }, "VoiceEatSniff"},
    };
    for (const Case& c : cases) {
        const std::string clip = played(c.ask);
        if (*c.recipe) {
            // Clip names begin with the recipe and an underscore. Searching back from position 0
            // is a starts-with test, and the underscore keeps a longer recipe name with the same
            // beginning from matching.
            EXPECT_EQ(clip.rfind(std::string(c.recipe) + "_", 0), 0u) << c.recipe << " was " << clip;
        } else {
            EXPECT_EQ(clip, "");
        }
    }
    // Destroyed at once, not at the end of a frame, so the hooks can be checked right away. A hook
    // left set would still call into the destroyed object.
    runtime.ActiveScene().DestroyImmediate(&go);
    EXPECT_FALSE(AnimalEffects::PlayGlobal) << "the hooks go with the audio object";
    EXPECT_FALSE(AnimalEffects::PlaySpecies);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace florimo::testing
