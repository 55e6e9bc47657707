// AudioSources mixed offline through the null output: levels, ends, pauses, listener volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Plays known signals through the real AudioSystem and measures what comes out, mostly as root
// mean square levels or zero crossings. In the OfflineMix tests the output has a manual clock:
// Runtime::Step passes source changes to the mixer, and sound is produced when Render asks for it.
// A test therefore changes a source, listens, and steps once more before reading state that the
// mixer reports back, such as time() or the end of a clip. The remaining tests cover outputs that
// advance by themselves, WAV loading, clip storage and the WAV writer's behaviour on disk.
constexpr int Rate = 48000;
constexpr float Frame = 1 / 60.0f;

std::shared_ptr<AudioClip> Sine(float hz, float seconds, float amplitude = 0.8f, int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    // In doubles: a float phase of thousands of radians is a few thousandths of a radian off.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate));
    return AudioClip::FromSamples("sine", s, 1, rate);
}

// Root mean square of one channel (0 left, 1 right) over frames [from, to).
float Rms(const std::vector<float>& mix, int channel, int from, int to) {
    // The mix is interleaved stereo, so frame i of a channel is at 2 * i + channel, and the caller
    // must keep the range inside the mix. An empty range gives 0, as the divisor is at least 1.
    double sum = 0;
    for (int i = from; i < to; ++i) {
        const double v = mix[static_cast<size_t>(i) * 2 + static_cast<size_t>(channel)];
        sum += v * v;
    }
    return static_cast<float>(std::sqrt(sum / std::max(1, to - from)));
}

class OfflineMix : public ::testing::Test {
protected:
    OfflineMix() {
        Log::SetEcho(false);
        // Volume and pause are static and outlive a test, so they are reset both here and in the
        // destructor.
        AudioListener::volume = 1;
        AudioListener::pause = false;
        auto out = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::Manual, Rate);
        // The pointer is taken before ownership moves into the AudioSystem; it is valid as long as
        // audio lives.
        output = out.get();
        audio = std::make_unique<AudioSystem>(runtime, std::move(out));
        // The tests use source positions directly as distances, which takes the listener to stay
        // at the origin.
        runtime.ActiveScene().CreateGameObject("Ears").AddComponent<AudioListener>();
    }
    ~OfflineMix() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
        Log::SetEcho(true);
    }

    // The scene owns the source, so the reference ends when its object is destroyed. The clip may
    // stay null for sources that only play one-shots.
    AudioSource& Source(const Vector3& position, std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject& go = runtime.ActiveScene().CreateGameObject("Source");
        go.transform().SetPosition(position);
        auto& s = go.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    // One frame (hands the changes to the mixer), then `seconds` of mix.
    std::vector<float> Listen(float seconds) {
        runtime.Step(Frame);
        return output->Render(static_cast<int>(seconds * Rate));
    }

    // Declared before audio, which is built on it: members are destroyed in reverse order, so the
    // audio system goes first.
    Runtime runtime;
    NullAudioOutput* output = nullptr;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(OfflineMix, LoopingSourceAtADistanceHasTheExpectedLevel) {
    struct Case {
        AudioRolloffMode mode;
        float minDistance, maxDistance, distance, blend;
        float gain;
    };
    // Logarithmic gain is minDistance / distance: 1 / 10 = 0.1, and at 40 it is held at the
    // maximum's 1 / 20 = 0.05. Linear gain is 1 - (35 - 10) / (110 - 10) = 0.75. The blend mixes
    // flat and distance gain: 0.5 * 1 + 0.5 * 0.1 = 0.55.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 1, 500, 10, 1, 0.1f},
        {AudioRolloffMode::Logarithmic, 2, 500, 1, 1, 1.0f},      // inside the minimum distance
        {AudioRolloffMode::Logarithmic, 1, 20, 40, 1, 0.05f},     // constant past the maximum
        {AudioRolloffMode::Linear, 10, 110, 35, 1, 0.75f},
        {AudioRolloffMode::Linear, 10, 110, 150, 1, 0.0f},
        {AudioRolloffMode::Logarithmic, 1, 500, 10, 0, 1.0f},     // 2D: distance does not matter
        {AudioRolloffMode::Logarithmic, 1, 500, 10, 0.5f, 0.55f},
    };
    const float amplitude = 0.8f;
    for (const Case& c : cases) {
        // Straight ahead on the z axis, so both channels must carry the same level.
        AudioSource& s = Source({0, 0, c.distance}, Sine(441, 0.25f, amplitude));  // 44.1 kHz, resampled
        s.loop = true;
        s.rolloffMode = c.mode;
        s.minDistance = c.minDistance;
        s.maxDistance = c.maxDistance;
        s.spatialBlend = c.blend;
        s.Play();
        const auto mix = Listen(0.6f);  // past the clip's end: it must loop
        // For the first row this is 0.8 / 1.414 * 0.1 = 0.057. The small constant in the tolerance
        // matters for the row with gain 0, where the relative part vanishes.
        const float expected = amplitude / std::sqrt(2.0f) * c.gain;
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR(Rms(mix, channel, Rate / 10, mix.size() / 2), expected, 0.01f * expected + 1e-4f)
                << "distance " << c.distance << " blend " << c.blend << " channel " << channel;
        EXPECT_TRUE(s.isPlaying());
        s.Stop();
        runtime.ActiveScene().DestroyImmediate(&s.gameObject());
        (void)Listen(1.0f);  // the stopped voice's glide and the limiter settle before the next case
    }
}

// Amplitude of the tone of `hz` in the left channel of a stereo mix at `rate` (one bin of its discrete
// Fourier transform; the mix holds whole cycles of it).
double ToneAmplitude(const std::vector<float>& mix, double hz, int rate) {
    const size_t n = mix.size() / 2;
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate;
        re += mix[2 * i] * std::cos(a);
        im -= mix[2 * i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(n);
}

// A loop kept at 24 kHz is brought up to the device's rate without colouring or mirroring it. The
// straight line between samples, which this replaces, has on a 48 kHz device the response
// (1 + cos(2 pi f / 48 kHz)) / 2: a 2.6 kHz tone 0.25 dB low and its mirror at 21.4 kHz only 30.6 dB
// below it. The band-limited interpolator keeps the tone within 0.05 dB and puts the mirror 80 dB down
// or more; sample by sample the mix is the tone played from a clip at the device's rate, within 70 dB
// (no delay, nothing from the positions between the tabulated ones that a 44.1 kHz device takes).
TEST(ResampledMix, ALoopAt24KilohertzKeepsItsTonesAndLosesTheirMirrorImages) {
    Log::SetEcho(false);
    AudioListener::volume = 1;
    AudioListener::pause = false;
    struct Case {
        int deviceRate;
        float hz;
    } cases[] = {{48000, 2600}, {48000, 7000}, {44100, 2600}, {44100, 7000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deviceRate) + " Hz device, " + std::to_string(c.hz) + " Hz tone");
        // The same tone played from 24 kHz and, as the reference, from a clip at the device's own rate.
        std::vector<float> mix[2];
        for (int reference = 0; reference < 2; ++reference) {
            Runtime runtime;
            auto out = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::Manual, c.deviceRate);
            NullAudioOutput* output = out.get();
            AudioSystem audio(runtime, std::move(out));
            runtime.ActiveScene().CreateGameObject("Ears").AddComponent<AudioListener>();
            auto& s = runtime.ActiveScene().CreateGameObject("Bed").AddComponent<AudioSource>();
            s.clip = Sine(c.hz, 1.0f, 0.5f, reference ? c.deviceRate : 24000);  // whole cycles: a seamless loop
            s.loop = true;
            s.Play();
            runtime.Step(Frame);
            (void)output->Render(c.deviceRate / 10);
            mix[reference] = output->Render(c.deviceRate);  // one second: whole cycles of both tones
        }
        const double tone = ToneAmplitude(mix[0], c.hz, c.deviceRate), wanted = ToneAmplitude(mix[1], c.hz, c.deviceRate);
        ASSERT_GT(wanted, 0.1);
        EXPECT_NEAR(20 * std::log10(tone / wanted), 0, 0.05) << "dB against the reference";
        EXPECT_LT(20 * std::log10(ToneAmplitude(mix[0], 24000 - c.hz, c.deviceRate) / tone), -80)
            << "the mirror image at " << 24000 - c.hz << " Hz, dB";
        double error = 0, power = 0;
        for (size_t i = 0; i < mix[0].size(); ++i) {
            error += (mix[0][i] - mix[1][i]) * static_cast<double>(mix[0][i] - mix[1][i]);
            power += mix[1][i] * static_cast<double>(mix[1][i]);
        }
        EXPECT_LT(10 * std::log10(error / power), -70) << "dB of difference from the reference";
    }
    Log::SetEcho(true);
}

TEST_F(OfflineMix, SoundsFromTheRightAreLouderOnTheRight) {
    AudioSource& s = Source({10, 0, 0}, Sine(500, 1));
    s.spatialBlend = 1;
    // Equal to the distance, so roll-off leaves the level alone and only the direction shapes the
    // two channels.
    s.minDistance = 10;
    s.Play();
    const auto mix = Listen(0.2f);
    const float left = Rms(mix, 0, 0, Rate / 5), right = Rms(mix, 1, 0, Rate / 5);
    EXPECT_GT(right, 0.5f);
    EXPECT_NEAR(left / right, 0.3f, 0.01f);

    s.spatialBlend = 0;
    s.panStereo = -1;  // plain stereo, all left
    // The source is still sounding with its old gains, so the checks skip the first 0.1 s, while
    // the change to full left settles.
    const auto panned = Listen(0.2f);
    EXPECT_GT(Rms(panned, 0, Rate / 10, Rate / 5), 0.5f);
    EXPECT_NEAR(Rms(panned, 1, Rate / 10, Rate / 5), 0, 1e-6f);
}

TEST_F(OfflineMix, OneShotEndsAndStopsSounding) {
    AudioSource& s = Source({0, 0, 0});
    s.PlayOneShot(Sine(300, 0.1f), 0.5f);
    EXPECT_TRUE(s.isPlaying());
    const auto mix = Listen(0.2f);
    // The one-shot's scale multiplies the clip: 0.8 / 1.414 * 0.5 = 0.283, measured over the first
    // half of the 0.1 s clip.
    EXPECT_NEAR(Rms(mix, 0, 0, Rate / 20), 0.8f / std::sqrt(2.0f) * 0.5f, 0.01f);
    // Measured from 0.11 s, just past the clip's end, where the output must be exactly zero.
    EXPECT_EQ(Rms(mix, 0, Rate * 11 / 100, Rate / 5), 0.0f);
    // The end happened inside the render; the source and the voice count learn of it on the next
    // step.
    runtime.Step(Frame);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio->ActiveVoices(), 0);
}

TEST_F(OfflineMix, ListenerVolumeScalesEverything) {
    // Peaks stay under the limiter's threshold, where the mix is linear.
    AudioSource& a = Source({0, 0, 0}, Sine(300, 1, 0.6f));
    a.loop = true;
    a.Play();
    AudioSource& b = Source({0, 0, 5});
    b.spatialBlend = 1;
    b.PlayOneShot(Sine(700, 1, 0.4f));
    // The three listens add up to 0.6 s, so the 1 s one-shot sounds throughout and the levels stay
    // comparable. Each measurement skips the start, where a new listener volume is still gliding
    // in.
    const auto full = Listen(0.25f);
    AudioListener::volume = 0.5f;
    const auto half = Listen(0.25f);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(Rms(half, channel, Rate / 20, Rate / 4) / Rms(full, channel, Rate / 20, Rate / 4), 0.5f, 0.02f);
    AudioListener::volume = 0;
    EXPECT_EQ(Rms(Listen(0.1f), 0, Rate / 50, Rate / 10), 0.0f);
}

TEST_F(OfflineMix, PauseHoldsThePlaceAndStopStartsOver) {
    AudioSource& s = Source({0, 0, 0}, Sine(300, 2));
    s.Play();
    (void)Listen(0.5f);
    // time() reflects the mixer's position only after a step, so one follows the render before
    // each reading.
    runtime.Step(Frame);
    EXPECT_NEAR(s.time(), 0.5f, 0.01f);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Rms(Listen(0.3f), 0, Rate / 50, Rate * 3 / 10), 0.0f);
    runtime.Step(Frame);
    EXPECT_NEAR(s.time(), 0.5f, 0.01f);

    s.UnPause();
    EXPECT_GT(Rms(Listen(0.1f), 0, Rate / 50, Rate / 10), 0.5f);

    AudioListener::pause = true;
    // Measured from the very first frame, unlike the source's own Pause() above, whose first 0.02
    // s are left out.
    EXPECT_EQ(Rms(Listen(0.1f), 0, 0, Rate / 10), 0.0f);
    AudioListener::pause = false;

    // The clip is 2 s long, so 1.5 s plus 0.1 s of mix gives 1.6 s without reaching the end.
    s.SetTime(1.5f);
    (void)Listen(0.1f);
    runtime.Step(Frame);
    EXPECT_NEAR(s.time(), 1.6f, 0.01f);

    // Stop() takes effect on the source at once, before any step: it is not playing and its time
    // is back at 0, though the mixer still has a tail to play.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    const auto stopped = Listen(0.1f);
    EXPECT_EQ(Rms(stopped, 0, 256, Rate / 10), 0.0f) << "silent once the 256-frame glide is over";
    EXPECT_GT(Rms(stopped, 0, 0, 64), 0.0f) << "a stop glides out instead of cutting off";
}

TEST_F(OfflineMix, DisablingOrMutingSilences) {
    AudioSource& s = Source({0, 0, 0}, Sine(300, 2));
    s.Play();
    // Muted before the first step, so the voice starts silent and there is no glide to skip.
    s.mute = true;
    EXPECT_EQ(Rms(Listen(0.1f), 0, 0, Rate / 10), 0.0f);
    s.mute = false;
    EXPECT_GT(Rms(Listen(0.1f), 0, Rate / 50, Rate / 10), 0.5f);
    // Disabling ends playback immediately for isPlaying(), while the sound gets the same 256
    // frames to fade as after Stop().
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Rms(Listen(0.1f), 0, 256, Rate / 10), 0.0f);
}

TEST_F(OfflineMix, PitchChangesSpeedAndStereoKeepsItsChannels) {
    // Each channel holds a constant value, so doubling the speed cannot alter the levels, and a
    // swap or blend of left and right would show.
    const std::vector<float> frames = {0.5f, -0.25f, 0.5f, -0.25f, 0.5f, -0.25f, 0.5f, -0.25f};
    std::vector<float> long_(48000 * 2);
    for (size_t i = 0; i < long_.size(); ++i) long_[i] = frames[i % 2];
    AudioSource& s = Source({0, 0, 0}, AudioClip::FromSamples("stereo", long_, 2, 48000));
    s.pitch = 2;
    s.Play();
    const auto mix = Listen(0.25f);
    // Index 2000 is the left sample of frame 1000, and 2001 is the right one.
    EXPECT_NEAR(mix[2000], 0.5f, 1e-5f);
    EXPECT_NEAR(mix[2001], -0.25f, 1e-5f);
    runtime.Step(Frame);
    // At pitch 2, a quarter of a second of mix uses up half a second of clip.
    EXPECT_NEAR(s.time(), 0.5f, 0.01f);
    (void)Listen(0.3f);  // 0.6 s of clip more: past its 1 s end
    runtime.Step(Frame);
    EXPECT_FALSE(s.isPlaying());
}

// Cycles per second of the left channel over a mix, from its upward zero crossings.
float Frequency(const std::vector<float>& mix) {
    // Steps of two compare neighbouring left samples. Only whole crossings count, so over half a
    // second one crossing more or less moves the result by 2 Hz.
    int up = 0;
    for (size_t i = 2; i < mix.size(); i += 2) up += mix[i - 2] < 0 && mix[i] >= 0 ? 1 : 0;
    return static_cast<float>(up) / (static_cast<float>(mix.size() / 2) / Rate);
}

TEST_F(OfflineMix, LimiterKeepsManyLoudVoicesUnderFullScaleAndLetsQuietOnesThrough) {
    AudioSource& quiet = Source({0, 0, 0}, Sine(200, 4, 0.5f, Rate));
    quiet.loop = true;
    quiet.Play();
    const auto alone = Listen(0.5f);
    float peak = 0;
    for (float x : alone) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 1e-3f) << "below the threshold the mix is untouched";

    // The limit is raised so that none of the 64 voices is dropped for lack of room; the test
    // needs their full sum.
    audio->SetVoiceLimit(AudioMixer::MaxVoices);
    std::vector<AudioSource*> loud;
    for (int i = 0; i < 64; ++i) {
        // Created at the mixer's rate, so no resampling shifts the samples compared with the
        // reference sine. Together the voices would peak at 64 * 0.9 = 57.6, far beyond full
        // scale.
        AudioSource& s = Source({0, 0, 0}, Sine(200, 4, 0.9f, Rate));
        s.Play();
        loud.push_back(&s);
    }
    quiet.Stop();
    const auto mix = Listen(1.0f);
    float loudest = 0;
    int wrongSign = 0;
    for (size_t i = 0; i < mix.size(); i += 2) {
        loudest = std::max({loudest, std::fabs(mix[i]), std::fabs(mix[i + 1])});
        // The voices started with the frame: sample n of the mix is sample n of each sine.
        const float alike = std::sin(2 * Mathf::PI * 200 * static_cast<float>(i / 2) / Rate);
        // Near a zero crossing the sign is not a reliable sign of wrapping, so samples where the
        // reference is within 0.05 of zero are left out.
        if (std::fabs(alike) > 0.05f && (mix[i] > 0) != (alike > 0)) ++wrongSign;
    }
    EXPECT_LT(loudest, 1.0f);
    EXPECT_GT(loudest, 0.8f);
    EXPECT_EQ(wrongSign, 0) << "a limited peak must not wrap around to the other sign";

    for (AudioSource* s : loud) s->Stop();
    quiet.Play();
    (void)Listen(1.0f);  // the gain recovers
    // An amplitude of 0.5 gives 0.354 again, so the limiter must not keep holding the level down
    // after the loud voices end.
    EXPECT_NEAR(Rms(Listen(0.5f), 0, 0, Rate / 2), 0.5f / std::sqrt(2.0f), 0.01f);
}

TEST_F(OfflineMix, BusyVoicesGiveWayToMoreImportantSounds) {
    audio->SetVoiceLimit(3);
    // Each call steps once, so a source has won or lost its voice before the next one asks. A
    // lower priority number is more important.
    auto looping = [&](int priority, float volume) -> AudioSource& {
        AudioSource& s = Source({0, 0, 0}, Sine(300, 2));
        s.loop = true;
        s.priority = priority;
        s.volume = volume;
        s.Play();
        runtime.Step(Frame);
        return s;
    };
    AudioSource& keep = looping(10, 0.3f);
    AudioSource& loud = looping(128, 0.5f);
    AudioSource& soft = looping(128, 0.2f);
    EXPECT_EQ(audio->ActiveVoices(), 3);

    // Its volume of 1 is the highest of all, but priority is compared first, and 200 ranks behind
    // 10 and 128.
    AudioSource& minor = looping(200, 1);
    EXPECT_FALSE(minor.isPlaying()) << "less important than everything playing: dropped";

    // The newcomer is quieter than both sources at 128 and still gets in; volume only picks the
    // victim, here soft with 0.2 against loud with 0.5.
    AudioSource& equal = looping(128, 0.1f);
    EXPECT_TRUE(equal.isPlaying()) << "as important as the least important: takes its voice";
    EXPECT_FALSE(soft.isPlaying()) << "the quieter of the two least important gives way";
    EXPECT_TRUE(loud.isPlaying());

    // Priority 10 is protected by rank, so the choice falls between the two at 128, and equal with
    // 0.1 is quieter than loud with 0.5.
    AudioSource& major = looping(0, 0.1f);
    EXPECT_TRUE(major.isPlaying());
    EXPECT_FALSE(equal.isPlaying());
    EXPECT_TRUE(loud.isPlaying());
    EXPECT_TRUE(keep.isPlaying());
    EXPECT_EQ(audio->ActiveVoices(), 3);
}

TEST_F(OfflineMix, EachBusHasItsOwnVolumeAndLoudness) {
    // Its bus is left at the default, which the meters below show to be Effects.
    AudioSource& effect = Source({0, 0, 0}, Sine(300, 2, 0.4f));
    AudioSource& bed = Source({0, 0, 0}, Sine(500, 2, 0.2f));
    bed.bus = AudioBus::Ambience;
    effect.Play();
    bed.Play();
    audio->SetBusVolume(AudioBus::Ambience, 0.5f);
    (void)Listen(0.1f);  // the bus volume glides in
    (void)audio->TakeBusMeters();
    (void)Listen(0.5f);
    // Taking the meters starts a new measurement, so the reading discarded before this one keeps
    // the volume glide out. The bed's 0.2 at bus volume 0.5 should measure as amplitude 0.1.
    const BusMeters m = audio->TakeBusMeters();
    EXPECT_NEAR(m.Rms(AudioBus::Effects), 0.4f / std::sqrt(2.0f), 0.005f);
    EXPECT_NEAR(m.Rms(AudioBus::Ambience), 0.1f / std::sqrt(2.0f), 0.005f);
    EXPECT_EQ(m.Rms(AudioBus::Music), 0.0f);

    audio->SetBusVolume(AudioBus::Effects, 0);
    (void)Listen(0.1f);
    const auto mix = Listen(0.3f);
    EXPECT_NEAR(Rms(mix, 0, 0, Rate * 3 / 10), 0.1f / std::sqrt(2.0f), 0.005f) << "only the bed is left";
}

TEST_F(OfflineMix, MovingSourcesShiftInPitchByTheirDopplerLevel) {
    struct Case {
        float level, speedTowards, hz;  // 441 Hz heard as hz: 441 x 343 / (343 - level x speed)
    };
    // With speed 34.3 towards the listener, 343 / (343 - 34.3) raises 441 Hz to 490; half the
    // Doppler level subtracts only 17.15 and gives 464.2.
    const Case cases[] = {{1, 34.3f, 490.0f}, {1, -34.3f, 400.9f}, {0.5f, 34.3f, 464.2f}, {0, 34.3f, 441.0f}};
    for (const Case& c : cases) {
        AudioSource& s = Source({0, 0, 30}, Sine(441, 3, 0.5f, Rate));
        s.spatialBlend = 1;
        s.minDistance = 100;  // no roll-off in the way
        s.dopplerLevel = c.level;
        s.loop = true;
        s.Play();
        std::vector<float> heard;
        for (int frame = 0; frame < 40; ++frame) {
            // No velocity is set anywhere; the shift has to come from the change of position
            // between frames. In 40 frames the source covers about 23 units, so starting at 30 it
            // neither passes the listener nor, moving away, leaves the minimum distance of 100.
            s.transform().SetPosition(s.transform().Position() - Vector3(0, 0, c.speedTowards * Frame));
            const auto block = Listen(Frame);
            // The first 10 frames let the pitch settle. The remaining 30 make half a second,
            // enough for the 3 Hz tolerance.
            if (frame >= 10) heard.insert(heard.end(), block.begin(), block.end());
        }
        EXPECT_NEAR(Frequency(heard), c.hz, 3.0f) << "doppler level " << c.level << " speed " << c.speedTowards;
        s.Stop();
        runtime.ActiveScene().DestroyImmediate(&s.gameObject());
    }
}

TEST(SilentOutput, ClipsStillEndOnTimeWithoutADevice) {
    Log::SetEcho(false);
    Runtime runtime;
    // With the frame-time clock the steps themselves move playback on, so nothing calls Render
    // here.
    AudioSystem audio(runtime, std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::FrameTime));
    auto& s = runtime.ActiveScene().CreateGameObject("Source").AddComponent<AudioSource>();
    s.clip = Sine(300, 0.1f);
    s.Play();
    // The clip lasts 0.1 s, or 6 frames: after 3 it is still playing, after 9 it must have ended.
    runtime.RunFrames(3, Frame);
    EXPECT_TRUE(s.isPlaying());
    runtime.RunFrames(6, Frame);
    EXPECT_FALSE(s.isPlaying());
    Log::SetEcho(true);
}

TEST(SdlDevice, OpensOnTheDriverItIsGivenAndPlaysThrough) {
    Log::SetEcho(false);
    Runtime runtime;
    auto audio = AudioSystem::Open(runtime, true);
    ASSERT_NE(audio, nullptr);
    auto& s = runtime.ActiveScene().CreateGameObject("Source").AddComponent<AudioSource>();
    s.clip = Sine(300, 0.05f);
    s.Play();
    // The device (SDL's dummy driver in the test run) pulls the mix in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The deadline keeps a device that never pulls any sound from hanging the test; the check
    // after the loop then fails with the output's description.
    while (s.isPlaying() && std::chrono::steady_clock::now() < deadline) {
        runtime.Step(Frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s.isPlaying()) << audio->Output().Describe();
    Log::SetEcho(true);
}

// A RIFF/WAVE file of 16-bit PCM samples.
std::vector<uint8_t> Wav16(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, so the lowest byte is written first whatever the host's byte
    // order.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    // The cast to unsigned keeps the two's complement bits of negative samples.
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return b;
}

TEST(WavFiles, LoadAsFloatClipsAndBadOnesAreRefused) {
    Log::SetEcho(false);
    const auto bytes = Wav16({0, 16384, -16384, 32767, 0, -32768}, 2, 22050);
    auto clip = AudioClip::LoadWavFromMemory(bytes, "blip.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Six values in two channels are three samples: the count is per channel.
    EXPECT_EQ(clip->samples(), 3);
    const std::vector<float> expected = {0, 0.5f, -0.5f, 1, 0, -1};
    ASSERT_EQ(clip->Data().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(clip->Data()[i], expected[i], 1e-3f) << i;

    int errors = 0;
    // The subscriber still receives errors while the echo is off. It captures a local, so it must
    // be unsubscribed before the test ends.
    const int id = Log::Subscribe([&](const LogEntry& e) { errors += e.type == LogType::Error; });
    auto broken = bytes;
    // Offset 8 holds the "WAVE" tag, after "RIFF" and the 4-byte size.
    std::memcpy(broken.data() + 8, "JUNK", 4);
    EXPECT_EQ(AudioClip::LoadWavFromMemory(broken, "broken.wav"), nullptr);
    EXPECT_EQ(AudioClip::LoadWav("no/such/file.wav"), nullptr);
    Log::Unsubscribe(id);
    EXPECT_EQ(errors, 2);
    Log::SetEcho(true);
}

TEST(Clips, BadShapesAreClampedAndDataStaysInside) {
    Log::SetEcho(false);
    // A negative length becomes 0, six channels become 2 and a rate of 0 becomes 1.
    AudioClip clip("odd", -5, 6, 0);
    EXPECT_EQ(clip.samples(), 0);
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frequency(), 1);
    AudioClip small("small", 4, 1, 8000);
    // Stored at 16 bits: exact in steps of 1/32768, clamped to [-1, 1).
    const std::vector<float> six = {0.25f, -0.5f, 3, -4, 0.5f, 0.75f};
    // Writing from offset 2 into four samples fits only the first two values; the rest are dropped
    // and the call still succeeds.
    EXPECT_TRUE(small.SetData(six, 2));
    EXPECT_EQ(small.Data(), (std::vector<float>{0, 0, 0.25f, -0.5f}));
    // The samples before the offset are left as they were. The third value, 3, is clamped to the
    // largest 16-bit step, 32767 / 32768.
    EXPECT_TRUE(small.SetData(six, 1));
    EXPECT_EQ(small.Data(), (std::vector<float>{0, 0.25f, -0.5f, 32767.0f / 32768}));
    EXPECT_TRUE(small.SetData(std::vector<float>{-4, 1.6f / 32768}, 0));
    EXPECT_EQ(small.Data()[0], -1.0f);
    EXPECT_EQ(small.Data()[1], 2.0f / 32768) << "rounded to the nearest step";
    // Offset 5 lies beyond the clip's four samples, so the call is refused.
    EXPECT_FALSE(small.SetData(six, 5));
    Log::SetEcho(true);
}

}  // namespace

// A WAV being written is invisible at its path until it is complete: a stopped run leaves no half
// file there, and another process reading the path meanwhile never sees one.
TEST(WavFiles, AppearWholeAtTheirPathOnlyWhenClosed) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("florimo_wav_" + std::to_string(::getpid()) + ".wav");
    fs::remove(path);
    {
        // The temporary stream closes at the end of this statement, so the three bytes are on disk
        // before the writer starts.
        std::ofstream(path) << "old";
        engine::WavWriter w(path.string(), 1, 48000);
        ASSERT_TRUE(w.Ok());
        const std::vector<float> samples(480, 0.25f);
        ASSERT_TRUE(w.Write(samples));
        EXPECT_EQ(fs::file_size(path), 3u) << "the old file stays until the new one is whole";
        ASSERT_TRUE(w.Close());
    }
    // A 44-byte header and 480 mono samples of 2 bytes make 1004 bytes.
    EXPECT_EQ(fs::file_size(path), 44u + 480u * 2u);
    // A finished write must not leave a partial file beside the target either.
    for (const auto& e : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(e.path().string().find(path.string() + ".part"), std::string::npos) << e.path();
    fs::remove(path);
}

// A process killed while it writes a WAV leaves no file at all: neither at the path nor beside it.
TEST(WavFiles, AKilledWriterLeavesNothingBehind) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("florimo_wav_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The writer runs in a child process because SIGKILL cannot be caught: no destructor or
    // handler runs, so the absence of a leftover file cannot depend on the writer's own cleanup.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::WavWriter w((dir / "mix.wav").string(), 2, 48000);
        const std::vector<float> samples(9600, 0.25f);
        for (int i = 0; i < 10; ++i) (void)w.Write(samples);
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting first makes sure the child is gone before the directory is listed, and the signal
    // check rules out that it simply exited.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left behind: " << e.path();
    fs::remove_all(dir);
}
