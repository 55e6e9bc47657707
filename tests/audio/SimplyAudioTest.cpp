// The audio service: the effect pool, range tests, delays, loops kept alive and falling off, bad data.
#include "ServiceFixture.h"

#include "engine/core/Transform.h"

namespace florimo::testing {
namespace {
using namespace engine;

TEST_F(ServiceScene, EachEffectTakesTheNextSourceAndTheEleventhCutsOffTheOldest) {
    ASSERT_EQ(service->EffectSources().size(), 10u);
    std::vector<std::shared_ptr<SAEffect>> effects;
    // Five seconds is far longer than the few frames stepped here, so a source that stops was cut
    // off and did not simply run out.
    for (int i = 0; i < 11; ++i) effects.push_back(Sound<SAEffect>("effect" + std::to_string(i), 5));
    for (int i = 0; i < 10; ++i) service->PlayEffect(effects[static_cast<size_t>(i)], Vector3(0));
    runtime.Step(Step);
    // The index moves on before each effect: the first took source 1, the tenth source 0.
    EXPECT_EQ(EffectSource(1).clip->name, "effect0");
    EXPECT_EQ(EffectSource(0).clip->name, "effect9");
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(EffectSource(i).isPlaying()) << i;

    service->PlayEffect(effects[10], Vector3(0));
    runtime.Step(Step);
    EXPECT_EQ(EffectSource(1).clip->name, "effect10");
    EXPECT_TRUE(EffectSource(1).isPlaying());
    EXPECT_EQ(EffectSource(2).clip->name, "effect1") << "the others play on";
    // Still ten: the eleventh effect replaced a voice and did not add one.
    EXPECT_EQ(audio->ActiveVoices(), 10);
}

TEST_F(ServiceScene, SoundsOutOfTheListenersRangeAreNotPlayed) {
    GameObject& ears = runtime.ActiveScene().CreateGameObject("Ears");
    auto effect = Sound<SAEffect>("far");
    // The second value is the range limit, 10 here: 9.5 is heard and 10.5 is not.
    effect->Distance = {1, 10};
    auto loop = Sound<SALoop>("farLoop");
    loop->Distance = {1, 10};
    struct Case {
        bool listener;
        float distance;
        bool heard;
    };
    // The last row has no listener, so even a distance of 1000 counts as heard.
    const Case cases[] = {{true, 9.5f, true}, {true, 10.5f, false}, {false, 1000, true}};
    for (const Case& c : cases) {
        service->SetListener(c.listener ? &ears.transform() : nullptr);
        // The index moves exactly when an effect takes a source, which makes it the sign of a
        // played effect. A loop shows the same by returning a source or null.
        const int before = service->LastEffectSource();
        service->PlayEffect(effect, Vector3(c.distance, 0, 0));
        EXPECT_EQ(service->LastEffectSource() != before, c.heard) << c.distance;
        SASource* s = service->PlayLoop(loop, Vector3(0, 0, c.distance), nullptr);
        EXPECT_EQ(s != nullptr, c.heard) << c.distance;
        // Half a second without requests lets the loop fall off, so the next row starts with its
        // source free.
        Run(0.5f);
    }
    // Unplaced effects have no distance and are heard straight.
    service->SetListener(&ears.transform());
    service->PlayEffect(effect);
    runtime.Step(Step);
    EXPECT_TRUE(EffectSource(service->LastEffectSource()).isPlaying());
    EXPECT_EQ(EffectSource(service->LastEffectSource()).spatialBlend, 0.0f);

    // A listener that goes measures nothing any more: every sound plays.
    runtime.ActiveScene().Destroy(&ears);
    runtime.Step(Step);
    const int before = service->LastEffectSource();
    // 1000 is far beyond the limit of 10, so this would be dropped if the old listener were still
    // used.
    service->PlayEffect(effect, Vector3(1000, 0, 0));
    EXPECT_NE(service->LastEffectSource(), before);
}

TEST_F(ServiceScene, ADelayedEffectWaitsItsDelayThenPlaysAtItsPlace) {
    auto effect = Sound<SAEffect>("later");
    effect->Delay = 0.5f;
    service->PlayEffect(effect, Vector3(3, 0, 4));
    Run(0.45f);
    // The index starts at 0 and moves on before use, so 0 means that nothing has been played and 1
    // is the first source taken.
    EXPECT_EQ(service->LastEffectSource(), 0) << "no source is taken before the delay is over";
    // 0.45 + 0.1 = 0.55 seconds, just past the delay of 0.5.
    Run(0.1f);
    ASSERT_EQ(service->LastEffectSource(), 1);
    EXPECT_TRUE(EffectSource(1).isPlaying());
    EXPECT_EQ(service->EffectSources()[1]->transform().Position(), Vector3(3, 0, 4));
}

TEST_F(ServiceScene, ALoopFadesInWhileRequestedAndFallsOffWhenTheRequestsStop) {
    auto loop = Sound<SALoop>("dig");
    loop->BaseVolume = 0.8f;  // LoopFallIn and LoopFallOff 0.2 s
    SASource* s = nullptr;
    // Requested before each 10 ms frame: the source's step sees 10 ms since the request.
    struct Sample {
        int frames;    // requested frames so far
        float volume;  // (1 - 0.01 / 0.2) x (frames x 0.01 / 0.2) x 0.8
    };
    // The fade-in reaches 5 x 0.01 / 0.2 = 0.25 after five frames, which gives a volume of 0.19.
    // After 40 frames it would be 2 but stops at 1, so the volume settles at 0.76 and not at 0.8,
    // as a request is already one frame old when the source looks at it.
    const Sample fadeIn[] = {{5, 0.95f * 0.25f * 0.8f}, {15, 0.95f * 0.75f * 0.8f}, {40, 0.95f * 0.8f}};
    int frames = 0;
    for (const Sample& sample : fadeIn) {
        for (; frames < sample.frames; ++frames) {
            // The returned source is passed back in as the handle. This renews the loop on the
            // same source instead of starting it on another.
            s = service->PlayLoop(loop, Vector3(0), s);
            ASSERT_NE(s, nullptr);
            runtime.Step(Step);
        }
        EXPECT_NEAR(s->GetSource().volume, sample.volume, 1e-3f) << sample.frames << " frames";
    }
    // One of the five loop sources is in use.
    EXPECT_EQ(service->FreeLoopSources(), 4);
    EXPECT_TRUE(s->GetSource().isPlaying());

    // No more requests: 1 - (time since the last request) / 0.2, the last request one frame before.
    Run(0.04f);
    // 0.01 + 0.04 = 0.05 seconds since the last request, so 1 - 0.25 = 0.75 of the base volume is
    // left.
    EXPECT_NEAR(s->GetSource().volume, 0.75f * 0.8f, 1e-3f);
    Run(0.1f);
    // Now 0.15 seconds have passed, which leaves a quarter.
    EXPECT_NEAR(s->GetSource().volume, 0.25f * 0.8f, 1e-3f);
    Run(0.06f);
    // At 0.21 seconds the fall-off of 0.2 is over, and the source returns to the free ones.
    EXPECT_FALSE(s->PlayingLoop);
    EXPECT_FALSE(s->GetSource().isPlaying());
    EXPECT_EQ(service->FreeLoopSources(), 5);
}

TEST_F(ServiceScene, ASixthLoopIsRefusedUntilOneFadesOutAndStaleHandlesAreReplaced) {
    std::vector<std::shared_ptr<SALoop>> loops;
    for (int i = 0; i < 6; ++i) loops.push_back(Sound<SALoop>("loop" + std::to_string(i)));
    std::vector<SASource*> held(6, nullptr);
    for (int frame = 0; frame < 10; ++frame) {
        for (int i = 0; i < 5; ++i) held[static_cast<size_t>(i)] = service->PlayLoop(loops[static_cast<size_t>(i)], Vector3(0), held[static_cast<size_t>(i)]);
        // Asked for last in each frame, when the other five hold all the sources. A refusal
        // returns null, so the caller simply tries again with no handle.
        held[5] = service->PlayLoop(loops[5], Vector3(0), held[5]);
        EXPECT_EQ(held[5], nullptr);
        runtime.Step(Step);
    }
    for (int i = 0; i < 5; ++i) EXPECT_NE(held[static_cast<size_t>(i)], nullptr);
    // Loop 0 stops being requested and falls off; its source goes to the sixth.
    SASource* stale = held[0];
    // 30 frames are 0.3 seconds, more than the 0.2 that loop 0 needs to fall off. The other four
    // are renewed in each frame, so only one source becomes free.
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 1; i < 5; ++i) held[static_cast<size_t>(i)] = service->PlayLoop(loops[static_cast<size_t>(i)], Vector3(0), held[static_cast<size_t>(i)]);
        runtime.Step(Step);
    }
    held[5] = service->PlayLoop(loops[5], Vector3(0), nullptr);
    EXPECT_EQ(held[5], stale);
    // Loop 0's caller comes back with its old handle: that source plays another loop now, so it is refused
    // (all sources are taken again) rather than stolen.
    EXPECT_EQ(service->PlayLoop(loops[0], Vector3(0), stale), nullptr);
    // The refused request must leave the source with its new loop.
    EXPECT_EQ(held[5]->CurrentLoop, loops[5]);
}

TEST_F(ServiceScene, BadSoundDataIsLoggedOnceAndPlaysNothing) {
    int warnings = 0;
    const int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
    // Three kinds of bad data: no clips at all, a clip that is null, and a clip without samples.
    auto none = std::make_shared<SAEffect>();
    none->Name = "noClips";
    auto missing = std::make_shared<SAEffect>();
    missing->Name = "missingClip";
    missing->Clips = {nullptr};
    auto empty = std::make_shared<SALoop>();
    empty->Name = "emptyClip";
    empty->Clips = {AudioClip::Create("empty", 0, 1, 48000)};
    for (int i = 0; i < 3; ++i) {
        service->PlayEffect(none, Vector3(0));
        service->PlayEffect(missing);
        EXPECT_EQ(service->PlayLoop(empty, Vector3(0), nullptr), nullptr);
        runtime.Step(Step);
    }
    Log::Unsubscribe(id);
    // Nine requests but three warnings, one for each sound: a bad sound asked for in every frame
    // does not flood the log.
    EXPECT_EQ(warnings, 3);
    EXPECT_EQ(audio->ActiveVoices(), 0);
    // The refused loop must not keep a source either.
    EXPECT_EQ(service->FreeLoopSources(), 5);
}

TEST_F(ServiceScene, SourcesAreConfiguredFromTheSoundsSettings) {
    auto effect = Sound<SAEffect>("set");
    effect->Priority = 40;
    effect->RandomPitch = true;
    effect->PitchRange = {0.9f, 1.1f};
    effect->PitchOffset = 0.5f;
    effect->BaseVolume = 0.5f;
    effect->RandomVolume = true;
    effect->VolumeRange = {0.5f, 0.6f};
    effect->Distance = {2, 40};
    effect->PanLevel = 0.7f;
    effect->Bus = AudioBus::Music;
    // Repeated because pitch and volume are drawn at random. The pitch is the offset plus the
    // draw, 0.5 + 0.9 to 0.5 + 1.1; the volume is the base times the draw, 0.5 x 0.5 to 0.5 x 0.6.
    for (int i = 0; i < 20; ++i) {
        service->PlayEffect(effect, Vector3(0));
        // Read before a frame is stepped, so these are the values set at the moment of playing.
        // Twenty effects go twice round the pool of ten, which also shows that a used source is
        // set up afresh.
        const AudioSource& s = EffectSource(service->LastEffectSource());
        EXPECT_GE(s.pitch, 1.4f);
        EXPECT_LE(s.pitch, 1.6f);
        EXPECT_GE(s.volume, 0.25f);
        EXPECT_LE(s.volume, 0.3f);
        EXPECT_EQ(s.priority, 40);
        EXPECT_EQ(s.minDistance, 2.0f);
        EXPECT_EQ(s.maxDistance, 40.0f);
        EXPECT_EQ(s.spatialBlend, 0.7f);
        EXPECT_EQ(s.bus, AudioBus::Music);
    }
    // The same sound is changed between two plays, so its settings have to be read at each play.
    effect->RandomPitch = false;
    service->PlayEffect(effect, Vector3(0));
    EXPECT_EQ(EffectSource(service->LastEffectSource()).pitch, 1.5f) << "offset + 1 without a random pitch";
}

}  // namespace
}  // namespace florimo::testing
