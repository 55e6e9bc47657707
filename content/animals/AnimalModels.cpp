/*
 * Turns a species into meshes, skins, a material and animated scene objects. LookOf gives the
 * colours and BuildShape the geometry and rig; MakeModels joins them, and ModelsOf keeps one
 * result per species that the accessors, models and prefabs share. Instantiate creates new bone
 * objects for a model but reuses the species' mesh and material. RegisterAnimalModels offers the
 * same data through resource paths, while BuildAnimalModel and LoadedSpecies reach it directly.
 * The two shaders at the end come from the same source and differ by one define and their
 * blending.
 */
#include "content/animals/AnimalModels.h"

#include <map>
#include <optional>

#include "content/animals/Quadruped.h"
#include "content/animals/ThoughtBubble.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"

namespace florimo::content {
using namespace animals;
using engine::Color;

namespace {

// --- The species' looks ---

Color Rgb(int r, int g, int b) { return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1}; }

using Palette = std::array<Color, SlotCount>;  // Coat, Light, Dark, Accent, Horn, Feet, EyeWhite, Back

// The colours and scales MakeModels needs for one species. An empty polar or variant palette means
// that the species gets no such texture.
struct Look {
    Palette normal;
    std::optional<Palette> polar, variant;
    engine::Gradient tint;
    // LookOf leaves this as it is for all the species, so a change here alters the glow of the
    // whole cast.
    float incandescent = 0.08f;
    float overViewScale = 3;  // the overview camera stands some 140 units off
};

engine::Gradient Tints(const Color& a, const Color& b) { return engine::Gradient::TwoColors(a, b); }

// Proportions in model units before any overview scale. Fields left unset here, as in the other
// shape functions, keep QuadShape's defaults, so changing a default reshapes the species that omit
// it. The hare alone uses the hop gait, and its back paws have twice the length factor of the
// front ones, 2.6 against 1.3.
QuadShape HareShape() {
    QuadShape s;
    s.hipY = 0.13f, s.shoulderY = 0.17f, s.bodyLength = 0.2f;
    s.torso = {0.1f, 0.095f, 0.17f};
    s.torsoLift = 0.04f;
    s.haunch = 1.18f, s.chestSize = 0.85f;
    s.legX = 0.055f, s.upperLegR = 0.035f, s.lowerLegR = 0.018f, s.pawR = 0.026f;
    s.kneeFrac = 0.45f, s.frontPawLength = 1.3f, s.backPawLength = 2.6f;
    s.neckBase = {0, 0.05f, 0.04f}, s.neckToHead = {0, 0.06f, 0.05f}, s.neckR = 0.045f;
    s.head = {0.06f, 0.06f, 0.07f};
    s.muzzleLength = 0.03f, s.muzzleR = 0.035f, s.muzzleDrop = 0.015f, s.eyeR = 0.014f;
    s.ears = EarKind::Long, s.earLength = 0.19f, s.earWidth = 0.026f, s.earSpread = 0.022f, s.earOut = 10, s.earBack = 14;
    s.tail = TailKind::Puff, s.tailR = 0.03f, s.tailUp = 30, s.tailLength = 0.05f;
    s.gait = Gait::Hop, s.walkPeriod = 0.6f, s.runPeriod = 0.42f, s.walkSwing = 30, s.runSwing = 45;
    return s;
}

// The one shape with a hump and without a belly patch. Its walk period of 1.3 is the longest of
// the quadrupeds here, paired with a small swing of 20, which makes for a slow, heavy step.
QuadShape BearShape() {
    QuadShape s;
    s.hipY = 0.42f, s.shoulderY = 0.46f, s.bodyLength = 0.5f;
    s.torso = {0.3f, 0.27f, 0.45f};
    s.torsoLift = 0.1f;
    s.haunch = 1.05f, s.chestSize = 1.05f, s.hump = 1;
    s.legX = 0.16f, s.upperLegR = 0.1f, s.lowerLegR = 0.085f, s.pawR = 0.095f;
    s.kneeFrac = 0.45f, s.frontPawLength = 1.25f, s.backPawLength = 1.4f;
    s.neckBase = {0, 0.08f, 0.12f}, s.neckToHead = {0, 0.02f, 0.16f}, s.neckR = 0.15f;
    s.head = {0.17f, 0.15f, 0.16f};
    s.muzzleLength = 0.08f, s.muzzleR = 0.085f, s.muzzleDrop = 0.05f, s.eyeR = 0.024f;
    s.lightMuzzle = true;
    s.ears = EarKind::Round, s.earWidth = 0.055f, s.earLength = 0.06f, s.earSpread = 0.11f, s.earOut = 30, s.earBack = 5;
    s.tail = TailKind::Stub, s.tailR = 0.05f, s.tailUp = 10, s.tailLength = 0.06f;
    s.bellyPatch = false;
    s.walkPeriod = 1.3f, s.runPeriod = 0.7f, s.walkSwing = 20, s.runSwing = 35;
    return s;
}

// Dark lower legs and a tail tip are set only here. Haunch, chest, knee and paw proportions are
// left to the defaults.
QuadShape FoxShape() {
    QuadShape s;
    s.hipY = 0.2f, s.shoulderY = 0.21f, s.bodyLength = 0.3f;
    s.torso = {0.085f, 0.085f, 0.21f};
    s.torsoLift = 0.03f;
    s.legX = 0.05f, s.upperLegR = 0.032f, s.lowerLegR = 0.018f, s.pawR = 0.024f;
    s.darkLowerLegs = true;
    s.neckBase = {0, 0.04f, 0.06f}, s.neckToHead = {0, 0.08f, 0.07f}, s.neckR = 0.045f;
    s.head = {0.07f, 0.065f, 0.07f};
    s.muzzleLength = 0.08f, s.muzzleR = 0.03f, s.muzzleDrop = 0.02f, s.eyeR = 0.013f;
    s.lightMuzzle = true;
    s.ears = EarKind::Pointed, s.earLength = 0.085f, s.earWidth = 0.035f, s.earSpread = 0.038f, s.earOut = 14, s.earBack = 4;
    s.tail = TailKind::Bushy, s.tailLength = 0.32f, s.tailR = 0.06f, s.tailUp = -15, s.tailTip = true;
    s.walkPeriod = 0.8f, s.runPeriod = 0.45f, s.walkSwing = 24, s.runSwing = 42;
    return s;
}

// The shape has antlers in any case; the doe and the kid hide them later, by skin and by bone
// scale. The ears are of the same kind as the hare's but tilted out by 62 instead of 10.
QuadShape DeerShape() {
    QuadShape s;
    s.hipY = 0.6f, s.shoulderY = 0.62f, s.bodyLength = 0.42f;
    s.torso = {0.13f, 0.14f, 0.32f};
    s.torsoLift = 0.06f;
    s.haunch = 1.02f, s.chestSize = 1.02f;
    s.legX = 0.075f, s.upperLegR = 0.045f, s.lowerLegR = 0.022f, s.pawR = 0.026f;
    s.kneeFrac = 0.5f, s.frontPawLength = 1.3f, s.backPawLength = 1.3f;
    s.neckBase = {0, 0.07f, 0.1f}, s.neckToHead = {0, 0.24f, 0.14f}, s.neckR = 0.055f;
    s.head = {0.065f, 0.07f, 0.08f};
    s.muzzleLength = 0.09f, s.muzzleR = 0.04f, s.muzzleDrop = 0.035f, s.eyeR = 0.017f;
    s.ears = EarKind::Long, s.earLength = 0.1f, s.earWidth = 0.035f, s.earSpread = 0.06f, s.earOut = 62, s.earBack = 10;
    s.tail = TailKind::Puff, s.tailR = 0.04f, s.tailUp = 20, s.tailLength = 0.06f;
    s.antlers = true;
    s.walkPeriod = 1.1f, s.runPeriod = 0.6f, s.walkSwing = 20, s.runSwing = 38;
    return s;
}

// The only quadruped here whose hips are higher than its shoulders, 0.1 against 0.09. The flat
// tail, the teeth and the waddle gait are also its own.
QuadShape BeaverShape() {
    QuadShape s;
    s.hipY = 0.1f, s.shoulderY = 0.09f, s.bodyLength = 0.22f;
    s.torso = {0.13f, 0.12f, 0.2f};
    s.torsoLift = 0.06f;
    s.haunch = 1.12f, s.chestSize = 0.9f;
    s.legX = 0.09f, s.upperLegR = 0.035f, s.lowerLegR = 0.025f, s.pawR = 0.035f;
    s.kneeFrac = 0.5f, s.frontPawLength = 1.2f, s.backPawLength = 1.8f;
    s.neckBase = {0, 0.06f, 0.06f}, s.neckToHead = {0, 0.03f, 0.08f}, s.neckR = 0.08f;
    s.head = {0.085f, 0.08f, 0.085f};
    s.muzzleLength = 0.04f, s.muzzleR = 0.05f, s.muzzleDrop = 0.02f, s.eyeR = 0.013f;
    s.lightMuzzle = true, s.teeth = true;
    s.ears = EarKind::Round, s.earWidth = 0.022f, s.earLength = 0.02f, s.earSpread = 0.06f, s.earOut = 40;
    s.tail = TailKind::Flat, s.tailLength = 0.24f, s.tailR = 0.085f, s.tailUp = -18;
    s.gait = Gait::Waddle, s.walkPeriod = 0.7f, s.runPeriod = 0.45f, s.walkSwing = 28, s.runSwing = 38;
    return s;
}

// Shares the fox's bushy tail at the same length, 0.32, but carries it raised (35 against -15).
QuadShape WolfShape() {
    QuadShape s;
    s.hipY = 0.36f, s.shoulderY = 0.39f, s.bodyLength = 0.42f;
    s.torso = {0.12f, 0.13f, 0.31f};
    s.torsoLift = 0.05f;
    s.chestSize = 1.1f;
    s.legX = 0.07f, s.upperLegR = 0.045f, s.lowerLegR = 0.028f, s.pawR = 0.036f;
    s.neckBase = {0, 0.06f, 0.09f}, s.neckToHead = {0, 0.1f, 0.12f}, s.neckR = 0.075f;
    s.head = {0.09f, 0.085f, 0.09f};
    s.muzzleLength = 0.13f, s.muzzleR = 0.042f, s.muzzleDrop = 0.03f, s.eyeR = 0.016f;
    s.lightMuzzle = true, s.ruff = true;
    s.ears = EarKind::Pointed, s.earLength = 0.09f, s.earWidth = 0.036f, s.earSpread = 0.045f, s.earOut = 10, s.earBack = 0;
    s.tail = TailKind::Bushy, s.tailLength = 0.32f, s.tailR = 0.055f, s.tailUp = 35;
    s.walkPeriod = 1.0f, s.runPeriod = 0.5f, s.walkSwing = 22, s.runSwing = 40;
    return s;
}

// Palette entries go by position in slot order: coat, light, dark, accent, horn, feet, eye white,
// back. A swapped pair still compiles and simply colours the wrong parts. Hare, bear and fox get a
// polar palette; deer, wolf and bird get a variant; the beaver has neither.
Look LookOf(AnimalCategory c) {
    Look l;
    const Color white = Rgb(250, 250, 246), eyes = Rgb(35, 28, 30), eyeWhite = Rgb(255, 255, 255);
    switch (c) {
    case AnimalCategory::Hare:
        l.normal = {Rgb(176, 136, 96), Rgb(236, 222, 200), eyes, Rgb(240, 170, 170), Rgb(240, 240, 230),
                    Rgb(206, 180, 150), eyeWhite, Rgb(150, 112, 78)};
        l.polar = Palette{white, Rgb(255, 255, 255), eyes, Rgb(245, 185, 185), white, Rgb(240, 240, 240), eyeWhite,
                          Rgb(235, 235, 235)};
        l.tint = Tints(Rgb(235, 228, 220), Rgb(255, 252, 245));
        // Small species are enlarged more, which evens out the sizes seen from afar. The hare's
        // hips rise from 0.13 to about 1.1 and the bear's from 0.42 to about 1.9, so a ratio above
        // 3 shrinks to about 1.7.
        l.overViewScale = 8.5f;
        break;
    case AnimalCategory::Bear:
        l.normal = {Rgb(104, 68, 44), Rgb(186, 146, 104), eyes, Rgb(70, 46, 30), Rgb(230, 220, 200), Rgb(86, 58, 38),
                    eyeWhite, Rgb(96, 62, 38)};
        l.polar = Palette{Rgb(246, 244, 236), Rgb(255, 252, 240), eyes, Rgb(60, 55, 55), white, Rgb(236, 232, 222),
                          eyeWhite, Rgb(238, 234, 224)};
        l.tint = Tints(Rgb(225, 215, 205), Rgb(255, 248, 238));
        l.overViewScale = 4.6f;
        break;
    case AnimalCategory::Fox:
        l.normal = {Rgb(232, 112, 36), Rgb(250, 244, 232), eyes, Rgb(60, 40, 35), Rgb(240, 240, 230), Rgb(64, 44, 38),
                    eyeWhite, Rgb(214, 96, 30)};
        l.polar = Palette{Rgb(248, 248, 246), Rgb(255, 255, 255), eyes, Rgb(210, 210, 214), white, Rgb(226, 226, 230),
                          eyeWhite, Rgb(240, 240, 240)};
        l.tint = Tints(Rgb(240, 226, 215), Rgb(255, 250, 240));
        l.overViewScale = 7.5f;
        break;
    case AnimalCategory::Deer:
        l.normal = {Rgb(184, 120, 70), Rgb(242, 228, 206), eyes, Rgb(120, 80, 60), Rgb(214, 186, 140), Rgb(90, 62, 44),
                    eyeWhite, Rgb(160, 100, 58)};
        // The copy is taken at this point, so a change to the normal palette must stand above this
        // line to reach the doe as well.
        l.variant = l.normal;
        (*l.variant)[Horn] = Color(0, 0, 0, 0);  // a doe: no antlers
        l.tint = Tints(Rgb(230, 220, 210), Rgb(255, 250, 240));
        l.overViewScale = 4.6f;
        break;
    case AnimalCategory::Beaver:
        l.normal = {Rgb(146, 90, 50), Rgb(184, 136, 92), eyes, Rgb(70, 56, 52), Rgb(250, 200, 70), Rgb(70, 50, 40),
                    eyeWhite, Rgb(104, 66, 38)};
        l.tint = Tints(Rgb(228, 218, 208), Rgb(255, 250, 242));
        l.overViewScale = 8.5f;
        break;
    case AnimalCategory::Wolf:
        l.normal = {Rgb(138, 142, 150), Rgb(228, 228, 226), eyes, Rgb(70, 70, 76), Rgb(240, 240, 230), Rgb(110, 112, 120),
                    eyeWhite, Rgb(106, 110, 120)};
        l.variant = Palette{Rgb(66, 66, 74), Rgb(130, 130, 136), Rgb(25, 22, 24), Rgb(40, 40, 46), white, Rgb(54, 54, 60),
                            eyeWhite, Rgb(52, 52, 60)};
        l.tint = Tints(Rgb(225, 228, 235), Rgb(252, 252, 255));
        l.overViewScale = 5.6f;
        break;
    case AnimalCategory::Bird:
        l.normal = {Rgb(64, 130, 220), Rgb(246, 140, 60), eyes, Rgb(40, 80, 170), Rgb(255, 200, 40), Rgb(220, 120, 60),
                    eyeWhite, Rgb(50, 100, 190)};
        l.variant = Palette{Rgb(220, 50, 50), Rgb(250, 200, 120), eyes, Rgb(150, 30, 40), Rgb(255, 190, 40),
                            Rgb(200, 110, 60), eyeWhite, Rgb(180, 40, 40)};
        l.tint = Tints(Rgb(225, 230, 240), Rgb(255, 255, 255));
        l.overViewScale = 11.5f;
        break;
    }
    return l;
}

// Picks the builder by the category already stored in the species. The species is passed on as a
// modifiable reference, so the builder can write to it; MakeModels itself sets no bones or clips.
BuiltModel BuildShape(AnimalSpecies& s) {
    switch (s.category) {
    case AnimalCategory::Hare: return BuildQuadruped(HareShape(), s);
    case AnimalCategory::Bear: return BuildQuadruped(BearShape(), s);
    case AnimalCategory::Fox: return BuildQuadruped(FoxShape(), s);
    case AnimalCategory::Deer: return BuildQuadruped(DeerShape(), s);
    case AnimalCategory::Beaver: return BuildQuadruped(BeaverShape(), s);
    case AnimalCategory::Wolf: return BuildQuadruped(WolfShape(), s);
    case AnimalCategory::Bird: return BuildBird(s);
    }
    // Reached only with a value outside the enumerators, which then gets the hare's shape.
    return BuildQuadruped(HareShape(), s);
}

// What a species keeps for its prefabs beyond the public description.
struct SpeciesModels {
    // Shared ownership, because the species is also handed out through Resources and
    // MakeAnimalSpecies and may outlive this struct.
    std::shared_ptr<AnimalSpecies> species;
    // The rig and both meshes; Instantiate takes the mesh for the wanted detail and builds the
    // bones from the same rig.
    BuiltModel built;
};

// The cache behind ModelsOf, created on first use. Nothing here removes an entry, and
// LoadedSpecies relies on that because it returns a plain reference.
std::map<AnimalCategory, std::shared_ptr<SpeciesModels>>& Made() {
    static std::map<AnimalCategory, std::shared_ptr<SpeciesModels>> made;
    return made;
}

// Builds a species from scratch without looking at the cache; ModelsOf is the cached way in.
std::shared_ptr<SpeciesModels> MakeModels(AnimalCategory c) {
    auto m = std::make_shared<SpeciesModels>();
    m->species = std::make_shared<AnimalSpecies>();
    AnimalSpecies& s = *m->species;
    s.category = c;
    s.name = SpeciesName(c);
    const Look look = LookOf(c);
    // The low-detail model's outline is sized for the scale it is drawn at.
    s.OverViewScale = look.overViewScale;
    s.ZoomViewScale = 1;
    // Category and overview scale must be set before this call: the first selects the shape, the
    // second sizes the low-detail outline.
    m->built = BuildShape(s);
    s.Texture = SkinTexture(s.name, look.normal);
    // Skins are named after the species plus a suffix, such as HarePolar. Without a palette the
    // texture member is left untouched, so code that switches skins has to check for it.
    if (look.polar) s.PolarTexture = SkinTexture(s.name + "Polar", *look.polar);
    if (look.variant) s.VariantTexture = SkinTexture(s.name + "Variant", *look.variant);
    s.AnimalTintColor = look.tint;
    s.Incandescent = look.incandescent;
    s.PolarIncandescent = look.incandescent * 0.5f;  // white fur glows enough on its own
    // With the common value of 0.08, the normal skin glows by 0.08, the polar one by 0.04 and the
    // variant by 0.12.
    s.VariantIncandescent = look.incandescent * 1.5f;
    // Starts out with the normal skin and its glow. Instantiate gives this one material to the
    // models of both details, so a change to it shows on all that still share it.
    s.material = std::make_shared<engine::Material>(AnimalShader(), s.name);
    s.material->SetTexture("_MainTex", s.Texture);
    s.material->SetFloat("_Incandescent", s.Incandescent);
    return m;
}

// Returns the cached models of a species, building them on the first request. That makes the first
// call for a species the expensive one.
std::shared_ptr<SpeciesModels> ModelsOf(AnimalCategory c) {
    auto& made = Made();
    if (auto it = made.find(c); it != made.end()) return it->second;
    // In an assignment the right side is evaluated first, so if MakeModels throws, no empty entry
    // is left in the map.
    return made[c] = MakeModels(c);
}

// Creates the model's root, a child object per bone, then the skinned renderer and the animation.
// Position, tint and clip are left to the caller, as Place does.
engine::GameObject& Instantiate(const SpeciesModels& m, AnimalDetail detail, engine::Scene& scene,
                                engine::Transform* parent) {
    const AnimalSpecies& s = *m.species;
    const Rig& rig = m.built.rig;
    engine::GameObject& root =
        scene.CreateGameObject(s.name + (detail == AnimalDetail::Zoom ? "Zoom" : "OverView"), parent);
    std::vector<engine::Transform*> bones(rig.Count());
    // Parents must come before their children in the rig: a bone with parent 3 reads bones[3],
    // which is still null if bone 3 comes later. A negative parent hangs the bone on the model's
    // root. The bone names matter too, because paths such as those in the scale groups are looked
    // up by them.
    for (int b = 0; b < rig.Count(); ++b) {
        engine::Transform* p = rig.Parent(b) < 0 ? &root.transform() : bones[rig.Parent(b)];
        engine::GameObject& bone = scene.CreateGameObject(rig.Name(b), p);
        bone.transform().SetLocalPosition(rig.LocalPosition(b));
        bone.transform().SetLocalRotation(rig.LocalRotation(b));
        bones[b] = &bone.transform();
    }
    auto& skin = root.AddComponent<engine::SkinnedMeshRenderer>();
    skin.SetSharedMesh(detail == AnimalDetail::Zoom ? m.built.zoom : m.built.overview);
    skin.SetSharedMaterial(s.material);
    // Kept in rig order, since a skinned mesh refers to its bones by index; sorting or skipping
    // one would tie vertices to the wrong bone.
    for (engine::Transform* t : bones) skin.bones.emplace_back(t);
    // Takes bone 0 as the root, so the rig needs at least one bone.
    skin.rootBone = engine::Ref<engine::Transform>(bones[0]);
    auto& animation = root.AddComponent<engine::Animation>();
    for (const auto& clip : s.animationClips) animation.AddClip(clip);
    // The idle is only the starting choice; a caller may put another clip name here after the
    // model is built.
    animation.clip = s.clips.Idle;
    animation.playAutomatically = true;
    return root;
}

}  // namespace

// Exact, case-sensitive match; the first clip with the name wins, and an empty or unknown name
// gives null. The clip remains the property of the species, so the pointer must not outlive it.
const engine::AnimationClip* AnimalSpecies::FindClip(const std::string& clipName) const {
    if (clipName.empty()) return nullptr;
    for (const auto& c : animationClips)
        if (c->name == clipName) return c.get();
    return nullptr;
}

// The name also goes into resource paths, skin names and object names, so changing one here
// changes them all. A value outside the enumerators gives an empty string.
std::string SpeciesName(AnimalCategory c) {
    switch (c) {
    case AnimalCategory::Bird: return "Bird";
    case AnimalCategory::Hare: return "Hare";
    case AnimalCategory::Bear: return "Bear";
    case AnimalCategory::Fox: return "Fox";
    case AnimalCategory::Deer: return "Deer";
    case AnimalCategory::Beaver: return "Beaver";
    case AnimalCategory::Wolf: return "Wolf";
    }
    return "";
}

// Builds the whole species if it isn't cached yet, not just the mesh asked for.
std::shared_ptr<const engine::Mesh> AnimalModelMesh(AnimalCategory c, AnimalDetail detail) {
    const auto m = ModelsOf(c);
    return detail == AnimalDetail::Zoom ? m->built.zoom : m->built.overview;
}

std::string SpeciesPath(AnimalCategory c) { return "Animals/" + SpeciesName(c); }

// For the hare at zoom detail this gives Animals/Hare/Zoom. Registration uses the same function,
// so loading through it can't drift from the registered path.
std::string ModelPath(AnimalCategory c, AnimalDetail d) {
    return SpeciesPath(c) + (d == AnimalDetail::Zoom ? "/Zoom" : "/OverView");
}

// Makes a separate species at each call, past the cache, so changes to the result don't reach
// LoadedSpecies or existing models. The rig and mesh handles built along with it are dropped on
// return.
std::shared_ptr<AnimalSpecies> MakeAnimalSpecies(AnimalCategory c) { return MakeModels(c)->species; }

// Goes straight to the cache and not through Resources, so it doesn't depend on
// RegisterAnimalModels having run.
engine::GameObject& BuildAnimalModel(AnimalCategory category, AnimalDetail detail, engine::Scene& scene,
                                     engine::Transform* parent) {
    return Instantiate(*ModelsOf(category), detail, scene, parent);
}

// The reference stays good because the cache holds on to the species.
const AnimalSpecies& LoadedSpecies(AnimalCategory category) { return *ModelsOf(category)->species; }

void RegisterAnimalModels() {
    using engine::Resources;
    Resources::RegisterFactory<engine::Shader>("Shaders/Animals/Animal", [] { return AnimalShader(); });
    Resources::RegisterFactory<engine::Shader>("Shaders/Animals/AnimalFade", [] { return AnimalFadeShader(); });
    for (AnimalCategory c : AllSpecies) {
        // Hands out the cached object itself, so whoever loads it shares it with LoadedSpecies and
        // would change it for all. The category is captured by value because the loop variable is
        // gone by the time the factory runs.
        Resources::RegisterFactory<AnimalSpecies>(SpeciesPath(c), [c] { return ModelsOf(c)->species; });
        for (AnimalDetail d : {AnimalDetail::Zoom, AnimalDetail::OverView}) {
            // Two steps: the factory fetches the models when the prefab is first needed, and the
            // prefab's own function then creates an instance per call. That function holds the
            // shared pointer, which keeps the models alive as long as the prefab. Its instances
            // get no parent.
            Resources::RegisterFactory<engine::Prefab>(ModelPath(c, d), [c, d] {
                auto m = ModelsOf(c);
                return std::make_shared<engine::Prefab>(
                    ModelPath(c, d), [m, d](engine::Scene& scene) -> engine::GameObject& {
                        return Instantiate(*m, d, scene, nullptr);
                    });
            });
        }
    }
    RegisterThoughtBubble();
}

// --- Shaders ---

namespace {
// The u_ and a_ names other than _Color are not declared here, so the engine has to supply them.
// Tint and vertex colour are multiplied, alpha included, and that alpha counts in the fragment
// shader's cut-out test.
const char* const kVertex = R"(
uniform vec4 _Color;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv;
    v_Color = a_Color * _Color;
    gl_Position = u_ViewProjection * world;
}
)";

// Faceted: the mesh's normals are per face already; _Incandescent lets the coat glow a little of its
// own, so animals stay readable in the shade and at dusk.
const char* const kFragment = R"(
uniform sampler2D _MainTex;
uniform float _Incandescent;
uniform float _Fade;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * v_Color;
    if (albedo.a < 0.5) discard;  // parts a skin leaves out (a doe's antlers)
    vec3 n = normalize(v_Normal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec3 color = albedo.rgb * (Lighting(v_WorldPos, n) + vec3(_Incandescent));
#ifdef ANIMAL_FADE
    fragColor = vec4(ApplyFog(color, v_WorldPos), clamp(_Fade, 0.0, 1.0) * v_Color.a);
#else
    fragColor = vec4(ApplyFog(color, v_WorldPos), 1.0);
#endif
}
)";
}  // namespace

// Built on the first call and shared afterwards, so the species' materials all use one shader
// object. It sets no default for _Incandescent; MakeModels writes that into the material.
std::shared_ptr<engine::Shader> AnimalShader() {
    static std::shared_ptr<engine::Shader> shader = [] {
        auto s = std::make_shared<engine::Shader>("Animals/Animal", kVertex, kFragment);
        // White leaves the skin's colours unchanged until a tint is set.
        s->Defaults().SetColor(engine::PropertyToID("_Color"), engine::Colors::White);
        return s;
    }();
    return shader;
}

// Fade a model through _Fade, not through the alpha of _Color: the cut-out test includes the
// tint's alpha, so below 0.5 the animal would vanish at once. _Fade is applied after the test and
// clamped, so 0.25 gives a quarter of the opacity and 3 counts as 1.
std::shared_ptr<engine::Shader> AnimalFadeShader() {
    static std::shared_ptr<engine::Shader> shader = [] {
        engine::RenderState st;
        st.blend = engine::BlendMode::Alpha;
        // The define goes in front of the fragment source to select the branch that writes alpha;
        // the vertex source doesn't test it. That alpha shows only with blending on, and the
        // transparent queue draws the model over what is already behind it.
        auto s = std::make_shared<engine::Shader>("Animals/AnimalFade", kVertex,
                                                  std::string("#define ANIMAL_FADE 1\n") + kFragment, st,
                                                  engine::RenderQueue::Transparent);
        s->Defaults().SetColor(engine::PropertyToID("_Color"), engine::Colors::White);
        // Fully opaque by default, so swapping a model to this shader doesn't make it disappear
        // before a fade has begun.
        s->Defaults().SetFloat(engine::PropertyToID("_Fade"), 1);
        return s;
    }();
    return shader;
}

}  // namespace florimo::content
