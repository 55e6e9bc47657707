/*
 * Builds the animal models in their zoom and overview forms and checks them against the species
 * data the rest of the program reads: bone paths, clip names, clip events, skins, scales and
 * resource paths. Most tests loop over the species list, take the data from LoadedSpecies and,
 * where geometry matters, build a Model in a scene of its own, so no pose leaks from one case to
 * the next. Data and model are then compared by name: a path in the data must find a transform,
 * and a clip name must find an animation state. The last test leaves the animals and compares the
 * thought bubble's mesh with the pictures painted for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/animals/AnimalModels.h"
#include "content/animals/ThoughtBubble.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"

using namespace florimo;
using content::AnimalDetail;
using content::AnimalSpecies;
using engine::Vector3;

namespace {
// The per-model loops run over this array, so a detail level that is not listed here is not tested
// by them.
constexpr AnimalDetail Details[] = {AnimalDetail::Zoom, AnimalDetail::OverView};

// Separates the one species with two paws, no ears group and its own flying and pecking clips from
// those held to the four-pawed rules.
bool IsBird(AnimalCategory c) { return c == AnimalCategory::Bird; }

// A model of a species standing at the origin of a fresh scene.
struct Model {
    // Declared first, so it is ready before the constructor body builds into its scene and is
    // destroyed after the pointers below. Those pointers are borrowed from that scene and must not
    // be used once the Model is gone.
    engine::Runtime runtime;
    engine::GameObject* root = nullptr;
    engine::Animation* animation = nullptr;
    engine::SkinnedMeshRenderer* skin = nullptr;
    Model(AnimalCategory c, AnimalDetail d) {
        engine::Log::SetEcho(false);
        root = &content::BuildAnimalModel(c, d, runtime.ActiveScene());
        // A missing component leaves a null pointer here. The first test asserts that both
        // components exist; the later ones dereference them without asking.
        animation = root->GetComponent<engine::Animation>();
        skin = root->GetComponent<engine::SkinnedMeshRenderer>();
    }
    // Looks a bone up from the model's root, so the paths in the species data must be relative to
    // that root. Null means that no such transform exists.
    engine::Transform* Bone(const std::string& path) const { return root->transform().Find(path); }
    // The pose of one clip at a time, at full weight.
    void Pose(const std::string& clip, float t) {
        // The clip has to be playing before its time is set, and Sample then writes the pose to
        // the bones without a frame being stepped. The state is dereferenced directly, so the clip
        // name must exist on this model.
        animation->Play(clip);
        animation->GetState(clip)->SetTime(t);
        animation->Sample();
    }
};
}  // namespace

TEST(AnimalModelsTest, EveryModelCarriesTheBonesTheAnimalReads) {
    for (AnimalCategory c : content::AllSpecies)
        for (AnimalDetail d : Details) {
            SCOPED_TRACE(content::SpeciesName(c) + (d == AnimalDetail::Zoom ? " zoom" : " overview"));
            const AnimalSpecies& s = content::LoadedSpecies(c);
            Model m(c, d);
            ASSERT_NE(m.skin, nullptr);
            ASSERT_NE(m.animation, nullptr);
            const auto& b = s.bones;
            for (const std::string* path : {&b.HeadBone, &b.TopHeadBone, &b.TailBone, &b.MouthBone, &b.NoseBone,
                                            &b.ThinkBubbleBone, &b.NeckBone}) {
                // An unset name is stopped here, so that it is reported as missing data and not as
                // a missing bone. Being an assertion, it also ends the test for the species still
                // to come.
                ASSERT_FALSE(path->empty());
                EXPECT_NE(m.Bone(*path), nullptr) << *path;
            }
            // Paws has four slots for each species. A bird fills slots 0 and 1 and must leave 2
            // and 3 as empty strings, which is how other code can tell that there is no paw.
            const int paws = IsBird(c) ? 2 : 4;
            for (int i = 0; i < 4; ++i) {
                if (i < paws)
                    EXPECT_NE(m.Bone(b.Paws[i]), nullptr) << "paw " << i;
                else
                    EXPECT_TRUE(b.Paws[i].empty());
            }
            // There is one limb per paw. The bone frame test relies on the pairing when it turns
            // extremities[0] and expects Paws[0] to move.
            EXPECT_EQ(static_cast<int>(b.extremities.size()), paws);
            for (const auto& e : b.extremities) EXPECT_NE(m.Bone(e), nullptr) << e;
            // Every body part the animal grows has its transforms, except the bird's ears.
            for (int g = 0; g < content::ScaleGroupCount; ++g) {
                const auto& group = b.ScaleGroups[g];
                // The bird's ears group must be present but empty; skipping the rest of the loop
                // keeps the non-empty check below from failing on it.
                if (IsBird(c) && g == static_cast<int>(content::ScaleGroup::Ears)) {
                    EXPECT_TRUE(group.empty());
                    continue;
                }
                EXPECT_FALSE(group.empty()) << "group " << g;
                for (const auto& path : group) EXPECT_NE(m.Bone(path), nullptr) << path;
            }
            // Group 0 must hold exactly one path, "Body"; a second path or another name fails.
            EXPECT_EQ(b.ScaleGroups[0], std::vector<std::string>{"Body"});
            if (!IsBird(c)) {
                EXPECT_EQ(b.SwimPawOrder.size(), 4u);
                // The entries are indexes into the four paw slots, so 0 to 3 are valid and 4 would
                // read past the end.
                for (int paw : b.SwimPawOrder) EXPECT_TRUE(paw >= 0 && paw < 4);
            }
            // Compares two truth values: the path must be empty for a species other than the deer
            // and filled for the deer. Antlers on a hare fail just as a deer without them does.
            EXPECT_EQ(b.AntlersBone.empty(), c != AnimalCategory::Deer);
            // The think-bubble anchor sits above the head.
            EXPECT_GT(m.Bone(b.ThinkBubbleBone)->Position().y, m.Bone(b.TopHeadBone)->Position().y);
        }
}

TEST(AnimalModelsTest, EveryModelPlaysTheClipsItsBehaviourAsksFor) {
    for (AnimalCategory c : content::AllSpecies) {
        const AnimalSpecies& s = content::LoadedSpecies(c);
        const auto& n = s.clips;
        SCOPED_TRACE(s.name);
        // Collects the names first, since the list depends on the species alone, and then looks
        // them up in both detail levels.
        std::vector<std::string> needed = {n.Idle, n.Walk, n.Run, n.LookAround};
        if (IsBird(c)) {
            needed.insert(needed.end(), {n.Glide, n.FlyOff, n.Landing});
            // Peck is a list of variants, not a single name. At least one must exist, and each
            // listed one is then required of the model.
            ASSERT_GE(n.Peck.size(), 1u);
            needed.insert(needed.end(), n.Peck.begin(), n.Peck.end());
        } else {
            needed.insert(needed.end(), {n.Sleep, n.GoToSleep, n.WakeUp, n.Swim, n.IdleSwim, n.EatHappy,
                                         n.EatVeryHappy, n.EatSad});
        }
        // Added on top of the four-pawed list, so the beaver must have the ordinary swimming clips
        // as well.
        if (c == AnimalCategory::Beaver) needed.insert(needed.end(), {n.Dive, n.Surface});
        for (AnimalDetail d : Details) {
            Model m(c, d);
            for (const std::string& name : needed) {
                ASSERT_FALSE(name.empty());
                EXPECT_NE(m.animation->GetState(name), nullptr) << name;
            }
            // The animation's default clip must be the idle one, so a model that has not been told
            // to play anything else has the right clip set.
            EXPECT_EQ(m.animation->clip, n.Idle);
        }
        // Loops loop; one-shots end, so the behaviour sees them stop.
        for (const std::string& name : {n.Idle, n.Walk, n.Run})
            EXPECT_EQ(s.FindClip(name)->GetWrapMode(), engine::WrapMode::Loop) << name;
        // The list mixes clips of birds and of four-pawed animals, so a name the species leaves
        // empty is skipped. A name that is filled must resolve, because the clip found is
        // dereferenced at once.
        for (const std::string& name : {n.LookAround, n.WakeUp, n.GoToSleep, n.EatHappy, n.FlyOff, n.Landing})
            if (!name.empty()) {
                EXPECT_EQ(s.FindClip(name)->GetWrapMode(), engine::WrapMode::Once) << name;
            }
    }
}

TEST(AnimalModelsTest, ClipEventsFallInsideTheirClipsAndMarkTheGaits) {
    // Which clips must fire which events (the sound and water effects hang on them).
    for (AnimalCategory c : content::AllSpecies) {
        const AnimalSpecies& s = content::LoadedSpecies(c);
        SCOPED_TRACE(s.name);
        for (const auto& clip : s.animationClips)
            for (const auto& e : clip->Events()) {
                // Both ends are allowed: in a clip of 1.2 s, events at 0 and at 1.2 pass and one
                // at 1.25 fails. Birds are checked here too, before the gait checks leave them
                // out.
                EXPECT_GE(e.time, 0) << clip->name << " " << e.functionName;
                EXPECT_LE(e.time, clip->Length()) << clip->name << " " << e.functionName;
            }
        // Counts the events of one name in one clip; each comparison adds 0 or 1. The clip must
        // exist, since the lookup result is dereferenced.
        auto count = [&](const std::string& clip, const std::string& event) {
            int k = 0;
            for (const auto& e : s.FindClip(clip)->Events()) k += e.functionName == event;
            return k;
        };
        if (IsBird(c)) continue;
        // One pass of the walk fires two light steps and no heavy ones, while the run fires two
        // heavy ones. Listeners can therefore tell the gaits apart by the event name alone.
        EXPECT_EQ(count(s.clips.Walk, "LightFootStep"), 2);
        EXPECT_EQ(count(s.clips.Walk, "HeavyFootStep"), 0);
        EXPECT_EQ(count(s.clips.Run, "HeavyFootStep"), 2);
        EXPECT_EQ(count(s.clips.Swim, "WaterFootStep"), 2);
        EXPECT_EQ(count(s.clips.Sleep, "BreathIn"), 1);
        EXPECT_EQ(count(s.clips.Sleep, "BreathOut"), 1);
        // A breath in comes before the breath out, each half a breath apart or more.
        const auto& ev = s.FindClip(s.clips.Sleep)->Events();
        // The first and last entries are taken as the earliest and latest, so the events must be
        // stored in time order.
        EXPECT_EQ(ev.front().functionName, "BreathIn");
        // The gap has to exceed 0.3 of the clip's length: in a sleep clip of 4 s, more than 1.2 s
        // must pass between the two events.
        EXPECT_GT(ev.back().time - ev.front().time, 0.3f * s.FindClip(s.clips.Sleep)->Length());
        // Chewing windows lie inside their reaction clips; the refusal comes while the sad clip runs.
        const auto& n = s.clips;
        for (auto [clip, range] : {std::pair{n.EatHappy, n.EatHappyChewRange}, std::pair{n.EatVeryHappy, n.EatVeryHappyChewRange}}) {
            // The range runs from x to y and must lie strictly inside the clip. For a clip of 2 s,
            // 0.5 to 1.5 passes, while 0 to 1.5 and 0.5 to 2 both fail.
            EXPECT_GT(range.x, 0) << clip;
            EXPECT_LT(range.x, range.y) << clip;
            EXPECT_LT(range.y, s.FindClip(clip)->Length()) << clip;
        }
        EXPECT_GT(n.EatSadReactionTime, 0);
        EXPECT_LT(n.EatSadReactionTime, s.FindClip(n.EatSad)->Length());
    }
}

TEST(AnimalModelsTest, SkinWeightsSumToOneOverBonesThatExist) {
    for (AnimalCategory c : content::AllSpecies)
        for (AnimalDetail d : Details) {
            Model m(c, d);
            const engine::Mesh& mesh = *m.skin->SharedMesh();
            SCOPED_TRACE(mesh.name);
            const int bones = static_cast<int>(m.skin->bones.size());
            // Bones and bind poses are matched by index in skinning, so a list of another length
            // would pair a bone with the wrong rest matrix or with none.
            ASSERT_EQ(static_cast<int>(mesh.Bindposes().size()), bones);
            ASSERT_LE(bones, 48) << "fits the GPU skinning limit";
            ASSERT_EQ(mesh.BoneWeights().size(), static_cast<size_t>(mesh.VertexCount()));
            // Faults are added up and checked once per mesh, so a broken mesh gives one failure
            // and not one for each vertex.
            int bad = 0;
            for (const auto& w : mesh.BoneWeights()) {
                const float sum = w.weight0 + w.weight1 + w.weight2 + w.weight3;
                // The tolerance allows for float rounding. Weights of 0.5, 0.3, 0.2 and 0 pass,
                // while a sum of 0.99 would pull the vertex towards the origin and is counted.
                bad += std::fabs(sum - 1) > 1e-4f;
                for (auto [index, weight] : {std::pair{w.boneIndex0, w.weight0}, std::pair{w.boneIndex1, w.weight1},
                                             std::pair{w.boneIndex2, w.weight2}, std::pair{w.boneIndex3, w.weight3}}) {
                    bad += weight < 0;
                    // The index matters only where the weight is above zero; an unused slot may
                    // hold any index.
                    bad += weight > 0 && (index < 0 || index >= bones);
                }
            }
            EXPECT_EQ(bad, 0);
        }
}

TEST(AnimalModelsTest, TheOverviewModelIsLighterThanTheZoomModel) {
    for (AnimalCategory c : content::AllSpecies) {
        // Both models live at once, each in its own runtime, so that their meshes can be compared
        // side by side.
        Model zoom(c, AnimalDetail::Zoom), overview(c, AnimalDetail::OverView);
        const int z = zoom.skin->SharedMesh()->VertexCount(), o = overview.skin->SharedMesh()->VertexCount();
        // Its outline shell doubles the low-detail faces; it stays well below the detailed model.
        EXPECT_LT(o * 4, z * 3) << content::SpeciesName(c);
        // The same animal, drawn a little bolder (bigger ears, tail and antlers, an outline), never smaller.
        const auto zb = zoom.skin->SharedMesh()->GetBounds(), ob = overview.skin->SharedMesh()->GetBounds();
        // Only the height is compared. For a zoom model 1.0 high, the overview model may be from
        // 1.0 up to, but not including, 1.25.
        EXPECT_GE(ob.Size().y, zb.Size().y) << content::SpeciesName(c);
        EXPECT_LT(ob.Size().y, 1.25f * zb.Size().y) << content::SpeciesName(c);
    }
}

TEST(AnimalModelsTest, FeetTouchTheGroundInTheIdlePose) {
    for (AnimalCategory c : content::AllSpecies)
        for (AnimalDetail d : Details) {
            const AnimalSpecies& s = content::LoadedSpecies(c);
            Model m(c, d);
            SCOPED_TRACE(s.name + (d == AnimalDetail::Zoom ? " zoom" : " overview"));
            // Scaled by the species' height so that small and large animals are held to the same
            // standard: 0.01 for a height of 0.5, 0.04 for a height of 2.
            const float tolerance = 0.02f * s.Height;
            for (float t : {0.0f, 0.7f, 1.9f}) {
                m.Pose(s.clips.Idle, t);
                for (const std::string& paw : s.bones.Paws) {
                    // The bird's two unused slots are empty strings and name no bone.
                    if (paw.empty()) continue;
                    EXPECT_NEAR(m.Bone(paw)->Position().y, 0, tolerance) << paw << " at " << t;
                }
                engine::Mesh baked;
                // The bones alone do not show where the skin ends up. The mesh is therefore baked
                // in the current pose, and its lowest vertex has to meet the ground too.
                m.skin->BakeMesh(baked);
                // Starts far above any real vertex, so a baked mesh without vertices leaves this
                // value in place and fails the check.
                float lowest = 1e9f;
                for (const Vector3& v : baked.Vertices()) lowest = std::min(lowest, v.y);
                EXPECT_NEAR(lowest, 0, tolerance) << "at " << t;
            }
        }
}

TEST(AnimalModelsTest, BoneFramesPointForwardUpAndLeft) {
    // The documented frame: a positive roll swings a leg's paw forward (+z) and lifts the nose.
    const AnimalSpecies& fox = content::LoadedSpecies(AnimalCategory::Fox);
    // No clip is posed here, so the bones are read just as they were built. Sampling one first
    // would turn them away from the axes checked below.
    Model m(AnimalCategory::Fox, AnimalDetail::Zoom);
    engine::Transform& leg = *m.Bone(fox.bones.extremities[0]);
    engine::Transform& paw = *m.Bone(fox.bones.Paws[0]);
    engine::Transform& head = *m.Bone(fox.bones.HeadBone);
    engine::Transform& nose = *m.Bone(fox.bones.NoseBone);
    // Bone x is the animal's forward (+z), bone y up, bone z its left (-x).
    EXPECT_LT(glm::length(leg.Right() - Vector3(0, 0, 1)), 1e-4f);
    EXPECT_LT(glm::length(leg.Up() - Vector3(0, 1, 0)), 1e-4f);
    EXPECT_LT(glm::length(leg.Forward() - Vector3(-1, 0, 0)), 1e-4f);
    // Taken as copies before anything turns, because the transforms give the moved positions
    // afterwards.
    const Vector3 paw0 = paw.Position(), nose0 = nose.Position();
    // The vertical drop serves as the length of the leg, which holds only while the paw hangs
    // straight below the leg bone.
    const float legLength = leg.Position().y - paw0.y;
    // Multiplying on the right turns the leg about its own z axis, not its parent's.
    leg.SetLocalRotation(leg.LocalRotation() * engine::Quat::Euler(0, 0, 30));
    // Swung 30 degrees forward: the paw moves forward by length x sin 30 and up by length x (1 - cos 30).
    EXPECT_NEAR(paw.Position().z - paw0.z, legLength * 0.5f, 1e-3f);
    // For a leg of 0.4 the paw moves 0.4 x 0.5 = 0.2 forward and rises by 0.4 x (1 - 0.866), about
    // 0.054.
    EXPECT_NEAR(paw.Position().y - paw0.y, legLength * (1 - std::cos(glm::radians(30.0f))), 1e-3f);
    head.SetLocalRotation(head.LocalRotation() * engine::Quat::Euler(0, 0, 20));
    EXPECT_GT(nose.Position().y, nose0.y);
    // The left paws are at -x (the animal's left when it faces +z).
    EXPECT_LT(m.Bone(fox.bones.Paws[0])->Position().x, 0);
    EXPECT_GT(m.Bone(fox.bones.Paws[1])->Position().x, 0);
}

TEST(AnimalModelsTest, SkinsTintsAndScales) {
    for (AnimalCategory c : content::AllSpecies) {
        const AnimalSpecies& s = content::LoadedSpecies(c);
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.Texture, nullptr);
        EXPECT_EQ(s.material->mainTexture(), s.Texture);
        EXPECT_EQ(s.material->GetShader(), content::AnimalShader());
        EXPECT_FLOAT_EQ(s.material->GetFloat("_Incandescent"), s.Incandescent);
        // The coat comes from the skin; the tint only varies it a little, so each end of the range is light.
        for (float t : {0.0f, 0.25f, 0.75f, 1.0f}) {
            // The gradient is read at both ends and at two points between, so a dark key in the
            // middle has less chance to pass unseen. Only red, green and blue are checked, not
            // alpha.
            const engine::Color tint = s.AnimalTintColor.Evaluate(t);
            for (int k = 0; k < 3; ++k) EXPECT_GT(tint[k], 0.8f) << t;
        }
        // The overview enlarges the animal, while the zoom view must show it at exactly its built
        // size.
        EXPECT_GT(s.OverViewScale, 1);
        EXPECT_EQ(s.ZoomViewScale, 1);
    }
    // Texel (0, 0) is taken as the coat colour, so a skin that puts something else there breaks
    // the comparisons below.
    auto coat = [](const std::shared_ptr<engine::Texture2D>& t) { return t->GetPixel(0, 0); };
    // Perceived brightness with weights that add up to 1, so white gives 1 and a grey of 0.5 gives
    // 0.5.
    auto luma = [](const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    // Polar skins are white where the normal coat is not.
    for (AnimalCategory c : {AnimalCategory::Hare, AnimalCategory::Fox, AnimalCategory::Bear}) {
        const AnimalSpecies& s = content::LoadedSpecies(c);
        ASSERT_NE(s.PolarTexture, nullptr) << s.name;
        EXPECT_GT(luma(coat(s.PolarTexture)), 0.9f) << s.name;
        EXPECT_LT(luma(coat(s.Texture)), 0.7f) << s.name;
        EXPECT_EQ(s.VariantTexture, nullptr) << s.name;
    }
    // The variant wolf is darker; the doe keeps the deer's coat and loses its antlers.
    const AnimalSpecies& wolf = content::LoadedSpecies(AnimalCategory::Wolf);
    ASSERT_NE(wolf.VariantTexture, nullptr);
    // The limit is relative: a normal coat of brightness 0.5 needs a variant below 0.3.
    EXPECT_LT(luma(coat(wolf.VariantTexture)), 0.6f * luma(coat(wolf.Texture)));
    const AnimalSpecies& deer = content::LoadedSpecies(AnimalCategory::Deer);
    ASSERT_NE(deer.VariantTexture, nullptr);
    EXPECT_EQ(coat(deer.VariantTexture), coat(deer.Texture));
    int transparent = 0;
    // Exactly one texel of row 0 may be see-through. None would leave the antlers visible, and a
    // second would make another colour vanish with them.
    for (int x = 0; x < deer.VariantTexture->Width(); ++x) transparent += deer.VariantTexture->GetPixel(x, 0).a < 0.5f;
    EXPECT_EQ(transparent, 1);
    for (AnimalCategory c : {AnimalCategory::Beaver, AnimalCategory::Bird, AnimalCategory::Deer})
        EXPECT_EQ(content::LoadedSpecies(c).PolarTexture, nullptr);
}

TEST(AnimalModelsTest, ResourcesHoldEveryAssetUnderItsPath) {
    engine::Log::SetEcho(false);
    // Has to run before the first Load, which finds assets by the paths registered here.
    content::RegisterAnimalModels();
    for (AnimalCategory c : content::AllSpecies) {
        auto species = engine::Resources::Load<AnimalSpecies>(content::SpeciesPath(c));
        ASSERT_NE(species, nullptr);
        // Compares addresses: both ways of asking must give the same object, not two equal copies
        // that could drift apart.
        EXPECT_EQ(species.get(), &content::LoadedSpecies(c));
        EXPECT_EQ(species->category, c);
        for (AnimalDetail d : Details) {
            auto prefab = engine::Resources::Load<engine::Prefab>(content::ModelPath(c, d));
            ASSERT_NE(prefab, nullptr);
            engine::Runtime runtime;
            engine::GameObject& go = runtime.ActiveScene().Instantiate(*prefab);
            // The instance must use the species' own material object, so a change to that material
            // reaches the models that share it.
            EXPECT_EQ(go.GetComponent<engine::SkinnedMeshRenderer>()->SharedMaterial(), species->material);
        }
    }
    // The loop above takes its paths from ModelPath itself, so this literal is what pins their
    // spelling.
    EXPECT_EQ(content::ModelPath(AnimalCategory::Hare, AnimalDetail::OverView), "Animals/Hare/OverView");
    EXPECT_NE(engine::Resources::Load<engine::Shader>("Shaders/Animals/Animal"), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::Shader>("Shaders/Animals/AnimalFade"), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::Mesh>("Animals/Thought/Model"), nullptr);
    for (const char* name : content::ThoughtPictures)
        EXPECT_NE(engine::Resources::Load<engine::Texture>(std::string("Animals/Thought/") + name), nullptr) << name;
}

TEST(ThoughtBubbleTest, TheCloudShowsThePictureAndWhiteAroundIt) {
    auto model = content::MakeThoughtModel();
    ASSERT_GT(model->VertexCount(), 0);
    // The picture's dominant colour in its middle, by name (hue family).
    struct Expect {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        bool (*looks)(const engine::Color&);
    };
    const Expect pictures[] = {
        {"Surprise", [](const engine::Color& c) { return c.r > 0.9f && c.g > 0.4f && c.g < 0.7f && c.b < 0.3f; }},
        {"Acorn", [](const engine::Color& c) { return c.r > c.g && c.g > c.b && c.r < 0.9f; }},
        {"Mushroom", [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.3f; }},
        {"BlueBerry", [](const engine::Color& c) { return c.b > 0.7f && c.r < 0.4f; }},
        {"RedBerry", [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.3f && c.b < 0.3f; }},
        {"Fish", [](const engine::Color& c) { return c.b > 0.8f && c.r < 0.5f; }},
    };
    for (const Expect& e : pictures) {
        auto tex = content::MakeThoughtPicture(e.name);
        ASSERT_NE(tex, nullptr) << e.name;
        // Every corner of the cloud samples the opaque bubble, never the transparent outside.
        for (const auto& uv : model->Uv()) {
            // Bilinear sampling blends neighbouring texels, so a corner too near the bubble's rim
            // would pick up some transparency and fall below 0.99.
            const engine::Color c = tex->GetPixelBilinear(uv.x, uv.y);
            ASSERT_GT(c.a, 0.99f) << e.name << " at " << uv.x << ", " << uv.y;
        }
        // Corners of the texture are transparent (the picture reads as a round bubble on a plain quad).
        EXPECT_EQ(tex->GetPixel(0, 0).a, 0) << e.name;
        EXPECT_EQ(tex->GetPixel(tex->Width() - 1, tex->Height() - 1).a, 0) << e.name;
        // The most common non-white colour of the middle is the picture's own.
        std::map<std::tuple<int, int, int>, int> counts;
        // Covers the middle half in each direction: columns and rows 32 to 95 in a texture of 128
        // by 128.
        for (int y = tex->Height() / 4; y < tex->Height() * 3 / 4; ++y)
            for (int x = tex->Width() / 4; x < tex->Width() * 3 / 4; ++x) {
                const auto p = tex->GetPixel32(x, y);
                // Skips a texel only when all three channels are nearly white: (250, 250, 250) is
                // left out, (250, 250, 200) is counted.
                if (p.r > 240 && p.g > 240 && p.b > 240) continue;
                ++counts[{p.r, p.g, p.b}];
            }
        // Guards the search below, which would return end() for an empty map, and that must not be
        // dereferenced.
        ASSERT_FALSE(counts.empty()) << e.name;
        auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r, g, b] = best->first;
        // Bytes are brought to the range 0 to 1 first: (255, 140, 0) becomes (1, 0.55, 0), which
        // passes as "Surprise".
        EXPECT_TRUE(e.looks(engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1)))
            << e.name << ": " << r << " " << g << " " << b;
    }
    // An unknown name must give null, not some default picture.
    EXPECT_EQ(content::MakeThoughtPicture("Pizza"), nullptr);
}
