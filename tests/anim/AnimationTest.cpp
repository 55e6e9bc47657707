/*
 * Drives the animation player on a small skeleton and checks the poses, weights and events that
 * come out. The fixture builds a fresh figure for each test, and most clips hold every bone at one
 * constant x, so a bone's x tells directly which states contributed and with what share. A test
 * adds clips, starts them with Play, Blend or CrossFade, and then moves time: runtime.Step and
 * RunFrames run whole frames, while Advance moves the player alone. Bones, state times and
 * received events are compared only after that step, because starting a clip does not by itself
 * advance it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// A clip that holds every given bone at local position (x, 0, 0) for one second.
std::shared_ptr<AnimationClip> HoldClip(const std::string& name, const std::vector<std::string>& paths,
                                        float x, WrapMode wrap = WrapMode::Loop) {
    // Two equal keys give the clip a length of one second and a value that does not depend on
    // time. Interpolation mode and exact frame times therefore cannot disturb a test that is about
    // weights or layers.
    auto c = std::make_shared<AnimationClip>(name);
    for (auto& p : paths) {
        c->AddPositionKey(p, 0, {x, 0, 0});
        c->AddPositionKey(p, 1, {x, 0, 0});
    }
    c->SetWrapMode(wrap);
    return c;
}

class AnimationTest : public ::testing::Test {
  protected:
    // The hierarchy is Figure > Root, with Spine > Neck > Head and LegL below Root. Clip paths are
    // relative to the object that carries the player, so they begin with "Root" and never contain
    // "Figure".
    void SetUp() override {
        Log::SetEcho(false);
        figure = &scene().CreateGameObject("Figure");
        auto& root = scene().CreateGameObject("Root", &figure->transform());
        auto& spine = scene().CreateGameObject("Spine", &root.transform());
        auto& neck = scene().CreateGameObject("Neck", &spine.transform());
        scene().CreateGameObject("Head", &neck.transform());
        scene().CreateGameObject("LegL", &root.transform());
        anim = &figure->AddComponent<Animation>();
    }
    Scene& scene() { return runtime.ActiveScene(); }
    // The path must name a bone built in SetUp, since the result of Find is dereferenced directly.
    Transform& Bone(const char* path) { return *figure->transform().Find(path); }
    // Reads the local position, so offsets of the parents do not add up: with every bone held at x
    // = 1, Head reads 1 and not 4.
    float X(const char* path) { return Bone(path).LocalPosition().x; }

    // Holds the scene in which figure and anim live; those two are plain pointers into it and own
    // nothing.
    Runtime runtime;
    GameObject* figure = nullptr;
    Animation* anim = nullptr;
    // Must list the same bones as SetUp. A path without a bone causes a warning, which would upset
    // tests that count warnings.
    const std::vector<std::string> all{"Root", "Root/Spine", "Root/Spine/Neck", "Root/Spine/Neck/Head",
                                       "Root/LegL"};
};

}  // namespace

TEST_F(AnimationTest, PlayAppliesThePoseBeforeLateUpdate) {
    auto walk = std::make_shared<AnimationClip>("Walk");
    walk->SetWrapMode(WrapMode::Loop);
    // With linear keys from 0 to 1 over one second, x equals the time within the pass, so each
    // expected x below can be read as a clip time.
    walk->SetInterpolation("Root/LegL", KeyInterpolation::Linear);
    walk->AddPositionKey("Root/LegL", 0, {0, 0, 0});
    walk->AddPositionKey("Root/LegL", 1, {1, 0, 0});
    anim->AddClip(walk);
    anim->clip = "Walk";  // plays automatically when started
    runtime.Step(0.25f);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    EXPECT_NEAR(X("Root/LegL"), 0.25f, 1e-5f);
    runtime.Step(1.0f / 3);  // wraps: 0.25 + 0.333 = 0.583
    EXPECT_NEAR(X("Root/LegL"), 0.5833f, 1e-3f);
    runtime.Step(0.5f);  // capped frame (1/3 s): 0.9167
    EXPECT_NEAR(X("Root/LegL"), 0.9167f, 1e-3f);
    runtime.Step(0.25f);  // 1.1667 wraps to 0.1667
    EXPECT_NEAR(X("Root/LegL"), 0.1667f, 1e-3f);
    // NormalizedTime keeps counting across passes: it is about 1.1667 here, while the pose is
    // sampled at the wrapped 0.1667.
    EXPECT_GT((*anim)["Walk"]->NormalizedTime(), 1.0f);
}

TEST_F(AnimationTest, CrossFadeKeepsTheSumOfWeightsAndEndsOnTheTarget) {
    anim->AddClip(HoldClip("Idle", all, 0));
    anim->AddClip(HoldClip("Walk", all, 1));
    anim->AddClip(HoldClip("Run", all, 2));
    anim->Play("Idle");
    // A fade length of 0 sets the weight at once. Together with Idle lowered to 0.6 on the next
    // line, the weights add up to 1 before the cross-fade begins, which the loop below relies on
    // from its first frame.
    anim->Blend("Walk", 0.4f, 0);  // a blend of two states going in
    (*anim)["Idle"]->SetWeight(0.6f);
    anim->CrossFade("Run", 0.5f);
    // 40 frames of 1/60 s are about 0.67 s, longer than the 0.5 s fade, so the loop covers the
    // fade and also the frames after it has ended.
    for (int frame = 0; frame < 40; ++frame) {
        runtime.Step(1.0f / 60);
        float sum = 0;
        // A state that is not enabled counts as 0, so a weight left on a stopped state cannot
        // enter the sum.
        for (AnimationState* s : anim->States()) sum += s->Enabled() ? s->Weight() : 0.0f;
        EXPECT_NEAR(sum, 1.0f, 1e-4f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ((*anim)["Run"]->Weight(), 1);
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    EXPECT_NEAR(X("Root/Spine"), 2.0f, 1e-5f);
}

TEST_F(AnimationTest, PoseDuringACrossFadeIsTheWeightedMix) {
    anim->AddClip(HoldClip("A", all, 0));
    anim->AddClip(HoldClip("B", all, 4));
    anim->Play("A");
    runtime.Step(0.01f);
    anim->CrossFade("B", 1.0f);
    runtime.Step(0.25f);
    EXPECT_NEAR((*anim)["B"]->Weight(), 0.25f, 1e-5f);
    // A quarter of the fade has passed, so A has 0.75 and B 0.25: 0.75 * 0 + 0.25 * 4 = 1.
    EXPECT_NEAR(X("Root"), 1.0f, 1e-4f);
}

TEST_F(AnimationTest, BlendMovesOneWeightAndLeavesTheOthers) {
    anim->AddClip(HoldClip("Idle", all, 0));
    anim->AddClip(HoldClip("Walk", all, 1));
    anim->Play("Idle");
    anim->Blend("Walk", 0.5f, 0.5f);
    // One second is twice the length of the blend, so this also checks that the weight stops at
    // its target of 0.5 instead of moving on.
    runtime.RunFrames(60, 1.0f / 60);
    EXPECT_FLOAT_EQ((*anim)["Walk"]->Weight(), 0.5f);
    EXPECT_FLOAT_EQ((*anim)["Idle"]->Weight(), 1.0f);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    // Within the layer the weights are normalised: 1 : 0.5.
    EXPECT_NEAR(X("Root"), 1.0f / 3, 1e-4f);
}

// The higher layer takes its weight from the whole, and the layer below shares what is left: 0.3 *
// 10 + 0.7 * 0 = 3. If both states shared one layer, the weights 1 and 0.3 would be normalised and
// give about 2.31 instead.
TEST_F(AnimationTest, HigherLayersTakeTheirWeightFirst) {
    anim->AddClip(HoldClip("Base", all, 0));
    anim->AddClip(HoldClip("Over", all, 10));
    anim->Play("Base");
    AnimationState* over = (*anim)["Over"];
    over->SetLayer(1);
    anim->Blend("Over", 0.3f, 0);
    runtime.Step(0.01f);
    EXPECT_NEAR(X("Root"), 3.0f, 1e-4f);
    // Alone, a partial weight still gives a full pose.
    anim->Stop("Base");
    runtime.Step(0.01f);
    EXPECT_NEAR(X("Root"), 10.0f, 1e-4f);
}

TEST_F(AnimationTest, MixingTransformLimitsAStateToASubtree) {
    anim->AddClip(HoldClip("Swim", all, 1));
    anim->AddClip(HoldClip("Nod", all, 5));
    anim->Play("Swim");
    AnimationState* nod = (*anim)["Nod"];
    nod->AddMixingTransform(Bone("Root/Spine/Neck"));  // recursive: Neck and Head
    // The layer is set before Play so that Nod starts above Swim. Swim goes on playing underneath
    // and supplies the bones Nod does not cover: x = 5 marks a bone driven by Nod, x = 1 one
    // driven by Swim.
    nod->SetLayer(2);
    anim->Play("Nod");
    runtime.Step(0.01f);
    EXPECT_NEAR(X("Root/Spine/Neck"), 5, 1e-5f);
    EXPECT_NEAR(X("Root/Spine/Neck/Head"), 5, 1e-5f);
    EXPECT_NEAR(X("Root"), 1, 1e-5f);
    EXPECT_NEAR(X("Root/Spine"), 1, 1e-5f);
    EXPECT_NEAR(X("Root/LegL"), 1, 1e-5f);

    // Not recursive: the head goes back to the base clip.
    nod->AddMixingTransform(Bone("Root/Spine/Neck"), false);
    // Adding the same bone a second time replaces its recursive entry; otherwise Head would still
    // be covered and stay at 5.
    runtime.Step(0.01f);
    EXPECT_NEAR(X("Root/Spine/Neck"), 5, 1e-5f);
    EXPECT_NEAR(X("Root/Spine/Neck/Head"), 1, 1e-5f);

    // Removed: the state animates the whole skeleton again and, on the higher layer, wins everywhere.
    nod->RemoveMixingTransform(Bone("Root/Spine/Neck"));
    // One removal is enough although the bone was added twice. An empty mixing list means the
    // whole skeleton, not no bones at all.
    runtime.Step(0.01f);
    EXPECT_NEAR(X("Root/LegL"), 5, 1e-5f);
}

TEST_F(AnimationTest, BonesNoClipKeysAreLeftAlone) {
    // A recognisable value that no clip writes. If the player reset bones without keys to a
    // default, this position would be lost on the first frame.
    Bone("Root/LegL").SetLocalPosition({7, 7, 7});
    anim->AddClip(HoldClip("Spine", {"Root/Spine"}, 3));
    anim->Play("Spine");
    runtime.Step(0.01f);
    EXPECT_EQ(Bone("Root/LegL").LocalPosition(), Vector3(7, 7, 7));
    EXPECT_NEAR(X("Root/Spine"), 3, 1e-5f);
}

TEST_F(AnimationTest, OnceClipStopsAtItsEndAndRestartsFromZero) {
    anim->AddClip(HoldClip("Jump", all, 1, WrapMode::Once));
    anim->Play("Jump");
    runtime.RunFrames(30, 1.0f / 60);
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    EXPECT_NEAR((*anim)["Jump"]->Time(), 0.5f, 1e-4f);
    // 30 + 31 frames are one more than the clip's 60, so that rounding in the summed frame times
    // cannot leave the state just short of its end.
    runtime.RunFrames(31, 1.0f / 60);
    EXPECT_FALSE(anim->IsPlaying("Jump"));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ((*anim)["Jump"]->Time(), 0);
    anim->CrossFade("Jump", 0.1f);
    // The state counts as playing as soon as CrossFade returns, before any frame has run, and it
    // starts again at time 0.
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    EXPECT_EQ((*anim)["Jump"]->Time(), 0);
}

TEST_F(AnimationTest, SpeedScalesTimeAndClampForeverHolds) {
    auto c = HoldClip("Hold", all, 1, WrapMode::ClampForever);
    anim->AddClip(c);
    AnimationState* s = (*anim)["Hold"];
    s->SetSpeed(2);
    anim->Play("Hold");
    // 90 frames are 1.5 s, at speed 2 this makes 3 s of clip time. The time runs on past the
    // clip's length of 1 s; only the pose is held, and the state never ends by itself.
    runtime.RunFrames(90, 1.0f / 60);
    EXPECT_NEAR(s->Time(), 3.0f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying("Hold"));
    EXPECT_EQ(s->GetWrapMode(), WrapMode::ClampForever);
}

TEST_F(AnimationTest, UnknownNamesAreReportedAndIgnored) {
    int warnings = 0;
    // The callback refers to the local counter, so it must be unsubscribed before the test
    // returns.
    const int sub = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
    EXPECT_FALSE(anim->Play("Nothing"));
    anim->CrossFade("Nothing", 0.2f);
    anim->Blend("Nothing", 1, 0.2f);
    EXPECT_EQ((*anim)["Nothing"], nullptr);
    EXPECT_EQ(warnings, 1);  // once per name
    anim->AddClip(HoldClip("Ghost", {"Root/NoSuchBone"}, 1));
    anim->Play("Ghost");
    runtime.Step(0.01f);
    // The second warning comes from the clip path that matches no bone; playing such a clip is
    // reported but does not fail.
    EXPECT_EQ(warnings, 2);
    Log::Unsubscribe(sub);
}

// --- Events ---

namespace {

// Sits on the same object as the player and keeps the names of received events in order, so that
// the size of the list is the number of events fired.
class Listener : public Component, public IAnimationEventReceiver {
  public:
    std::vector<std::string> heard;
    void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.functionName); }
};

}  // namespace

TEST_F(AnimationTest, EventsFireOncePerPass) {
    struct Case {
        const char* what;
        WrapMode wrap;
        float eventTime;
        float step;
        int frames;
        int expected;
    };
    // Loop steps of 0.25 s are exact in binary, so 8 of them end precisely on 2 s. An event at 0
    // then fires at 0 and 1 but not yet at 2, while an event at 1 belongs to the pass it closes
    // and fires at 1 and 2. Ping-pong runs 80 * 0.05 = 4 s, two ways there and back: an event at
    // 0.25 is met at 0.25, 1.75, 2.25 and 3.75, the turning point only at 1 and 3.
    const Case cases[] = {
        {"once, small steps", WrapMode::Once, 0.5f, 1.0f / 60, 120, 1},
        {"once, stopped short of the event", WrapMode::Once, 0.5f, 0.3f, 1, 0},
        {"once, event at the very end", WrapMode::Once, 1.0f, 1.0f / 60, 120, 1},
        {"once, event at the start", WrapMode::Once, 0.0f, 1.0f / 60, 120, 1},
        {"loop, three passes in small steps", WrapMode::Loop, 0.5f, 1.0f / 60, 180, 3},
        {"loop, event just before the boundary", WrapMode::Loop, 0.99f, 0.25f, 8, 2},
        {"loop, event at the start of each pass", WrapMode::Loop, 0.0f, 0.25f, 8, 2},
        {"loop, event at the end of each pass", WrapMode::Loop, 1.0f, 0.25f, 8, 2},
        {"ping-pong, both directions", WrapMode::PingPong, 0.25f, 0.05f, 80, 4},
        {"ping-pong, turning point once per turn", WrapMode::PingPong, 1.0f, 0.05f, 80, 2},
        {"clamp forever, holds without repeating", WrapMode::ClampForever, 0.5f, 0.25f, 20, 1},
    };
    auto& listener = figure->AddComponent<Listener>();
    for (const Case& c : cases) {
        auto clip = HoldClip("C", all, 0, c.wrap);
        clip->AddEvent(c.eventTime, "Step");
        // Each case uses the name C again, and the counts hold only if the new clip replaces the
        // one from the case before.
        anim->AddClip(clip);
        anim->Play("C");
        // Cleared after Play, so an event at time 0 has to be delivered by the first Advance and
        // not by Play itself.
        listener.heard.clear();
        for (int f = 0; f < c.frames; ++f) anim->Advance(c.step);
        EXPECT_EQ(static_cast<int>(listener.heard.size()), c.expected) << c.what;
        anim->Stop();
    }
}

TEST_F(AnimationTest, EventsWithAFrameLongerThanTheClip) {
    struct Case {
        WrapMode wrap;
        float eventTime;
        float step;
        int expected;
    };
    const Case cases[] = {
        {WrapMode::Once, 0.5f, 2.5f, 1},       // the whole clip in one frame: once, then it stops
        {WrapMode::Loop, 0.5f, 2.5f, 2},       // [0, 2.5): 0.5 and 1.5
        {WrapMode::Loop, 0.0f, 2.5f, 3},       // 0, 1 and 2
        {WrapMode::PingPong, 0.25f, 4.0f, 4},  // 0.25, 1.75, 2.25, 3.75
    };
    auto& listener = figure->AddComponent<Listener>();
    for (const Case& c : cases) {
        auto clip = HoldClip("C", all, 0, c.wrap);
        clip->AddEvent(c.eventTime, "Step");
        anim->AddClip(clip);
        anim->Play("C");
        listener.heard.clear();
        // Advance gets the long step directly. Through runtime.Step the frame would be capped at
        // 1/3 s and never span several passes.
        anim->Advance(c.step);
        EXPECT_EQ(static_cast<int>(listener.heard.size()), c.expected) << static_cast<int>(c.wrap);
        anim->Stop();
    }
}

TEST_F(AnimationTest, EventsReachNamedHandlersWithTheirState) {
    auto clip = HoldClip("Walk", all, 0);
    clip->AddEvent(0.1f, "LightFootStep", 0.5f);
    clip->AddEvent(0.6f, "HeavyFootStep");
    anim->AddClip(clip);
    std::vector<std::pair<std::string, float>> got;
    const AnimationState* from = nullptr;
    anim->AddEventHandler("LightFootStep", [&](const AnimationEvent& e) {
        got.emplace_back(e.functionName, e.floatParameter);
        from = e.animationState;
    });
    anim->AddEventHandler("HeavyFootStep",
                          [&](const AnimationEvent& e) { got.emplace_back(e.functionName, 0); });
    anim->Play("Walk");
    // About one second, a single pass, so each of the two events is due once.
    runtime.RunFrames(60, 1.0f / 60);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::string, float>{"LightFootStep", 0.5f}));
    EXPECT_EQ(got[1].first, "HeavyFootStep");
    EXPECT_EQ(from, (*anim)["Walk"]);
}

TEST_F(AnimationTest, StatesWithoutWeightFireNoEvents) {
    auto clip = HoldClip("Run", all, 0);
    clip->AddEvent(0.5f, "Step");
    anim->AddClip(clip);
    auto& listener = figure->AddComponent<Listener>();
    // The state is enabled and its time runs through two passes, so with any weight the event at
    // 0.5 would be heard twice.
    anim->Blend("Run", 0, 0);  // playing, weight 0
    runtime.RunFrames(120, 1.0f / 60);
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_TRUE(listener.heard.empty());
}

// --- The frame: animation between Update and LateUpdate ---

namespace {

// Bends the head in LateUpdate and records what it saw.
class HeadBender : public Component {
  public:
    // Must be set before the first frame, because LateUpdate uses it without a check.
    Transform* head = nullptr;
    float seenInLateUpdate = -1;
    void LateUpdate() override {
        seenInLateUpdate = head->LocalPosition().x;
        // Adds to whatever the bone holds. The offset stays at 1 only because the clip writes the
        // position anew each frame; without that it would grow to 2 and 3.
        head->SetLocalPosition(head->LocalPosition() + Vector3(0, 1, 0));
    }
};

}  // namespace

TEST_F(AnimationTest, BoneChangesInLateUpdateSurviveToDrawing) {
    auto walk = std::make_shared<AnimationClip>("Walk");
    walk->SetWrapMode(WrapMode::Loop);
    walk->SetInterpolation("Root/Spine/Neck/Head", KeyInterpolation::Linear);
    walk->AddPositionKey("Root/Spine/Neck/Head", 0, {0, 0, 0});
    walk->AddPositionKey("Root/Spine/Neck/Head", 1, {1, 0, 0});
    anim->AddClip(walk);
    anim->Play("Walk");
    auto& bender = figure->AddComponent<HeadBender>();
    bender.head = &Bone("Root/Spine/Neck/Head");
    Vector3 atDrawing(-1);
    // The hook refers to local variables, so it is removed before they go out of scope.
    const int hook = runtime.AddHook(FramePhase::Render, [&] { atDrawing = bender.head->LocalPosition(); });
    for (int frame = 1; frame <= 3; ++frame) {
        runtime.Step(0.1f);
        // LateUpdate saw this frame's pose, and drawing sees the bent bone.
        EXPECT_NEAR(bender.seenInLateUpdate, 0.1f * frame, 1e-4f);
        EXPECT_NEAR(atDrawing.x, 0.1f * frame, 1e-4f);
        EXPECT_NEAR(atDrawing.y, 1.0f, 1e-5f);  // the clip's own y is 0 each frame, plus the bend
    }
    runtime.RemoveHook(hook);
}

TEST_F(AnimationTest, DisabledPlayerDoesNotAdvance) {
    anim->AddClip(HoldClip("Walk", all, 1));
    anim->Play("Walk");
    runtime.Step(0.1f);
    anim->SetEnabled(false);
    runtime.Step(0.1f);
    // The 0.1 s spent disabled is not counted and not caught up later: after enabling, the time
    // goes on from 0.1 to 0.2.
    EXPECT_NEAR((*anim)["Walk"]->Time(), 0.1f, 1e-5f);
    anim->SetEnabled(true);
    runtime.Step(0.1f);
    EXPECT_NEAR((*anim)["Walk"]->Time(), 0.2f, 1e-5f);
}

TEST_F(AnimationTest, SkinnedMeshFollowsTheAnimatedBones) {
    // One triangle weighted to the leg, bound where the leg stands now.
    Transform& leg = Bone("Root/LegL");
    leg.SetLocalPosition({0, 1, 0});
    auto mesh = std::make_shared<Mesh>("leg");
    const std::vector<Vector3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(v);
    std::vector<BoneWeight> w(3);
    for (auto& bw : w) bw.weight0 = 1;
    mesh->SetBoneWeights(w);
    // The bind matrix is taken after the leg was moved to (0, 1, 0), so in that position the mesh
    // is undeformed. The clip moves the leg to (2, 1, 0), and each vertex shifts by the difference
    // of 2 in x: 0 becomes 2 and 1 becomes 3.
    const std::vector<Matrix4x4> bind{glm::inverse(leg.LocalToWorldMatrix())};
    mesh->SetBindposes(bind);
    mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0, true);
    auto& skin = figure->AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    skin.bones.emplace_back(&leg);

    auto kick = std::make_shared<AnimationClip>("Kick");
    kick->AddPositionKey("Root/LegL", 0, {2, 1, 0});
    kick->AddPositionKey("Root/LegL", 1, {2, 1, 0});
    kick->SetWrapMode(WrapMode::Loop);
    anim->AddClip(kick);
    anim->Play("Kick");
    runtime.Step(0.1f);
    Mesh baked;
    skin.BakeMesh(baked);
    ASSERT_EQ(baked.VertexCount(), 3);
    EXPECT_NEAR(baked.Vertices()[0].x, 2, 1e-5f);
    EXPECT_NEAR(baked.Vertices()[2].x, 3, 1e-5f);
}
