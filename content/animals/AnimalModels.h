#pragma once
// The seven species' models, made by code: for each a detailed model (zoom view) and a low-detail model
// (overview), both skinned on one skeleton, with an animation player holding every clip of the species,
// and the species' skins, tint range, view scales and scale groups.
//
// --- Resources (registered by RegisterAnimalModels; each is made on its first Load) ---
//   "Animals/<Species>"            AnimalSpecies   what a template needs besides the models (below)
//   "Animals/<Species>/Zoom"       engine::Prefab  the detailed model
//   "Animals/<Species>/OverView"   engine::Prefab  the low-detail model
//   "Shaders/Animals/Animal"       engine::Shader  lit, faceted: _MainTex x vertex shade x _Color, plus
//                                                  _Incandescent x albedo as a glow of its own
//   "Shaders/Animals/AnimalFade"   engine::Shader  the same, alpha-blended with alpha = _Fade
//   "Animals/Thought/Model"        engine::Mesh    the thought bubble (a cloud with two trailing puffs,
//                                                  its picture face towards -z, uv (0,0)..(1,1) on it)
//   "Animals/Thought/<Picture>"    engine::Texture Surprise, Acorn, Mushroom, BlueBerry, RedBerry, Fish
// <Species> is the AnimalCategory's name: Bird, Hare, Bear, Fox, Deer, Beaver, Wolf.
//
// --- A model (what a Prefab builds) ---
//   <Species>Zoom / <Species>OverView   root: engine::SkinnedMeshRenderer (shared material of the
//                                       species) and engine::Animation (every clip, playing Idle)
//     Body                              the skeleton's base, at ground level under the animal
//       Hips/...                        bones, addressed by the paths in AnimalSpecies
// The model stands at its root's origin on the ground plane, facing +z. Every bone's frame has x along
// the animal's forward direction, y up and z to its left (so a bone's local z angle, its "roll", pitches
// it: positive raises a head or tail and swings a leg forward). Both models of a species share the
// skeleton, the bone paths and the clips.
//
// Lifetime: assets live in Resources for the run; the prefabs share their meshes and clips read-only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/fx/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo::content {

enum class AnimalDetail { Zoom, OverView };

// Body parts that the scale randomizers grow, in the order of the animal's TransformType.
enum class ScaleGroup { Overall = 0, Head, Legs, Ears, Tail, Neck };
inline constexpr int ScaleGroupCount = 6;

// Bones by path below the model root; "" where the species has none.
struct AnimalBonePaths {
    std::string HeadBone, TopHeadBone, TailBone, MouthBone, NoseBone, ThinkBubbleBone, NeckBone;
    std::array<std::string, 2> EarBones;
    // The deer's antlers hang on a bone of their own: a kid's template scales it to 0. A doe is the
    // deer's variant skin, whose antler colour is transparent (the shader drops those faces).
    std::string AntlersBone;
    // In paw order FrontLeft, FrontRight, BackLeft, BackRight (a bird has only the front pair).
    std::array<std::string, 4> Paws;
    // Upper leg bones that lean against a slope (they carry the whole leg).
    std::vector<std::string> extremities;
    // The transforms each scale randomizer multiplies, by ScaleGroup. Overall is the Body bone, which
    // stands on the ground, so scaling it never lifts the feet off the ground.
    std::array<std::vector<std::string>, ScaleGroupCount> ScaleGroups;
    // Paw order of the swimming strokes (indices into Paws), empty for a species that never swims.
    std::vector<int> SwimPawOrder;
    // Head and tail roll for the steepest downhill (x) and uphill (y) slope, degrees.
    engine::Vector2 HeadBoneClamping{0, 0}, TailBoneClamping{0, 0};
    float NeckForwardAngleCorrector = 0;
};

// Clip names on the models' animation players ("" where the species has no such clip). The names are
// codes, the same for every species that has the clip.
struct AnimalClipNames {
    std::string Idle, Walk, Run, LookAround;
    std::string Sleep, GoToSleep, WakeUp;           // ground animals
    std::string Swim, IdleSwim;                     // every ground animal swims
    std::string EatHappy, EatVeryHappy, EatSad;     // eating reactions
    engine::Vector2 EatHappyChewRange{0, 0}, EatVeryHappyChewRange{0, 0};  // (start, end) seconds
    float EatSadReactionTime = 0;                   // seconds into EatSad when the food is refused
    std::string Glide, FlyOff, Landing;             // the bird
    std::vector<std::string> Peck;                  // the bird's peck clips
    std::string Dive, Surface;                      // the beaver
};

// Events the clips fire (names of AnimationSoundFx's receivers): walks "LightFootStep" on each front
// paw's step, runs "HeavyFootStep", swims "WaterFootStep" on each stroke, sleep "BreathIn"/"BreathOut".
struct AnimalSpecies {
    AnimalCategory category = AnimalCategory::Hare;
    std::string name;
    // Suggested body radius and the height of the back, world units, at scale 1.
    float Radius = 0.3f;
    float Height = 0.5f;
    // Centre of the torso in the model's frame (standing).
    engine::Vector3 BodyCentre{0};
    AnimalBonePaths bones;
    AnimalClipNames clips;
    // Tints this species may get; the skin textures carry the coat colours, the tint varies them.
    engine::Gradient AnimalTintColor;
    // Main texture of the normal, polar and variant skins (polar and variant may be empty).
    std::shared_ptr<engine::Texture2D> Texture, PolarTexture, VariantTexture;
    float Incandescent = 0, PolarIncandescent = 0, VariantIncandescent = 0;
    // Factors on the models' local scale: the overview model is drawn larger so it reads from afar.
    float OverViewScale = 1, ZoomViewScale = 1;
    // The material both models share (Animal shader, the normal skin).
    std::shared_ptr<engine::Material> material;
    // The clips by name, the same objects the players hold.
    std::vector<std::shared_ptr<const engine::AnimationClip>> animationClips;
    [[nodiscard]] const engine::AnimationClip* FindClip(const std::string& clipName) const;
};

inline constexpr std::array<AnimalCategory, 7> AllSpecies = {
    AnimalCategory::Hare, AnimalCategory::Bear, AnimalCategory::Fox, AnimalCategory::Deer,
    AnimalCategory::Beaver, AnimalCategory::Wolf, AnimalCategory::Bird};

// "Bird", "Hare", ... (the category's name).
[[nodiscard]] std::string SpeciesName(AnimalCategory category);
[[nodiscard]] std::string SpeciesPath(AnimalCategory category);                       // "Animals/Hare"
[[nodiscard]] std::string ModelPath(AnimalCategory category, AnimalDetail detail);    // "Animals/Hare/Zoom"

// Registers everything listed above (idempotent; nothing is built until it is loaded).
void RegisterAnimalModels();

// A fresh build of a species (skeleton, both meshes, clips, skins), as the benchmark measures it.
[[nodiscard]] std::shared_ptr<AnimalSpecies> MakeAnimalSpecies(AnimalCategory category);
// The species registered for the run (built on first use), the same as Load("Animals/<Species>").
[[nodiscard]] const AnimalSpecies& LoadedSpecies(AnimalCategory category);
// A model of that species in a scene, under `parent` (or at the scene root); what the prefabs build.
engine::GameObject& BuildAnimalModel(AnimalCategory category, AnimalDetail detail, engine::Scene& scene,
                                     engine::Transform* parent = nullptr);

// The skinned mesh of a model (bind pose, skin-slot texture coordinates), shared with its prefab.
[[nodiscard]] std::shared_ptr<const engine::Mesh> AnimalModelMesh(AnimalCategory category, AnimalDetail detail);

[[nodiscard]] std::shared_ptr<engine::Shader> AnimalShader();
[[nodiscard]] std::shared_ptr<engine::Shader> AnimalFadeShader();

// The growth factors of a kid and a teenager by ScaleGroup (an adult's are all 1).
inline constexpr std::array<float, ScaleGroupCount> KidScales = {0.7f, 1.1f, 1.0f, 0.7f, 0.5f, 1.05f};
inline constexpr std::array<float, ScaleGroupCount> TeenageScales = {0.9f, 1.0f, 1.0f, 0.8f, 0.6f, 1.0f};

}  // namespace florimo::content
