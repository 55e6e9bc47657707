/*
 * Synthesises the game's sounds from code: a table maps each recipe name to a function that layers
 * tones, breaths, thumps and filtered noise into a buffer. MakeSound seeds a noise source from the
 * name, variant and pitch, hands it to the recipe in a Ctx, and returns finished samples with
 * their channels, loop flag and rate. One-shot sounds end in Effect, mono loops go through
 * MonoLoop, and the four stereo ambience beds take a path of their own at another rate. Randomness
 * comes from that seeded noise alone, so equal arguments give equal samples, and reordering the
 * noisy layers of a recipe changes its sound.
 */
#include "content/sounds/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace florimo::content {
using namespace synth;

namespace {
// Notes of a warm pentatonic scale around A3..A5, for chimes and blips.
float Note(int step) {
    // Five steps make an octave, and both the division and the remainder round downwards so that
    // negative steps continue the scale. Step 7 is octave 1, index 2: 12 + 4 = 16 semitones, about
    // 554 Hz. Step -1 is octave -1, index 4: -12 + 9 = -3 semitones, about 185 Hz.
    static const int semis[] = {0, 2, 4, 7, 9};
    const int octave = step >= 0 ? step / 5 : -((-step + 4) / 5);
    const int idx = ((step % 5) + 5) % 5;
    return 220.0f * std::pow(2.0f, static_cast<float>(octave * 12 + semis[idx]) / 12.0f);
}

// What a recipe gets for one call. The noise is a reference to a local of MakeSound, so a recipe
// must not keep it beyond its return.
struct Ctx {
    Noise& noise;
    int v;    // variant
    float p;  // pitch factor
    // Spreads variants around the middle one: with 0.1, variants 0, 1 and 2 give 0.9, 1.0 and 1.1.
    // Variant 3 repeats the factor of variant 0 and differs from it just through its noise.
    [[nodiscard]] float Jitter(float amount) const { return 1 + amount * (static_cast<float>(v % 3) - 1); }
};

using Recipe = std::function<MadeSound(Ctx&)>;

// The usual end of a one-shot recipe. Finish comes after Room so that the peak and the cut apply
// to the sound with its room, not to the dry one.
MadeSound Effect(Buffer b, float peak = 0.5f, float room = 0.25f, float cut = 6500) {
    Room(b, room);
    Finish(b, peak, cut);
    return {std::move(b), 1, false};
}

// A mono loop of `seconds`, made by `fill` over seconds + overlap and cross-faded at its seam.
MadeSound MonoLoop(float seconds, float peak, const std::function<void(Buffer&, int frames)>& fill, float cut = 5000) {
    // The overlap is 0.4 s, or a third of a short loop: 2.4 s are made from 2.8 s of material, 0.8
    // s from about 1.07 s. `fill` receives the longer count and should fill all of it, because the
    // extra part is blended over the seam.
    const int length = Frames(seconds), overlap = Frames(std::min(0.4f, seconds / 3));
    Buffer raw(static_cast<size_t>(length + overlap), 0.0f);
    fill(raw, length + overlap);
    // Layers may let their last note run past the end; MakeLoop gets exactly length + overlap
    // frames.
    raw.resize(static_cast<size_t>(length + overlap), 0.0f);
    // Filtering happens before the seam is made. Run on the finished loop, the filters would start
    // from rest at its beginning but not at its end, and the two would no longer meet.
    Filter lp(Filter::Kind::LowPass, cut, 0.6f), dc(Filter::Kind::HighPass, 30, 0.6f);
    for (float& x : raw) x = lp.Run(dc.Run(x));
    Buffer b = MakeLoop(raw, length, overlap);
    float top = 0;
    for (float x : b) top = std::max(top, std::fabs(x));
    // Scaled after the cross-fade, which can change the loudest sample. A silent loop stays silent
    // instead of dividing by zero.
    for (float& x : b) x *= top > 0 ? peak / top : 0.0f;
    return {std::move(b), 1, true};
}

// Filtered noise whose loudness follows `shape(t)` (t in seconds).
void ShapedNoise(Buffer& b, int frames, Noise& n, Filter::Kind kind, float hz, float q,
                 const std::function<float(float)>& shape, float amplitude = 1) {
    // Adds to what is already in the buffer, growing it when it is too short but never cutting it.
    // One noise value is drawn per frame, so changing `frames` shifts the random values of the
    // layers after it.
    Filter f(kind, hz, q);
    if (b.size() < static_cast<size_t>(frames)) b.resize(static_cast<size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i) b[static_cast<size_t>(i)] += amplitude * f.Run(n.White()) * shape(static_cast<float>(i) / Rate);
}

MadeSound Blip(Ctx& c, std::initializer_list<int> steps, float gap = 0.07f, float decay = 0.18f) {
    Buffer b;
    int k = 0;
    // Notes start `gap` apart: three steps at 0.07 s begin at 0, 0.07 and 0.14 s. Variants are
    // detuned by 2 percent.
    for (int s : steps) Mallet(b, Frames(gap * static_cast<float>(k++)), Note(s) * c.p * c.Jitter(0.02f), 0.6f, decay);
    return Effect(std::move(b), 0.45f, 0.3f);
}

// The breath glides from hz0 to hz1 with a quiet tone an octave below it. The pitch factor is not
// applied here, so a caller that wants it multiplies the frequencies itself, as VoiceHop does.
MadeSound Whoosh(Ctx& c, float seconds, float hz0, float hz1, float peak = 0.4f) {
    Buffer b;
    Breath(b, 0, seconds, hz0 * c.Jitter(0.06f), hz1 * c.Jitter(0.06f), 1.2f, 1.0f, seconds * 0.45f, seconds * 0.5f, c.noise);
    Tone(b, 0, seconds, hz0 * 0.5f, hz1 * 0.5f, 0.05f, seconds * 0.4f, seconds, 0);
    return Effect(std::move(b), peak, 0.2f, 5000);
}

// `size` stretches the breath and the spread of the bubbles: at 0.6 they start between 0.018 and
// 0.18 s. Variants have 4, 5 and 6 bubbles, and the pitch factor moves just these.
MadeSound Splash(Ctx& c, float size) {
    Buffer b;
    Breath(b, 0, 0.35f * size, 2200 * c.Jitter(0.08f), 700, 0.8f, 1.0f, 0.005f, 0.3f * size, c.noise);
    Thump(b, 0, 0.12f, 500, 0.5f, c.noise, 120);
    for (int i = 0; i < 4 + c.v; ++i) Bubble(b, Frames(c.noise.Range(0.03f, 0.3f) * size), c.noise.Range(350, 700) * c.p, 0.35f);
    return Effect(std::move(b), 0.45f, 0.3f, 5500);
}

// Bites are spread evenly and the last starts one interval before the end: 4 bites in 0.8 s begin
// at 0, 0.2, 0.4 and 0.6 s.
MadeSound Munch(Ctx& c, float seconds, int bites, float hz) {
    Buffer b;
    for (int i = 0; i < bites; ++i)
        Crunch(b, Frames(seconds * static_cast<float>(i) / static_cast<float>(bites)), 0.09f, hz * c.p * c.Jitter(0.1f), 0.8f, c.noise, 5);
    return Effect(std::move(b), 0.4f, 0.15f, 5000);
}

// `rate` is flaps per second, so 6 at 9 start 0.11 s apart. Each is 0.08 weaker than the one
// before, the sixth at 0.6; beyond 13 flaps the level would drop below zero.
MadeSound Flaps(Ctx& c, int count, float rate) {
    Buffer b;
    for (int i = 0; i < count; ++i)
        Breath(b, Frames(static_cast<float>(i) / rate), 0.09f, 900 * c.p, 500 * c.p, 1.0f, 1.0f - 0.08f * static_cast<float>(i), 0.01f, 0.07f, c.noise);
    return Effect(std::move(b), 0.4f, 0.15f, 4500);
}

// Every note takes its own random pitch, 0.9 to 1.15 times the base, and rises from there by a
// factor of 1.1 to 1.35, so two calls with the same settings but other noise sing differently.
MadeSound Chirp(Ctx& c, int notes, float hz) {
    Buffer b;
    for (int i = 0; i < notes; ++i) {
        const float f = hz * c.p * c.noise.Range(0.9f, 1.15f);
        Tone(b, Frames(0.11f * static_cast<float>(i)), 0.08f, f, f * c.noise.Range(1.1f, 1.35f), 0.5f, 0.01f, 0.05f, 0.05f, 30, 0.02f);
    }
    return Effect(std::move(b), 0.3f, 0.35f, 5000);
}

// A species' call: a voiced glide with vibrato and a breathy edge.
MadeSound Call(Ctx& c, float seconds, float hz0, float hz1, float vibrato, float breath) {
    // The breath runs at 2.5 times the tone's frequency. With `breath` 0 no noise is drawn at all,
    // and variants differ through the 5 percent jitter alone.
    Buffer b;
    const float j = c.Jitter(0.05f);
    Tone(b, 0, seconds, hz0 * c.p * j, hz1 * c.p * j, 0.6f, seconds * 0.2f, seconds * 0.8f, 0.35f, 5.5f, vibrato);
    if (breath > 0) Breath(b, 0, seconds, hz0 * 2.5f * c.p, hz1 * 2.5f * c.p, 1.5f, breath, seconds * 0.2f, seconds * 0.4f, c.noise);
    return Effect(std::move(b), 0.45f, 0.3f, 5000);
}

// Three short breaths, 0.14 s apart; the variants differ by their noise only.
MadeSound Sniff(Ctx& c) {
    Buffer b;
    for (int i = 0; i < 3; ++i) Breath(b, Frames(0.14f * static_cast<float>(i)), 0.08f, 1500 * c.p, 1200 * c.p, 1.5f, 1, 0.02f, 0.05f, c.noise);
    return Effect(std::move(b), 0.3f, 0.1f, 5000);
}

// Built on first use and constant from then on. The keys are what the catalogue's "recipe" values
// and, as a fallback, the asset names are matched against, and they also enter the seed, so
// renaming one both breaks its users and changes its sound. A species' pitch reaches the tones
// only in recipes that use c.p.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        // --- Trees ---
        {"TreeMaxGrows", [](Ctx& c) { return Blip(c, {7 + c.v, 12 + c.v}, 0.07f, 0.2f); }},
        {"TreePlanted", [](Ctx& c) {
             // A thump, a rustle 0.03 s later and a faint note at 0.05 s. The note climbs one
             // scale step per variant.
             Buffer b;
             Thump(b, 0, 0.14f, 600, 0.7f, c.noise, 150 * c.Jitter(0.1f));
             Breath(b, Frames(0.03f), 0.25f, 3000, 1800, 0.9f, 0.25f, 0.02f, 0.2f, c.noise);
             Mallet(b, Frames(0.05f), Note(8 + c.v) , 0.25f, 0.15f);
             return Effect(std::move(b), 0.45f);
         }},
        {"TreeGrowLoop", [](Ctx& c) {
             return MonoLoop(2.4f, 0.3f, [&](Buffer& b, int n) {
                 // Notes 3, 5 and 7 are held through the loop, each wavering at its own speed
                 // (0.7, 1.3 and 1.9) so that they do not swell together.
                 for (int k : {0, 2, 4}) Tone(b, 0, static_cast<float>(n) / Rate, Note(3 + k), Note(3 + k), 0.3f, 0.3f, 100, 0.1f, 0.7f + 0.3f * static_cast<float>(k), 0.004f);
                 // The swell should make whole cycles in the loop, so that it stands at the same
                 // point on both sides of the seam: 1.25 per second over 2.4 s is 3 cycles. Keep
                 // this when changing a loop's length; DigLoop has 4 cycles, WaterLoop 3 and
                 // GlobeRotation 6.
                 ShapedNoise(b, n, c.noise, Filter::Kind::BandPass, 1800, 2, [](float t) { return 0.5f + 0.5f * std::sin(2 * Pi * 1.25f * t); }, 0.2f);
             });
         }},
        {"TreeGrowLoopDay", [](Ctx& c) {
             return MonoLoop(2.4f, 0.3f, [&](Buffer& b, int n) {
                 for (int k : {5, 7, 9}) Tone(b, 0, static_cast<float>(n) / Rate, Note(k), Note(k), 0.3f, 0.3f, 100, 0.1f, 0.9f + 0.2f * static_cast<float>(k), 0.004f);
                 // A note each 0.3 s. Steps of three modulo five run through the scale out of
                 // order: 10, 13, 11, 14, 12, then 10 again. The condition on n carries the notes
                 // on through the overlap.
                 for (int i = 0; i * Frames(0.3f) < n; ++i) Mallet(b, i * Frames(0.3f), Note(10 + (i * 3) % 5), 0.12f, 0.12f);
                 ShapedNoise(b, n, c.noise, Filter::Kind::BandPass, 2500, 2, [](float t) { return 0.5f + 0.5f * std::sin(2 * Pi * 1.67f * t); }, 0.15f);
             });
         }},
        {"PlantTreeInWater", [](Ctx& c) {
             Buffer b;
             Bubble(b, 0, 300 * c.Jitter(0.1f), 0.6f, 0.12f);
             Bubble(b, Frames(0.07f), 420 * c.Jitter(0.1f), 0.4f, 0.1f);
             Breath(b, 0, 0.2f, 1500, 900, 1.0f, 0.3f, 0.005f, 0.15f, c.noise);
             return Effect(std::move(b), 0.4f);
         }},
        {"Ruzzle", [](Ctx& c) {
             Buffer b;
             // Half a sine over 0.7 s brings the rustle in from silence and back to it, so neither
             // end clicks; the 11 Hz flutter on top moves between 0.2 and 1. The min keeps the
             // argument from passing Pi, where the sine would turn negative.
             ShapedNoise(b, Frames(0.7f), c.noise, Filter::Kind::BandPass, 1500 * c.Jitter(0.1f), 0.8f, [](float t) {
                 return std::sin(Pi * std::min(t / 0.7f, 1.0f)) * (0.6f + 0.4f * std::sin(2 * Pi * 11 * t));
             });
             return Effect(std::move(b), 0.35f, 0.2f, 6000);
         }},
        {"DigLoop", [](Ctx& c) {
             return MonoLoop(1.6f, 0.4f, [&](Buffer& b, int n) {
                 ShapedNoise(b, n, c.noise, Filter::Kind::LowPass, 420, 0.8f, [](float t) { return 0.7f + 0.3f * std::sin(2 * Pi * 2.5f * t); });
                 // Grains follow every 0.13 s, which does not divide the 1.6 s evenly; the
                 // cross-fade covers the uneven step at the seam.
                 for (int i = 0; i * Frames(0.13f) < n; ++i) Crunch(b, i * Frames(0.13f), 0.06f, 900, 0.3f, c.noise, 3);
             });
         }},
        {"RaiseLoop", [](Ctx& c) {
             return MonoLoop(1.6f, 0.4f, [&](Buffer& b, int n) {
                 ShapedNoise(b, n, c.noise, Filter::Kind::LowPass, 300, 0.8f, [](float t) { return 0.7f + 0.3f * std::sin(2 * Pi * 1.25f * t); });
                 Tone(b, 0, static_cast<float>(n) / Rate, 70, 70, 0.2f, 0.2f, 100, 0.3f, 2.5f, 0.05f);
             });
         }},
        {"WaterLoop", [](Ctx& c) {
             return MonoLoop(2.0f, 0.4f, [&](Buffer& b, int n) {
                 ShapedNoise(b, n, c.noise, Filter::Kind::BandPass, 900, 1.2f, [](float t) { return 0.6f + 0.4f * std::sin(2 * Pi * 1.5f * t); });
                 // Fourteen bubbles at random times and pitches, all starting within the 2 s that
                 // the loop lasts.
                 for (int i = 0; i < 14; ++i) Bubble(b, Frames(c.noise.Range(0, 1.9f)), c.noise.Range(300, 650), 0.5f);
             });
         }},
        {"CutTree", [](Ctx& c) {
             Buffer b;
             Breath(b, 0, 0.09f, 700 * c.Jitter(0.08f), 500, 3.0f, 1.0f, 0.001f, 0.08f, c.noise);
             Tone(b, 0, 0.18f, 320 * c.Jitter(0.08f), 260, 0.5f, 0.001f, 0.05f, 0.3f);
             Thump(b, Frames(0.01f), 0.2f, 350, 0.5f, c.noise, 90);
             return Effect(std::move(b), 0.5f, 0.3f, 5000);
         }},
        {"CutSwish", [](Ctx& c) {
             return MonoLoop(0.8f, 0.3f, [&](Buffer& b, int n) {
                 ShapedNoise(b, n, c.noise, Filter::Kind::BandPass, 1400, 1.0f, [](float t) {
                     // One swish lasts 0.4 s, so the 0.8 s loop holds two. The squared sine is
                     // zero where one ends and the next begins, which hides the jump of fmod back
                     // to 0.
                     const float s = std::sin(Pi * std::fmod(t * 2.5f, 1.0f));
                     return s * s;
                 });
             });
         }},
        // --- Tools and views ---
        {"ZoomIn", [](Ctx& c) { return Whoosh(c, 0.7f, 400, 1800); }},
        {"ZoomBack", [](Ctx& c) { return Whoosh(c, 0.7f, 1800, 400); }},
        {"SelectMagnifier", [](Ctx& c) { return Blip(c, {5, 9}); }},
        {"PutBackMagnifier", [](Ctx& c) { return Blip(c, {9, 5}); }},
        {"GrabMagnifier", [](Ctx& c) { return Blip(c, {7}); }},
        {"SelectMountain", [](Ctx& c) { return Blip(c, {2, 4, 7}); }},
        {"SelectDig", [](Ctx& c) { return Blip(c, {7, 4, 2}); }},
        {"SelectTreeTool", [](Ctx& c) { return Blip(c, {4, 7, 9}); }},
        {"SelectTreeType", [](Ctx& c) { return Blip(c, {7 + c.v % 3}); }},
        {"SelectAxe", [](Ctx& c) {
             Buffer b;
             Tone(b, 0, 0.2f, 520 * c.Jitter(0.04f), 500, 0.4f, 0.001f, 0.06f, 0.4f);
             Mallet(b, Frames(0.06f), Note(9), 0.4f, 0.15f);
             return Effect(std::move(b), 0.45f);
         }},
        {"SelectCamera", [](Ctx& c) { return Blip(c, {9, 12}); }},
        {"TakePhoto", [](Ctx& c) {
             // Two clicks 0.09 s apart, the second lower and softer, then a small chime at 0.15 s.
             Buffer b;
             Breath(b, 0, 0.04f, 2000, 1700, 2.0f, 1, 0.001f, 0.03f, c.noise);
             Breath(b, Frames(0.09f), 0.05f, 1500, 1300, 2.0f, 0.8f, 0.001f, 0.04f, c.noise);
             Mallet(b, Frames(0.15f), Note(12), 0.3f, 0.25f);
             return Effect(std::move(b), 0.45f);
         }},
        {"GlobeRotation", [](Ctx& c) {
             return MonoLoop(1.2f, 0.3f, [&](Buffer& b, int n) {
                 ShapedNoise(b, n, c.noise, Filter::Kind::BandPass, 500, 1.5f, [](float t) { return 0.7f + 0.3f * std::sin(2 * Pi * 5 * t); });
             });
         }},
        {"LeaveHomeScreenSwosh", [](Ctx& c) { return Whoosh(c, 1.3f, 300, 1500, 0.45f); }},
        {"GotoHomeScreenSwosh", [](Ctx& c) { return Whoosh(c, 1.3f, 1500, 300, 0.45f); }},
        {"PressPlayButton", [](Ctx& c) { return Blip(c, {5, 7, 9, 12, 14}, 0.06f, 0.25f); }},
        {"PressHomeButton", [](Ctx& c) { return Blip(c, {9, 5}, 0.09f, 0.22f); }},
        // --- Logo bird ---
        {"LogoBirdPick", [](Ctx& c) {
             Buffer b;
             Breath(b, 0, 0.03f, 1800, 1500, 3, 1, 0.001f, 0.025f, c.noise);
             Tone(b, 0, 0.06f, 900, 800, 0.3f, 0.001f, 0.02f, 0.3f);
             return Effect(std::move(b), 0.4f);
         }},
        {"LogoBirdFlyOff", [](Ctx& c) { return Flaps(c, 6, 9); }},
        {"LogoBirdFlyIn", [](Ctx& c) {
             // Flaps must run before Chirp: both draw from the same noise, and swapping them
             // changes each.
             MadeSound s = Flaps(c, 4, 8);
             Buffer chirp = Chirp(c, 2, 1700).samples;
             // The chirp is mixed in at 0.45 s, after the fourth flap has started at 0.375 s. The
             // buffer is lengthened first so that the chirp fits whole.
             s.samples.resize(std::max(s.samples.size(), chirp.size() + static_cast<size_t>(Frames(0.45f))), 0.0f);
             for (size_t i = 0; i < chirp.size(); ++i) s.samples[i + static_cast<size_t>(Frames(0.45f))] += chirp[i];
             // Both parts were finished on their own and their sum may exceed either peak, so the
             // mix is finished once more.
             Finish(s.samples, 0.4f);
             return s;
         }},
        // --- Food ---
        {"FoodGrowUp", [](Ctx& c) {
             Buffer b;
             Tone(b, 0, 0.3f, 250 * c.Jitter(0.1f), 600, 0.5f, 0.02f, 0.15f, 0.2f);
             Mallet(b, Frames(0.2f), Note(10 + c.v), 0.3f, 0.2f);
             return Effect(std::move(b), 0.4f);
         }},
        {"FoodThrow", [](Ctx& c) { return Whoosh(c, 0.35f, 700, 1400, 0.35f); }},
        {"FoodDragOut", [](Ctx& c) {
             Buffer b;
             Tone(b, 0, 0.15f, 400 * c.Jitter(0.1f), 800, 0.5f, 0.005f, 0.08f, 0.2f);
             Breath(b, 0, 0.2f, 1200, 2000, 1.2f, 0.3f, 0.02f, 0.15f, c.noise);
             return Effect(std::move(b), 0.4f);
         }},
        {"FoodLanded", [](Ctx& c) {
             Buffer b;
             Thump(b, 0, 0.15f, 700, 0.8f, c.noise, 180 * c.Jitter(0.1f));
             return Effect(std::move(b), 0.45f);
         }},
        {"FoodPickup", [](Ctx& c) { return Blip(c, {7, 12}, 0.05f, 0.15f); }},
        {"FoodPulledOutOfGround", [](Ctx& c) {
             Buffer b;
             Tone(b, 0, 0.12f, 500 * c.Jitter(0.1f), 250, 0.6f, 0.003f, 0.05f, 0.3f);
             Crunch(b, Frames(0.02f), 0.15f, 1300, 0.4f, c.noise, 5);
             return Effect(std::move(b), 0.45f);
         }},
        {"FoodPulledOutOfWater", [](Ctx& c) { return Splash(c, 0.6f); }},
        {"FoodEatLoop", [](Ctx& c) {
             return MonoLoop(1.2f, 0.35f, [&](Buffer& b, int n) {
                 // Six bites fill the 1.2 s exactly, and the 0.4 s of overlap holds two more that
                 // fall on the first two, so the rhythm carries on over the seam.
                 for (int i = 0; i * Frames(0.2f) < n; ++i) Crunch(b, i * Frames(0.2f), 0.08f, 1400, 0.8f, c.noise, 5);
             });
         }},
        {"FoodEatLoveLoop", [](Ctx& c) {
             return MonoLoop(1.2f, 0.35f, [&](Buffer& b, int n) {
                 for (int i = 0; i * Frames(0.2f) < n; ++i) Crunch(b, i * Frames(0.2f), 0.08f, 1400, 0.8f, c.noise, 5);
                 // Differs from FoodEatLoop by this soft held hum at about 554 Hz.
                 Tone(b, 0, static_cast<float>(n) / Rate, Note(7), Note(7), 0.15f, 0.1f, 100, 0.2f, 3, 0.02f);
             });
         }},
        {"FoodEatDislikeEffect", [](Ctx& c) { return Call(c, 0.45f, 330, 220, 0.03f, 0.1f); }},
        {"DropFishInWater", [](Ctx& c) { return Splash(c, 0.8f); }},
        {"NoFoodLeft", [](Ctx& c) {
             Buffer b;
             Mallet(b, 0, Note(4), 0.5f, 0.2f);
             Mallet(b, Frames(0.14f), Note(1), 0.5f, 0.25f);
             Thump(b, 0, 0.1f, 400, 0.3f, c.noise);
             return Effect(std::move(b), 0.45f);
         }},
        // --- Animals (shared) ---
        {"AnimalSuprised", [](Ctx& c) { return Call(c, 0.25f, 450, 800, 0.02f, 0.1f); }},
        {"NewAnimalAppeardBoom", [](Ctx& c) {
             Buffer b;
             Thump(b, 0, 0.4f, 500, 0.8f, c.noise, 90 * c.Jitter(0.1f));
             Breath(b, 0, 0.5f, 1200, 500, 0.8f, 0.4f, 0.01f, 0.4f, c.noise);
             Mallet(b, Frames(0.08f), Note(12 + c.v), 0.2f, 0.3f);
             return Effect(std::move(b), 0.5f, 0.35f);
         }},
        {"NewAnimalAppeardSwish", [](Ctx& c) {
             MadeSound s = Whoosh(c, 0.6f, 800, 2400, 0.35f);
             // Four faint notes, 10, 12, 14 and 16, are laid over a sound that Whoosh has already
             // finished, which is why Finish runs again below.
             for (int i = 0; i < 4; ++i) Mallet(s.samples, Frames(0.1f * static_cast<float>(i)), Note(10 + i * 2), 0.08f, 0.12f);
             Finish(s.samples, 0.35f);
             return s;
         }},
        {"AnimalSplash", [](Ctx& c) { return Splash(c, 1.0f); }},
        {"AnimalSwim", [](Ctx& c) {
             Buffer b;
             Breath(b, 0, 0.2f, 1400 * c.Jitter(0.1f), 800, 1.0f, 0.8f, 0.01f, 0.15f, c.noise);
             Bubble(b, Frames(0.05f), 450 * c.Jitter(0.1f), 0.3f);
             return Effect(std::move(b), 0.3f, 0.2f);
         }},
        {"FootStepLight", [](Ctx& c) {
             Buffer b;
             // The wide jitter keeps steps in a row from sounding alike: 765, 900 and 1035 Hz for
             // the three variants.
             Thump(b, 0, 0.07f, 900 * c.Jitter(0.15f), 0.8f, c.noise);
             return Effect(std::move(b), 0.25f, 0.1f, 4000);
         }},
        {"FootStepHeavy", [](Ctx& c) {
             Buffer b;
             Thump(b, 0, 0.14f, 450 * c.Jitter(0.15f), 0.8f, c.noise, 70);
             return Effect(std::move(b), 0.35f, 0.1f, 3000);
         }},
        {"FootStepSnow", [](Ctx& c) {
             Buffer b;
             Crunch(b, 0, 0.1f, 2200 * c.Jitter(0.1f), 0.6f, c.noise, 7);
             Thump(b, 0, 0.08f, 600, 0.3f, c.noise);
             return Effect(std::move(b), 0.25f, 0.1f, 5000);
         }},
        {"AnimalSleeping", [](Ctx& c) {
             Buffer b;
             // A falling breath of 1.1 s over a low hum, then, after a pause of 0.2 s, a lighter
             // rising one.
             Breath(b, 0, 1.1f, 500 * c.Jitter(0.1f), 350, 1.5f, 0.8f, 0.5f, 0.5f, c.noise);
             Tone(b, 0, 1.1f, 110, 100, 0.2f, 0.5f, 1.0f, 0.4f);
             Breath(b, Frames(1.3f), 0.9f, 900, 1200, 1.0f, 0.5f, 0.3f, 0.5f, c.noise);
             return Effect(std::move(b), 0.3f, 0.2f, 3000);
         }},
        {"AnimalGrow", [](Ctx& c) { return Blip(c, {5, 9, 12}, 0.07f, 0.2f); }},
        {"AnimalFullGrow", [](Ctx& c) {
             Buffer b;
             // All four notes start together as a chord; the six faint ones below then run up the
             // scale, 0.05 s apart.
             for (int k : {5, 9, 12, 14}) Mallet(b, 0, Note(k) * c.Jitter(0.02f), 0.3f, 0.5f);
             for (int i = 0; i < 6; ++i) Mallet(b, Frames(0.05f * static_cast<float>(i)), Note(15 + i), 0.08f, 0.1f);
             return Effect(std::move(b), 0.45f, 0.35f);
         }},
        // --- Ambience effects ---
        {"OverviewBirds", [](Ctx& c) { return Chirp(c, 2 + c.v, 1600); }},
        {"ForestDayBirds", [](Ctx& c) {
             Buffer b;
             const int notes = 3 + c.v;
             for (int i = 0; i < notes; ++i) {
                 const float f = 1300 * c.noise.Range(0.95f, 1.3f);
                 // Notes alternate in direction: the first, third and so on rise to 1.2 times
                 // their start, the others fall to 0.85.
                 Tone(b, Frames(0.16f * static_cast<float>(i)), 0.12f, f, f * (i % 2 ? 0.85f : 1.2f), 0.5f, 0.01f, 0.08f, 0.1f, 25, 0.015f);
             }
             return Effect(std::move(b), 0.3f, 0.4f, 5000);
         }},
        {"ForestNightOwl", [](Ctx& c) {
             Buffer b;
             const float f = 380 * c.Jitter(0.05f);
             Tone(b, 0, 0.35f, f, f * 0.95f, 0.6f, 0.06f, 0.3f, 0.2f);
             // The second hoot begins at 0.5 s, after the first has ended at 0.35 s. It starts
             // slightly higher, wavers, and sinks to 0.9 of the base.
             Tone(b, Frames(0.5f), 0.6f, f * 1.02f, f * 0.9f, 0.6f, 0.08f, 0.45f, 0.2f, 4, 0.01f);
             return Effect(std::move(b), 0.3f, 0.5f, 3000);
         }},
        {"WaterPlop", [](Ctx& c) {
             Buffer b;
             Bubble(b, 0, 260 * c.Jitter(0.15f), 0.6f, 0.1f);
             // Belongs to variant 1 alone, so an entry that asks for a single variant never plays
             // it.
             if (c.v == 1) Tone(b, Frames(0.15f), 0.25f, 140, 120, 0.4f, 0.01f, 0.08f, 0.6f, 18, 0.06f);  // a frog
             Breath(b, 0, 0.15f, 1200, 700, 1.0f, 0.2f, 0.005f, 0.1f, c.noise);
             return Effect(std::move(b), 0.3f, 0.3f);
         }},
        // --- Species voices (pitched per species) ---
        {"VoiceEat", [](Ctx& c) { return Munch(c, 0.8f, 4, 1300); }},
        {"VoiceEatIntense", [](Ctx& c) {
             MadeSound s = Munch(c, 0.8f, 5, 1400);
             // Laid over the finished munching, hence the second Finish.
             Tone(s.samples, Frames(0.1f), 0.7f, 300 * c.p, 360 * c.p, 0.25f, 0.1f, 0.5f, 0.3f, 4, 0.03f);
             Finish(s.samples, 0.45f);
             return s;
         }},
        {"VoiceEatSniff", [](Ctx& c) { return Sniff(c); }},
        {"VoiceSqueak", [](Ctx& c) { return Call(c, 0.18f, 900, 1200, 0.01f, 0); }},
        {"VoiceGrumble", [](Ctx& c) { return Call(c, 0.6f, 110, 95, 0.05f, 0.4f); }},
        {"VoiceYip", [](Ctx& c) { return Call(c, 0.2f, 650, 1000, 0.02f, 0.15f); }},
        {"VoiceBleat", [](Ctx& c) { return Call(c, 0.5f, 480, 430, 0.06f, 0.15f); }},
        {"VoiceChatter", [](Ctx& c) {
             Buffer b;
             for (int i = 0; i < 5; ++i) Tone(b, Frames(0.07f * static_cast<float>(i)), 0.05f, 700 * c.p, 600 * c.p, 0.5f, 0.003f, 0.02f, 0.4f);
             return Effect(std::move(b), 0.4f, 0.2f);
         }},
        {"VoiceHowl", [](Ctx& c) {
             Buffer b;
             const float j = c.Jitter(0.05f) * c.p;
             // The rise ends at 480 and the fall below begins there, 0.05 s before the first tone
             // is over, so the two parts join as one howl. Both use the same `j`; separate factors
             // would leave a step in pitch.
             Tone(b, 0, 0.6f, 330 * j, 480 * j, 0.6f, 0.2f, 10, 0.3f, 5, 0.01f);
             Tone(b, Frames(0.55f), 0.9f, 480 * j, 380 * j, 0.6f, 0.02f, 0.5f, 0.3f, 5, 0.015f);
             return Effect(std::move(b), 0.4f, 0.5f, 4000);
         }},
        {"VoiceChirp", [](Ctx& c) { return Chirp(c, 2 + c.v % 2, 1500); }},
        {"VoiceFlaps", [](Ctx& c) { return Flaps(c, 5, 10); }},
        {"VoiceHop", [](Ctx& c) { return Whoosh(c, 0.3f, 500 * c.p, 900 * c.p, 0.3f); }},
    };
    return recipes;
}

// --- Beds ---
Buffer Wind(Noise& n, int frames, float hz, float depth, float rate) {
    // The base layer of every bed: it creates the buffer at its full length, and the other layers
    // add to it.
    Buffer b(static_cast<size_t>(frames), 0.0f);
    Filter lp(Filter::Kind::LowPass, hz, 0.7f), lp2(Filter::Kind::LowPass, hz * 1.5f, 0.7f);
    const float phase = n.Range(0, 2 * Pi);
    float gust = 1;
    for (int i = 0; i < frames; ++i) {
        if (i % 64 == 0) {  // the gusts move slowly: worked out every 64 frames
            const float t = static_cast<float>(i) / Rate;
            // Two sines at unrelated speeds keep the gusts from repeating audibly. The result
            // stays between 1 - depth and 1: with a depth of 0.6 the wind never drops below 0.4 of
            // its strength.
            gust = 1 - depth + depth * (0.5f + 0.5f * std::sin(2 * Pi * rate * t + phase)) *
                                   (0.6f + 0.4f * std::sin(2 * Pi * rate * 2.7f * t + 2 * phase));
        }
        // Two low-pass filters in a row cut the highs more steeply than one would, which leaves a
        // soft rumble without hiss.
        b[static_cast<size_t>(i)] = lp2.Run(lp.Run(n.White())) * gust;
    }
    return b;
}

// The product of a slow and a quick sine lets the flutter come and go; it stays between 0 and 1
// and is renewed every 64 frames, like the gusts.
void Leaves(Buffer& b, Noise& n, float amount) {
    Filter bp(Filter::Kind::BandPass, 2400, 0.7f);
    float flutter = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % 64 == 0) {
            const float t = static_cast<float>(i) / Rate;
            flutter = 0.5f + 0.5f * std::sin(2 * Pi * 0.23f * t) * std::sin(2 * Pi * 3.1f * t);
        }
        b[i] += amount * bp.Run(n.White()) * flutter;
    }
}

void Stream(Buffer& b, Noise& n, float amount) {
    Filter bp(Filter::Kind::BandPass, 700, 1.0f);
    // The whole-number division holds the level for 64 frames at a time. It moves between 0.6 and
    // 1 of `amount`, one cycle taking about 109 such steps.
    for (size_t i = 0; i < b.size(); ++i) b[i] += amount * bp.Run(n.White()) * (0.8f + 0.2f * std::sin(static_cast<float>(i / 64) * 0.0576f));
}

void Crickets(Buffer& b, Noise& n, float amount, float hz) {
    const int frames = static_cast<int>(b.size());
    // Groups of three short chirps, with 0.45 to 0.9 s from one group's start to the next. Each
    // group has a slightly different pitch, like another insect answering.
    for (int start = Frames(n.Range(0, 0.4f)); start < frames; start += Frames(n.Range(0.45f, 0.9f))) {
        const float f = hz * n.Range(0.97f, 1.03f);
        for (int k = 0; k < 3; ++k) Tone(b, start + k * Frames(0.045f), 0.03f, f, f, amount, 0.005f, 0.02f, 0);
    }
    // A chirp that starts near the end may lengthen the buffer; it is cut back so that the bed
    // keeps the length its caller asked for.
    b.resize(static_cast<size_t>(frames));
}

MadeSound Bed(const std::string& name) {
    // Every bed is a 12 s stereo loop with a fixed seed, brought down to BedRate afterwards, since
    // its content is low and soft. Variant and pitch play no part.
    auto make = [](uint64_t seed, const std::function<Buffer(Noise&, int, int)>& channel, float peak) {
        return MadeSound{HalveLoopRate(StereoLoop(12, seed, channel, peak), 2), 2, true, BedRate};
    };
    if (name == "BedDayOverview")
        return make(11, [](Noise& n, int f, int) { Buffer b = Wind(n, f, 500, 0.6f, 0.09f); Leaves(b, n, 0.05f); return b; }, 0.3f);
    if (name == "BedNightOverview")
        return make(12, [](Noise& n, int f, int) { Buffer b = Wind(n, f, 300, 0.5f, 0.06f); Crickets(b, n, 0.05f, 2600); return b; }, 0.25f);
    if (name == "BedDayZoomview")
        return make(13, [](Noise& n, int f, int) { Buffer b = Wind(n, f, 700, 0.4f, 0.11f); Leaves(b, n, 0.25f); Stream(b, n, 0.15f); return b; }, 0.3f);
    if (name == "BedNightZoomview")
        return make(14, [](Noise& n, int f, int) { Buffer b = Wind(n, f, 350, 0.4f, 0.07f); Crickets(b, n, 0.12f, 2800); return b; }, 0.25f);
    return {};
}

// The list decides whether MakeSound goes to Bed at all, and also the rate and the listed names. A
// new bed needs both its name here and its case in Bed.
constexpr const char* kBeds[] = {"BedDayOverview", "BedNightOverview", "BedDayZoomview", "BedNightZoomview"};

bool IsBed(const std::string& name) { return std::find(std::begin(kBeds), std::end(kBeds), name) != std::end(kBeds); }
}  // namespace

// An unknown name gives empty samples, which SoundClip turns into a null clip.
MadeSound MakeSound(const std::string& name, int variant, float pitch) {
    if (IsBed(name)) return Bed(name);
    const auto& recipes = Recipes();
    const auto it = recipes.find(name);
    if (it == recipes.end()) return {};
    // The seed depends on nothing but the arguments, so a sound is the same on every run. Variant
    // 2 at pitch 1.25 adds 2 * 7919 + 1250 = 17088 to the hash of the name.
    uint64_t seed = 1469598103934665603ull;
    for (char ch : name) seed = (seed ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    Noise noise(seed + static_cast<uint64_t>(variant) * 7919 + static_cast<uint64_t>(pitch * 1000));
    Ctx c{noise, variant, pitch};
    return it->second(c);
}

// Part of the cache folder's name. __DATE__ and __TIME__ move only when these recipes are
// compiled, so the synthesiser's own stamp is joined to them.
std::string GeneratorStamp() { return std::string(__DATE__ " " __TIME__ " ") + synth::BuildStamp(); }

// Must agree with the rate MakeSound returns: a cached file at any other rate is rejected and its
// sound made anew.
int RecipeRate(const std::string& name) { return IsBed(name) ? synth::BedRate : synth::Rate; }

bool HasRecipe(const std::string& name) { return IsBed(name) || Recipes().count(name) > 0; }

// The recipes come in alphabetical order, as the map keeps them, and the beds follow in the order
// of kBeds.
std::vector<std::string> RecipeNames() {
    std::vector<std::string> names;
    for (const auto& [n, r] : Recipes()) names.push_back(n);
    names.insert(names.end(), std::begin(kBeds), std::end(kBeds));
    return names;
}

}  // namespace florimo::content
