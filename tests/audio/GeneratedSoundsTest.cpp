// The generated sounds: every clip the catalogue names exists, sounds, stays soft, has a sensible length,
// and loops without a jump; the same recipe makes the same samples; bad catalogue values are refused.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "content/sounds/SoundCatalogue.h"
#include "content/sounds/SoundRecipes.h"
#include "engine/core/Log.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/AnimalAudioHub.h"
#include "src/light_sound/AudioHub.h"

namespace florimo::testing {
namespace {
using namespace engine;

// One catalogue sound under the label that failure messages print. The loop flag later picks the
// length limits and turns the seam check on.
struct Named {
    std::string name;
    std::shared_ptr<const SABase> sound;
    bool loop;
};

// Every sound of the catalogue: the hub's 54 entries, the ambience's four effects, each species' six.
std::vector<Named> AllSounds(Ambience& ambience) {
    std::vector<Named> all;
    // Static, so one hub serves any number of calls. The ambience comes from the caller instead,
    // because the caller still needs its four beds after this returns.
    static AudioHub hub;
    content::FillAudioHub(hub);
    for (const AudioHub::Entry& e : AudioHub::Entries()) {
        // An entry points at a member of the hub, not at a sound. A null effect pointer marks a
        // loop, so the test here decides both which member is read and the loop flag.
        if (e.effect) all.push_back({e.name, hub.*(e.effect), false});
        else all.push_back({e.name, hub.*(e.loop), true});
    }
    // Fills the beds as well, but just the four effects join the list. The beds are bare clips
    // with limits of their own and are checked apart.
    content::FillAmbience(ambience);
    all.push_back({"overviewEffects", ambience.overviewEffects, false});
    all.push_back({"zoomviewForestDayEffects", ambience.zoomviewForestDayEffects, false});
    all.push_back({"zoomviewForestNightEffects", ambience.zoomviewForestNightEffects, false});
    all.push_back({"zoomviewWaterEffects", ambience.zoomviewWaterEffects, false});
    for (const char* species : {"Hare", "Bear", "Fox", "Deer", "Beaver", "Wolf", "Bird"}) {
        auto voices = content::SpeciesVoices(species);
        // A species without voices is reported and skipped so that the rest is still gathered. The
        // list then falls six short, which the count in the test shows too.
        EXPECT_NE(voices, nullptr) << species;
        if (!voices) continue;
        // Copying the shared pointer keeps the sound alive after voices goes out of scope at the
        // end of this round.
        for (const auto& e : AnimalAudioHub::Entries) all.push_back({std::string(species) + e.name, voices.get()->*(e.effect), false});
    }
    return all;
}

// Levels of one channel. stepRms is the RMS of the differences between neighbouring samples: it
// grows with the pitch of the content, so it serves as a measure of brightness and as the
// yardstick for a loop's seam.
struct Measure {
    float peak = 0, rms = 0, stepRms = 0;
};

// Over one channel of interleaved samples.
Measure Measured(const std::vector<float>& d, int channels, int channel) {
    Measure m;
    // Doubles, because a long clip adds up hundreds of thousands of small squares and a float sum
    // would lose the later ones.
    double sum = 0, steps = 0;
    // Counts frames, not floats. A tail too short to fill a frame is left out, and channels must
    // not be zero.
    const size_t n = d.size() / static_cast<size_t>(channels);
    for (size_t i = 0; i < n; ++i) {
        // Frame i of a channel lies at i * channels + channel: in stereo, the right sample of
        // frame 3 is at 3 * 2 + 1 = 7.
        const float x = d[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        m.peak = std::max(m.peak, std::fabs(x));
        sum += static_cast<double>(x) * x;
        // The first frame has no neighbour before it, so n frames give n - 1 steps, which is the
        // divisor used for stepRms.
        if (i > 0) {
            const float step = x - d[(i - 1) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
            steps += static_cast<double>(step) * step;
        }
    }
    // The divisor is at least 1, so an empty clip measures 0 and not NaN.
    m.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(n, 1))));
    // Raised to 2 before the subtraction, because 0 - 1 would wrap round in an unsigned type. With
    // no frame or one frame the result is 0 / 1 = 0.
    m.stepRms = static_cast<float>(std::sqrt(steps / static_cast<double>(std::max<size_t>(n, 2) - 1)));
    return m;
}

// Checks one clip, each channel by itself, so that a dead channel cannot hide behind a good one.
// These are expectations, not assertions, so one run reports all that is wrong with a clip.
void ExpectGoodClip(const AudioClip& clip, const std::string& what, bool loop, float minSeconds, float maxSeconds) {
    EXPECT_GE(clip.length(), minSeconds) << what;
    EXPECT_LE(clip.length(), maxSeconds) << what;
    for (int c = 0; c < clip.channels(); ++c) {
        const Measure m = Measured(clip.Data(), clip.channels(), c);
        // 0.005 is about 46 dB below full scale. With an RMS of exactly 0 the brightness ratio
        // below becomes NaN, which fails its comparison as well.
        EXPECT_GT(m.rms, 0.005f) << what << " is silent";
        EXPECT_LT(m.peak, 0.6f) << what << " is too loud";
        // A sine at f Hz has step RMS / RMS = 2 sin(pi f / rate): the limit is that of a 3 kHz tone.
        const float bright = 2 * std::sin(3.14159265f * 3000 / static_cast<float>(clip.frequency()));
        EXPECT_LT(m.stepRms / m.rms, bright) << what << " is shrill (" << m.stepRms / m.rms << ")";
        if (!loop) continue;
        // The seam, from the last sample back to the first, is no bigger a step than the sound makes.
        const size_t n = static_cast<size_t>(clip.samples()), ch = static_cast<size_t>(clip.channels());
        // samples() is a count of frames, so (n - 1) * ch + c is this channel's last sample and
        // index c its first.
        const float seam = std::fabs(clip.Data()[static_cast<size_t>(c)] - clip.Data()[(n - 1) * ch + static_cast<size_t>(c)]);
        // A pure sine's biggest step is about 1.41 times its step RMS. Four times leaves room for
        // livelier sounds, and the small constant keeps the limit above zero for a channel that
        // hardly moves.
        EXPECT_LT(seam, 4 * m.stepRms + 1e-4f) << what << " jumps at its loop seam (channel " << c << ")";
    }
}

TEST(GeneratedSounds, EveryCatalogueSoundHasGoodClips) {
    Log::SetEcho(false);
    int errors = 0;
    // Warnings count as well as errors: the comparison adds 1 for whatever is not a plain message.
    // The lambda holds a reference to the local counter, so it must be unsubscribed before the
    // counter goes.
    const int id = Log::Subscribe([&](const LogEntry& e) { errors += e.type != LogType::Message; });
    Ambience ambience;
    const auto all = AllSounds(ambience);
    // Unsubscribed as soon as the catalogue is loaded, so the count covers the loading and none of
    // the checks below.
    Log::Unsubscribe(id);
    EXPECT_EQ(errors, 0) << "the shipped catalogue is clean";
    // 54 + 4 + 42 = 100 sounds. A sound added to the hub, the ambience or the species list changes
    // this sum.
    EXPECT_EQ(all.size(), 54u + 4u + 7u * 6u);
    // Clips are told apart by address, so one shared by several entries is measured once, under
    // the name and limits of the entry that comes first. The addresses stay valid because the list
    // keeps the sounds alive.
    std::set<const AudioClip*> seen;
    for (const Named& n : all) {
        // Asserted, because the lines after it follow the pointer.
        ASSERT_NE(n.sound, nullptr) << n.name;
        ASSERT_FALSE(n.sound->Clips.empty()) << n.name;
        for (const auto& clip : n.sound->Clips) {
            ASSERT_NE(clip, nullptr) << n.name;
            if (!seen.insert(clip.get()).second) continue;
            // A loop may last 0.3 to 4 seconds, a one-shot 0.03 to 3.
            ExpectGoodClip(*clip, n.name + " (" + clip->name + ")", n.loop, n.loop ? 0.3f : 0.03f, n.loop ? 4.0f : 3.0f);
        }
    }
    // The beds are held to the rules for loops, seam included, but must be stereo and last 8 to 30
    // seconds.
    for (const auto& bed : {ambience.dayOverview, ambience.nightOverview, ambience.dayZoomview, ambience.nightZoomview}) {
        ASSERT_NE(bed, nullptr);
        EXPECT_EQ(bed->channels(), 2);
        ExpectGoodClip(*bed, "bed " + bed->name, true, 8, 30);
    }
    Log::SetEcho(true);
}

// Halving a loop's rate keeps what is below the new half rate, removes what would fold back, keeps the
// channels apart and the loop seamless.
TEST(GeneratedSounds, HalvingALoopsRateKeepsTheAudibleBandAndTheSeam) {
    using content::synth::Rate;
    // A tone of f Hz makes f / 2 cycles here, so 250 Hz makes 125 and the input itself loops
    // without a jump. An odd frequency would end on half a cycle and spoil the seam before
    // anything is halved.
    constexpr int frames = Rate / 2;  // half a second: whole cycles of each tone below
    struct Case {
        float leftHz, rightHz;
        float leftKept, rightKept;  // rms out / rms in, per channel
    };
    const Case cases[] = {
        {1000, 0, 1.0f, 0},        // passes; silence stays silence
        {6000, 250, 1.0f, 1.0f},   // just below the new half rate of 12 kHz
        {16000, 1000, 0, 1.0f},    // would fold back to 8 kHz: gone
    };
    for (const Case& c : cases) {
        content::synth::Buffer in(2 * frames);
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / Rate;
            // A frequency of 0 gives sin(0) throughout, which is how the first case gets its
            // silent right channel.
            in[2 * i] = 0.5f * std::sin(2 * content::synth::Pi * c.leftHz * t);
            in[2 * i + 1] = 0.5f * std::sin(2 * content::synth::Pi * c.rightHz * t);
        }
        const auto out = content::synth::HalveLoopRate(in, 2);
        // Half the frames with both channels kept means half the floats. Asserted, because the
        // seam check indexes from the end.
        ASSERT_EQ(out.size(), in.size() / 2) << c.leftHz;
        for (int ch = 0; ch < 2; ++ch) {
            const Measure before = Measured(in, 2, ch), after = Measured(out, 2, ch);
            // A silent input has no ratio to form, so its output level stands in for one and must
            // itself be close to 0.
            const float kept = before.rms > 0 ? after.rms / before.rms : after.rms;
            // The tolerance of 0.02 also says how well a tone must be removed: to about 34 dB
            // below its input.
            EXPECT_NEAR(kept, ch == 0 ? c.leftKept : c.rightKept, 0.02f) << c.leftHz << " Hz, channel " << ch;
            // With next to nothing left, seam and step are both about 0 and a strict comparison
            // between them would say nothing.
            if (after.rms < 0.01f) continue;
            const float seam = std::fabs(out[static_cast<size_t>(ch)] - out[out.size() - 2 + static_cast<size_t>(ch)]);
            // A sine's biggest step is 1.41 times its step RMS, so 1.5 allows hardly more than the
            // tone's own steepest step.
            EXPECT_LT(seam, 1.5f * after.stepRms) << c.leftHz << " Hz, channel " << ch << " jumps at the seam";
        }
    }
}

TEST(GeneratedSounds, BedsAreMadeAtHalfTheRate) {
    const auto bed = content::MakeSound("BedDayZoomview", 0, 1);
    EXPECT_EQ(bed.rate, content::synth::BedRate);
    EXPECT_EQ(content::RecipeRate("BedDayZoomview"), content::synth::Rate / 2);
    EXPECT_EQ(content::RecipeRate("CutTree"), content::synth::Rate);
    // The size counts floats: 2 channels times 12 seconds times the frames of one second.
    EXPECT_EQ(bed.samples.size(), 2u * 12u * static_cast<size_t>(content::synth::BedRate));
}

TEST(GeneratedSounds, RecipesAreReproducibleAndVariantsDiffer) {
    // Two separate calls must agree in each float, so a recipe may not draw on the clock or on
    // random state that carries over between calls.
    const auto a = content::MakeSound("CutTree", 1, 1), b = content::MakeSound("CutTree", 1, 1);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(content::MakeSound("CutTree", 0, 1).samples, a.samples);
    // Here just the last argument differs, and that alone must change the samples.
    EXPECT_NE(content::MakeSound("VoiceSqueak", 0, 1.3f).samples, content::MakeSound("VoiceSqueak", 0, 1).samples);
    // An unknown recipe gives back a sound without samples, so callers have to test for that.
    EXPECT_TRUE(content::MakeSound("NoSuchRecipe", 0, 1).samples.empty());
}

TEST(GeneratedSounds, TheCacheGivesBackTheSameClipsAndRemakesABrokenFile) {
    Log::SetEcho(false);
    namespace fs = std::filesystem;
    // A folder of this process's own: suites of several checkouts may run at once.
    const fs::path dir = fs::temp_directory_path() / ("florimo-sound-cache-test-" + std::to_string(::getpid()));
    // Process numbers are used again, so an earlier run may have left files here that would upset
    // the count of one below.
    fs::remove_all(dir);
    // Another version's folder goes once no start has used it for a week; one in use stays.
    fs::create_directories(dir / "v-old");
    fs::create_directories(dir / "v-other-build");
    // Eight and six days lie on either side of the week. The times are set by hand because a
    // folder just made counts as used now.
    fs::last_write_time(dir / "v-old", fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    fs::last_write_time(dir / "v-other-build", fs::file_time_type::clock::now() - std::chrono::hours(24 * 6));
    content::SetSoundCacheDir(dir.string());
    // No clip has been asked for yet, so setting the folder is itself what clears out the old one.
    EXPECT_FALSE(fs::exists(dir / "v-old"));
    EXPECT_TRUE(fs::exists(dir / "v-other-build"));
    fs::remove_all(dir / "v-other-build");
    content::ClearSoundCache();
    const auto made = content::SoundClip("CutTree", 2);
    ASSERT_NE(made, nullptr);
    std::vector<fs::path> files;
    // Searched in depth, so the test need not know the subfolder's name. Just .wav files count,
    // because a .sum note lies beside the sound.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".wav") files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const fs::path file = files[0];

    // Drops the clips held in memory and leaves the files, so the next request has to go to the
    // disk.
    content::ClearSoundCache();
    const auto read = content::SoundClip("CutTree", 2);
    ASSERT_NE(read, nullptr);
    // made still holds the first clip, so its address cannot have been used again and a different
    // pointer does mean a new clip.
    EXPECT_NE(read, made) << "read back from the file";
    // Exact equality: a freshly made clip must already hold the values that come back from the
    // file, or a first start would sound different from later ones.
    EXPECT_EQ(read->Data(), made->Data());

    // Whatever stands in the cached sound's place is found out, said once and made again; the game never
    // uses a damaged sound, and a folder in its place does not stop the start.
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto writeFile = [&](const std::string& bytes) {
        // Clears a file or a whole folder from the place. The unnamed stream below closes at the
        // end of its statement, so the bytes are written before the clip is asked for.
        fs::remove_all(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"not a sound", [&] { writeFile("not a sound"); }},
        {"truncated", [&] { writeFile(good.substr(0, good.size() / 2)); }},
        {"one bit flipped in the samples", [&] {
             std::string flipped = good;
             // Three quarters in lies among the samples. The length and the header stay right, so
             // nothing but a check of the content can notice this one.
             flipped[flipped.size() * 3 / 4] ^= 0x10;
             writeFile(flipped);
         }},
        {"a folder in its place", [&] {
             fs::remove_all(file);
             // The inner folder makes it non-empty, which a plain remove of a single entry would
             // refuse to delete.
             fs::create_directories(file / "inside");
         }},
        {"its note missing", [&] { fs::remove(file.string() + ".sum"); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        d.apply();
        int warnings = 0;
        const int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
        // Without this the clip would come from memory and the damaged file would never be opened.
        content::ClearSoundCache();
        const auto remade = content::SoundClip("CutTree", 2);
        Log::Unsubscribe(id);
        EXPECT_EQ(warnings, 1);
        ASSERT_NE(remade, nullptr);
        EXPECT_EQ(remade->Data(), made->Data());
        EXPECT_TRUE(fs::is_regular_file(file)) << "made again in its place";
        // Cleared a second time, so that the file just made again is read as well.
        content::ClearSoundCache();
        const auto again = content::SoundClip("CutTree", 2);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Data(), made->Data()) << "the file made again reads back";
    }
    // The cache is pointed elsewhere before its folder is deleted, and the clips in memory are
    // dropped so that later tests do not meet them.
    content::SetSoundCacheDir("");
    content::ClearSoundCache();
    fs::remove_all(dir);
    Log::SetEcho(true);
}

// A prefetch stopped at once: each worker ends with the clip under way, so nothing more is made after
// the stop returns, and far fewer clips are in the cache than a whole prefetch makes.
TEST(GeneratedSounds, AStoppedPrefetchLeavesNoWorkerMakingSounds) {
    Log::SetEcho(false);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("florimo-sound-prefetch-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    content::SetSoundCacheDir(dir.string());
    content::ClearSoundCache();
    const auto cachedFiles = [&] {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            n += e.is_regular_file() && e.path().extension() == ".wav";
        return n;
    };
    content::PrefetchSounds(4);
    content::StopPrefetchingSounds();
    EXPECT_TRUE(content::SoundsPrefetched()) << "no worker runs after the stop";
    // May be above zero, because a clip under way at the stop is still finished.
    const size_t madeBeforeStop = cachedFiles();
    // Gives a worker that was still running the time to write another file, which the second count
    // would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(cachedFiles(), madeBeforeStop) << "nothing was made after the stop";

    // The whole prefetch, to compare with; a prefetch after a stop runs to its end.
    content::PrefetchSounds(4);
    while (!content::SoundsPrefetched()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The folder was not emptied in between, so this total includes the clips made before the
    // stop.
    const size_t all = cachedFiles();
    EXPECT_GT(all, 200u);
    // With 240 clips in all, fewer than 120 may have been made before the stop.
    EXPECT_LT(madeBeforeStop, all / 2);
    content::SetSoundCacheDir("");
    content::ClearSoundCache();
    fs::remove_all(dir);
    Log::SetEcho(true);
}

TEST(GeneratedSounds, AnEntryWithAnUnknownRecipeIsLoggedOnceAndPlaysNothing) {
    Log::SetEcho(false);
    int reports = 0;
    const int id = Log::Subscribe([&](const LogEntry& e) { reports += e.type != LogType::Message; });
    const auto broken = content::MakeEffect("Broken", nlohmann::json::parse(R"({"recipe": "NoSuchSound"})"));
    // Made while the subscriber still listens, so the single report below also shows that a good
    // entry logs nothing.
    const auto fine = content::MakeLoop("Fine", nlohmann::json::parse(R"({"recipe": "DigLoop", "variants": 2})"));
    // Picked three times, because a report made at each pick would push the count above one. The
    // entry itself exists and simply has no clip to give.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(broken->PickClip(), nullptr);
    Log::Unsubscribe(id);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(fine->Clips.size(), 2u);
    Log::SetEcho(true);
}

TEST(GeneratedSounds, BadCatalogueValuesAreLoggedAndKeepTheirDefaults) {
    Log::SetEcho(false);
    struct Case {
        const char* json;
        int errors;
    };
    // The number is the count of bad values, not of bad entries: a null BaseVolume and a bare
    // number for RandomPitch make 2.
    const Case cases[] = {
        {R"({"Priority": 64, "Distance": [5, 60], "Bus": "Ambience", "LoopFallOff": 0.5})", 0},
        {R"({"Priority": "high"})", 1},
        {R"({"Priority": 300})", 1},
        {R"({"Distance": [5]})", 1},
        {R"({"BaseVolume": null, "RandomPitch": 1})", 2},
        {R"({"VolumeRooloffMode": "Cubic", "Bus": "Radio"})", 2},
    };
    for (const Case& c : cases) {
        int errors = 0;
        const int id = Log::Subscribe([&](const LogEntry& e) { errors += e.type == LogType::Error; });
        // A new loop for each case, so that no value carries over from the one before.
        SALoop loop;
        content::ApplySoundValues(loop, nlohmann::json::parse(c.json), "test");
        Log::Unsubscribe(id);
        EXPECT_EQ(errors, c.errors) << c.json;
        if (c.errors == 0) {
            EXPECT_EQ(loop.Priority, 64);
            EXPECT_EQ(loop.Distance, Vector2(5, 60));
            EXPECT_EQ(loop.Bus, AudioBus::Ambience);
            EXPECT_EQ(loop.LoopFallOff, 0.5f);
        } else {
            // Compared with a fresh object and not with written-out numbers, so a change of the
            // defaults needs no change here. All six fields are checked, also those the case does
            // not name, because a refused value must not disturb its neighbours.
            const SALoop defaults;
            EXPECT_EQ(loop.Priority, defaults.Priority) << c.json;
            EXPECT_EQ(loop.Distance, defaults.Distance) << c.json;
            EXPECT_EQ(loop.BaseVolume, defaults.BaseVolume) << c.json;
            EXPECT_EQ(loop.RandomPitch, defaults.RandomPitch) << c.json;
            EXPECT_EQ(loop.VolumeRooloffMode, defaults.VolumeRooloffMode) << c.json;
            EXPECT_EQ(loop.Bus, defaults.Bus) << c.json;
        }
    }
    Log::SetEcho(true);
}

}  // namespace
}  // namespace florimo::testing
