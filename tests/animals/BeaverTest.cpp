// Beavers in the water: the float-dive-surface cycle and its times, the splash before the dive, bubbles
// under water, the body pitch, the dive staying between the ground and the surface, shallow water.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/effects/EffectsContent.h"
#include "engine/core/Transform.h"
#include "src/animals/BeaverBehaviour.h"
#include "src/animals/WolfBehaviour.h"
#include "src/foundation/Vectors.h"
#include "src/animals/effects/SwimEffects.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Created before the beaver, so its late step runs just before the beaver's: keeps the beaver's
// effects on as if the zoom camera looked at it.
class KeepFxOn final : public engine::Component {
public:
    // May stay empty: LateUpdate then leaves AnimateFx alone, which is how the out-of-view run of
    // the bubble test works.
    engine::Ref<AnimalGameObject> animal;
    void LateUpdate() override {
        if (AnimalGameObject* a = animal.Get()) a->AnimateFx = true;
    }
};

// The world starts flat and dry, with the effects built into its scene. Build throws the old
// runtime and scene away, so a test that calls it again must also call BuildEffects again, flood
// again and spawn a new beaver. The ground height measured in SetUp stays good for those rebuilds,
// because they make the same flat map.
class BeaverTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
        content::BuildEffects(runtime->ActiveScene());
        ground = NatureLib::GetDepth(50, 50);
        // Set after AnimalWorld::SetUp, which resets AnimalEffects. The sound plays inside Frame,
        // before Tick moves the clock, so its time is one step less than the clock a test reads
        // after that same Tick.
        AnimalEffects::PlayGlobal = [this](std::string_view name, const Vector3& at) {
            if (name == "AnimalSplash") splashSounds.push_back({clock, at});
        };
    }
    // The whole flat map under water this deep (before any animal starts).
    void Flood(float waterDepth) { world->WaterLevel = ground + waterDepth; }

    // The spawn must succeed at the given point, since the result is handed back as a reference.
    // The water level has to be set before this call: the start frame already runs here, and an
    // entry splash may sound in it. That frame goes through Frame, not Tick, so the clock does not
    // count it.
    BeaverBehaviour& Beaver(const Vector2& at) {
        AnimalGameObject* a = SpawnStarted(AnimalCategory::Beaver, at);
        EXPECT_TRUE(a);
        auto* b = dynamic_cast<BeaverBehaviour*>(a->animalBehaviour);
        EXPECT_TRUE(b) << "the beaver's template gives it the beaver behaviour";
        return *b;
    }
    // The clock counts just the frames run through here, so a test that needs event times must not
    // mix in plain Frame or Run calls.
    void Tick() {
        Frame();
        clock += Step;
    }

    // One splash sound: when it was heard on the test's clock and where.
    struct Event {
        float time;
        Vector3 at;
    };
    float ground = 0;
    float clock = 0;
    std::vector<Event> splashSounds;
};

// 2^-10t eased out over the move, as the vertical moves use it.
float EasedOut(float t) { return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t); }

// One loop watches the beaver frame by frame and notes the clock at each change of phase: clip,
// splash, dive, bottom, rise, surface, next clip. The checks come after the loop and compare the
// gaps between those times with the lengths the dive should have.
TEST_F(BeaverTest, ItFloatsSplashesDivesStaysAtTheBottomAndSurfacesOnTime) {
    Flood(4);
    BeaverBehaviour& b = Beaver({50, 50});
    splashSounds.clear();  // the splash of its entry into the water
    ASSERT_NEAR(b.preDiveDuration, 0.6f, 1e-4f) << "half the 1.2 s dive clip";
    const WaterDiveSplash* splash = WaterDiveSplash::Instance();
    ASSERT_TRUE(splash);
    // About 0.042 s. A change is noticed at the end of a whole frame, so a gap between two of them
    // can be off by a frame or so at both ends.
    const float tolerance = 2.5f * Step;

    // -1 stands for not seen yet; the clock is above 0 after the first Tick, so the two cannot be
    // confused.
    float clipStart = -1, splashAt = -1, dived = -1, bottom = -1, rose = -1, surfaced = -1, nextClip = -1;
    float bottomTime = 0, surfaceTime = 0, swimFrom = 0, swimTo = 0;
    float deepestPitch = 0, highestPitch = 0, quarterHeight = 0, threeQuarterHeight = 0;
    // The splash object is shared and keeps its last place, so a new splash is recognised by a
    // change from this place.
    Vector3 splashPlace(0), beaverAtSplash(0), lastSplash = splash->Position();
    // By the limits checked below, one clip follows another within 0.6 + 2 + 5 + 3.2 + 6.4 = 17.2
    // s, so 40 s also leave room for the float before the first dive.
    for (int i = 0; i < 60 * 40 && nextClip < 0; ++i) {
        // The diving state is taken before and after the frame; a difference between the two marks
        // the frame in which a dive began or ended.
        const bool wasDiving = b.timeBellowWater > 0;
        Tick();
        const bool diving = b.timeBellowWater > 0;
        ASSERT_LE(std::fabs(b.swimAngle), 45.0f + 1e-3f);
        if (clipStart < 0 && b.activeAnimationName == b.DiveAnimation->name) clipStart = clock;
        if (splashAt < 0 && splash->Position() != lastSplash) {
            splashAt = clock;
            splashPlace = splash->Position();
            beaverAtSplash = b.movement->position;
        }
        lastSplash = splash->Position();
        // The bottom spell and the starting height are read on the dive's first frame, before the
        // spell has been used up.
        if (!wasDiving && diving) {
            dived = clock;
            bottomTime = b.timeBellowWater;
            swimFrom = b.swimFrom;
        }
        if (diving) {
            // Overwritten while the dive lasts, so the height checks use the last target it had.
            swimTo = b.swimTo;
            const float into = clock - dived;
            // The way down takes 2 s, so 0.5 s and 1.5 s are a quarter and three quarters of it.
            // The small margin absorbs rounding in the summed clock, and 0 means the height is not
            // taken yet.
            if (quarterHeight == 0 && into >= 0.5f - 1e-4f) quarterHeight = b.movement->swimingAltitude;
            if (threeQuarterHeight == 0 && into >= 1.5f - 1e-4f) threeQuarterHeight = b.movement->swimingAltitude;
            if (bottom < 0 && b.VerticalProgress() >= 1) bottom = clock;
            // Positive pitch is nose down; the 2 s limit keeps the level swim at the bottom out of
            // it.
            if (into < 2) deepestPitch = std::max(deepestPitch, b.swimAngle);
        }
        // The dive time has run out and the beaver turns upward; the length of the coming surface
        // spell is read on this same frame.
        if (wasDiving && !diving) {
            rose = clock;
            surfaceTime = b.timeOverWater;
        }
        if (rose > 0) {
            // Nose up is negative, so the steepest climb is the minimum. 3.2 s is the whole way
            // up, 0.8 s for each of the 4 units.
            if (clock - rose < 3.2f) highestPitch = std::min(highestPitch, b.swimAngle);
            if (surfaced < 0 && b.VerticalProgress() >= 1) surfaced = clock;
            // The second of waiting keeps a clip left over from the dive just ended from being
            // taken for the next one.
            if (b.activeAnimationName == b.DiveAnimation->name && clock - rose > 1) nextClip = clock;
        }
    }
    // Stop here if a phase was missed: a time still at -1 would make the gaps below meaningless.
    ASSERT_GT(clipStart, 0);
    ASSERT_GT(nextClip, 0) << "a whole cycle";
    EXPECT_NEAR(splashAt - clipStart, 0.5f, tolerance) << "the splash half a second into the dive clip";
    EXPECT_NEAR(splashPlace.y, world->WaterLevel, 1e-4f) << "on the water surface";
    EXPECT_LT(Vec3::Distance(splashPlace, beaverAtSplash), 0.1f) << "above the beaver";
    EXPECT_NEAR(dived - clipStart, 0.6f, tolerance) << "the dive follows the clip's first half";
    ASSERT_EQ(splashSounds.size(), 1u) << "one splash sound per dive";
    // The sound belongs to the start of the dive, a tenth of a second after the visible splash:
    // 0.6 s into the clip against 0.5 s.
    EXPECT_NEAR(splashSounds[0].time, dived, tolerance);
    // Down over 0.5 s per unit of the 4 deep water, eased out; then the bottom spell.
    EXPECT_NEAR(bottom - dived, 2.0f, tolerance);
    const float toTarget = swimTo - swimFrom;
    // The ease covers most of the way early: 1 - 2^-2.5 = 0.82 of it after a quarter of the time
    // and 1 - 2^-7.5 = 0.994 after three quarters. A steady descent would fail the first check.
    EXPECT_NEAR(quarterHeight, swimFrom + EasedOut(0.25f) * toTarget, 0.05f);
    EXPECT_NEAR(threeQuarterHeight, swimFrom + EasedOut(0.75f) * toTarget, 0.05f);
    // The bottom spell starts counting on arrival, not when the dive begins, so the 2 s way down
    // comes on top of it.
    EXPECT_NEAR(rose - bottom, bottomTime, tolerance);
    EXPECT_GE(bottomTime, 2.5f);
    EXPECT_LE(bottomTime, 5.0f);
    // Up over 0.8 s per unit of depth, then the surface spell until the next clip.
    EXPECT_NEAR(surfaced - rose, 3.2f, tolerance);
    EXPECT_GE(surfaceTime, 3.0f);
    EXPECT_LE(surfaceTime, 7.0f);
    // The clip begins early enough for its first half to end with the surface spell: a spell of 5
    // s has the next clip 4.4 s after surfacing.
    EXPECT_NEAR(nextClip - surfaced, surfaceTime - b.preDiveDuration, tolerance);
    EXPECT_GT(deepestPitch, 20.0f) << "nose down on the way down";
    EXPECT_LT(highestPitch, -10.0f) << "nose up on the way up";
}

// Runs the beaver for 90 s in each kind of water and checks its height on each swimming frame,
// then that it did dive and went deep, since a beaver that just floated would pass the height
// checks too.
TEST_F(BeaverTest, DivingStaysBetweenTheGroundAndTheSurface) {
    struct Case {
        const char* name;
        bool bowl;         // a lake dug into dry ground, else the flat map flooded
        float waterDepth;  // over the flat ground
    };
    for (const Case& c : {Case{"flat ground under 4 units of water", false, 4},
                          Case{"a dug lake with sloping banks", true, 0}}) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the lake dug in one does not carry over to another.
        Build();
        content::BuildEffects(runtime->ActiveScene());
        splashSounds.clear();
        if (c.bowl) {
            // The water lies at -2 after Build, so digging goes on until the middle is below -6.5.
            // The count of 20 ends the loop even if the ground stops giving way.
            for (int i = 0; i < 20 && NatureLib::GetDepth(50, 50) > world->WaterLevel - 4.5f; ++i)
                NatureLib::ToolRaise(50, 50, 12, -1.6f, 0.15f, 0.5f);
            Frame();
        } else {
            Flood(c.waterDepth);
        }
        BeaverBehaviour& b = Beaver({50, 50});
        // Drops the splash of entering the water, which would otherwise count as a dive below.
        splashSounds.clear();
        const Movement& m = *b.movement;
        float deepestShare = 0;
        for (float t = 0; t < 90; t += Step) {
            Tick();
            // On a bank the beaver may be walking, and the swimming limits do not apply there.
            if (!b.Swiming()) continue;
            const Vector3 p = m.position;
            const float floor = NatureLib::GetDepth(p.x, p.z);
            ASSERT_GE(p.y, floor - 1e-3f) << "under the ground at t=" << t;
            // Near the banks the floor can rise above the swimming height; the beaver then rests
            // on the floor, so the higher of the two is the limit.
            ASSERT_LE(p.y, std::max(m.SwimingAltitude, floor) + 1e-3f) << "over the surface at t=" << t;
            // The share is 0 at swimming height and 1 on the floor: floating height 3 over the
            // floor and the beaver 1 over it give 2/3. Shallow places are left out, as there is no
            // room to dive there and the divisor gets small.
            if (m.waterLevel - floor > 2.5f)
                deepestShare = std::max(deepestShare, (m.SwimingAltitude - p.y) / (m.SwimingAltitude - floor));
        }
        EXPECT_GE(splashSounds.size(), 2u) << "it dived again and again";
        EXPECT_GT(deepestShare, 0.6f) << "it went well down toward the bottom";
    }
}

// Two depths on either side of the limit: the flood of 2.7 leaves 2.2 for the movement, enough to
// dive, while 2.3 does not.
TEST_F(BeaverTest, WaterTwoUnitsDeepOrLessIsTooShallowToDive) {
    // The movement's water level lies half a unit under the surface: 2.3 over the ground is 1.8 deep.
    for (const auto& [waterDepth, dives] : {std::pair{2.3f, false}, std::pair{2.7f, true}}) {
        SCOPED_TRACE(waterDepth);
        Build();
        content::BuildEffects(runtime->ActiveScene());
        splashSounds.clear();
        Flood(waterDepth);
        BeaverBehaviour& b = Beaver({50, 50});
        splashSounds.clear();
        // Both flags stick once set, so a single dive or a single frame of the clip in the 30 s is
        // enough to show.
        bool dived = false, clip = false;
        float lowest = 1e9f;
        for (float t = 0; t < 30; t += Step) {
            Tick();
            dived |= b.timeBellowWater > 0;
            clip |= b.activeAnimationName == b.DiveAnimation->name;
            if (b.Swiming()) lowest = std::min(lowest, b.movement->swimingAltitude);
        }
        EXPECT_EQ(dived, dives);
        // Checked apart from the dive itself: in shallow water the beaver must not even start the
        // clip and then stay up.
        EXPECT_EQ(clip, dives);
        EXPECT_EQ(!splashSounds.empty(), dives);
        if (!dives) {
            // The lowest height of the whole run equals the floating height, so it did not dip
            // even for a frame.
            EXPECT_NEAR(lowest, b.movement->SwimingAltitude, 1e-4f) << "it floats at the surface";
        }
    }
}

// First the bare angle for a given direction, then one hand-made frame that shows how that angle
// is scaled by depth, smoothed and passed on to the movement.
TEST_F(BeaverTest, PitchFollowsTheMotionWithinFortyFiveDegrees) {
    const float s30 = std::sin(30 * engine::Mathf::Deg2Rad), c30 = std::cos(30 * engine::Mathf::Deg2Rad);
    struct Case {
        const char* name;
        Vector3 direction;  // in the beaver's frame
        float pitch;
    };
    // Down is positive and angles run from 0 to 360, so 30 up reads 330. Straight down would be 90
    // and is cut to 45; straight up is cut to -45, read as 315.
    for (const Case& c : {Case{"level ahead", {0, 0, 1}, 0}, Case{"down ahead at 30", {0, -s30, c30}, 30},
                          Case{"up ahead at 30", {0, s30, c30}, 330}, Case{"straight down", {0, -1, 0}, 45},
                          Case{"straight up", {0, 1, 0}, 315}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BeaverBehaviour::MotionPitch(c.direction), c.pitch, 1e-3f);
    }

    // One frame: half of the full-pitch depth down, moving down ahead at 30 degrees: the target pitch is 15,
    // and the smoothed pitch takes 5 x frame time of it.
    Flood(4);
    BeaverBehaviour& b = Beaver({50, 50});
    Movement& m = *b.movement;
    const float height = m.waterLevel - 0.4f;
    // Start and target of the vertical move are the same, so the update holds this height and the
    // depth factor stays at a half.
    b.swimFrom = b.swimTo = m.swimingAltitude = height;
    // Far from running out, so that this one update does not go over into a dive.
    b.timeOverWater = 100;
    b.swimAngle = 0;
    // Any heading other than 0 will do: the movement vector is in world space, and the pitch comes
    // out right only if it is turned back into the beaver's frame.
    b.trans->SetRotation(engine::Quat::Euler(0, 37, 0));
    m.movementVector = b.trans->Rotation() * Vector3(0, -s30, c30);
    // SwimUpdate is called directly, outside a frame, so the frame time it reads is set by hand.
    engine::Time::deltaTime = Step;
    b.SwimUpdate();
    // 15 x 5 / 60 = 1.25 degrees after one frame.
    EXPECT_NEAR(b.swimAngle, 15 * 5 * Step, 1e-3f);
    EXPECT_FLOAT_EQ(m.swimingSurfaceRotation, b.swimAngle);
}

// Bubbles are counted from outside, by a rise in the particle count, and compared with the frames
// on which one could have been fired.
TEST_F(BeaverTest, BubblesRiseOnOneFrameInTwentyAtMostAndOnlyUnderWaterInView) {
    for (const bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        Build();
        content::BuildEffects(runtime->ActiveScene());
        Flood(4);
        auto& keep = runtime->ActiveScene().CreateGameObject("KeepFxOn").AddComponent<KeepFxOn>();
        BeaverBehaviour& b = Beaver({50, 50});
        if (inView) keep.animal = b.animalGameObject;
        // Fetched after the effects are built, since each round has a new scene with its own
        // bubbles.
        const engine::ParticleSystem* bubbles = BubblesEffect::Instance()->part.Get();
        ASSERT_TRUE(bubbles);
        int fires = 0, chances = 0, lastCount = bubbles->ParticleCount();
        bool underWaterBefore = false, underWaterBeforeThat = false;
        for (float t = 0; t < 150; t += Step) {
            const bool underWater = b.timeBellowWater > 0;
            Frame();
            const int frame = engine::Time::frameCount;
            // A bubble fired in one frame rises at the end of the next.
            if (bubbles->ParticleCount() > lastCount) {
                ++fires;
                // Fired on a frame with remainder 10, seen on the next one, hence 11.
                EXPECT_EQ(frame % 20, 11) << "t=" << t;
                // The beaver may have started to rise between firing and appearing, so being under
                // water in either of the two frames before is accepted.
                EXPECT_TRUE(underWaterBefore || underWaterBeforeThat) << "t=" << t;
            }
            if (b.timeBellowWater > 0 && frame % 20 == 10) ++chances;
            // Updated on each frame, also when bubbles fade, so the next one still shows as a
            // rise.
            lastCount = bubbles->ParticleCount();
            underWaterBeforeThat = underWaterBefore;
            underWaterBefore = underWater || b.timeBellowWater > 0;
        }
        if (inView) {
            // There are 3 chances a second under water, so more than 60 means over 20 s of diving,
            // enough for the share to mean something.
            ASSERT_GT(chances, 60);
            const float share = static_cast<float>(fires) / static_cast<float>(chances);
            EXPECT_GT(share, 0.15f);
            EXPECT_LT(share, 0.45f);
        } else {
            EXPECT_EQ(fires, 0);
        }
    }
}

// The swim clip's strokes sound and paddle at the surface only: a diving beaver glides.
TEST_F(BeaverTest, StrokesSoundAndPaddleOnlyAtTheSurface) {
    Build(true);  // the zoom view: the detailed model, whose paws paddle
    content::BuildEffects(runtime->ActiveScene());
    Flood(4);
    auto& keep = runtime->ActiveScene().CreateGameObject("KeepFxOn").AddComponent<KeepFxOn>();
    BeaverBehaviour& b = Beaver({50, 50});
    keep.animal = b.animalGameObject;
    const float surface = world->WaterLevel;
    int atSurface = 0, under = 0, paddlesUnder = 0, paddlesAtSurface = 0;
    // The beaver's height when a stroke sounds: more than a unit under the surface counts as diving.
    auto deep = [&] { return b.movement->position.y < surface - 1; };
    // Takes the place of the fixture's recorder, so splashSounds stays as it is from here on.
    AnimalEffects::PlayGlobal = [&](std::string_view name, const Vector3&) {
        if (name == "AnimalSwim") ++(deep() ? under : atSurface);
    };
    AnimalEffects::Paddling = [&](const Vector3&) { ++(deep() ? paddlesUnder : paddlesAtSurface); };
    bool dived = false;
    for (float t = 0; t < 40; t += Step) {
        Tick();
        dived = dived || deep();
    }
    // Without a dive the zero counts under water would prove nothing; likewise the counts at the
    // surface show that both hooks are really called.
    ASSERT_TRUE(dived) << "in 40 s the beaver dives at least once";
    EXPECT_GT(atSurface, 0) << "it strokes at the surface";
    EXPECT_GT(paddlesAtSurface, 0);
    EXPECT_EQ(under, 0) << "no stroke under water";
    EXPECT_EQ(paddlesUnder, 0) << "no paddling under water";
}

TEST_F(BeaverTest, TheTemplatesGiveWolvesAndBeaversTheirOwnBehaviours) {
    AnimalGameObject* wolf = SpawnStarted(AnimalCategory::Wolf, {30, 30});
    ASSERT_TRUE(wolf);
    EXPECT_TRUE(dynamic_cast<WolfBehaviour*>(wolf->animalBehaviour));
    AnimalGameObject* beaver = SpawnStarted(AnimalCategory::Beaver, {60, 30});
    ASSERT_TRUE(beaver);
    const auto* b = dynamic_cast<BeaverBehaviour*>(beaver->animalBehaviour);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->DiveAnimation);
    // The short end of the bottom spell and the long end of the surface spell, the same limits the
    // cycle test measures.
    EXPECT_FLOAT_EQ(b->TimeBellowWaterInterval.x, 2.5f);
    EXPECT_FLOAT_EQ(b->TimeOverWaterInterval.y, 7.0f);
}

}  // namespace
}  // namespace florimo::testing
