/*
 * Turns each species' JSON values and model data into a prefab that builds a complete animal.
 * RegisterAnimalTemplates stores one factory per species under its TemplatePath; the first load
 * merges the values through SpeciesValues, and instantiating the prefab runs BuildAnimal. That
 * adds the root's components first, overlays the JSON on their built-in values, then builds the
 * zoom and overview models and ties both to the same behaviour and movement. AssembleAnimals is
 * the separate, per-scene half: it gives the controller its shaders, thought looks and trail, and
 * adds the popup pool and trail spawner.
 */
#include "content/animals/templates/AnimalTemplates.h"

#include "content/cameras/ViewsScene.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/animals/AnimalModels.h"
#include "content/animals/ThoughtBubble.h"
#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalFade.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/AnimalTrail.h"
#include "src/animals/AnimationSoundFx.h"
#include "src/animals/BeaverBehaviour.h"
#include "src/animals/Bones.h"
#include "src/animals/FlyerBehaviour.h"
#include "src/animals/Movement.h"
#include "src/animals/Popup.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/animals/WolfBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/foundation/Components.h"
#include "src/light_sound/DayTime.h"

namespace florimo::content {
using engine::GameObject;
using engine::Log;
using engine::Vector2;
using nlohmann::json;

namespace {

// Serves both as the path to read and as the start of every log prefix, so an error names the file
// and then the species.
const char* const kFile = "animals/templates/templates.json";

// --- Reading values (a bad value is logged and the default kept) ---

// Every value of a species is a speed, distance, time, angle, factor or chance of a few thousand at
// most: a larger one (1e30) would make every animal's position NaN. Chances lie in [0, 1].
values::Limits SaneLimits(const char* key) {
    // The limits follow from the key's ending alone: "WalkProbability" gets 0 to 1, while
    // "WalkSpeedRange" gets -10000 to 10000. A new chance whose key ends otherwise would be held
    // only to the wide limits.
    if (std::string_view(key).ends_with("Probability")) return {0, 1};
    return {-10000, 10000};
}

// The field must already hold its default when it is passed in, since that is what stays when the
// value can't be used. The key does double duty, as the name to look up and as the choice of
// limits.
void Number(const json& obj, const char* key, float& field, const std::string& where) {
    values::Number(obj, key, field, where, SaneLimits(key));
}

void Range(const json& obj, const char* key, Vector2& field, const std::string& where) {
    values::Range(obj, key, field, where, SaneLimits(key));
}

// A list of names as a bit mask, bit = index of the name in `names`.
template <size_t N>
void Mask(const json& obj, const char* key, int& field, const std::array<const char*, N>& names, const std::string& where) {
    // A missing key leaves the component's own mask alone, whereas an empty list goes through the
    // loop and sets the mask to 0. Write [] to clear a mask, not nothing.
    const auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_array()) {
        Log::Error(where + ": " + key + " is not a list of names; keeping none");
        return;
    }
    int mask = 0;
    for (const json& n : *it) {
        // The type is tested first because get<std::string>() throws on a number or object. Such
        // an entry ends up at end() and is logged and skipped like an unknown name, and the rest
        // of the list still counts.
        const auto at = n.is_string() ? std::find(names.begin(), names.end(), n.get<std::string>()) : names.end();
        if (at == names.end()) {
            Log::Error(where + ": " + key + " names " + n.dump() + ", which is not known; left out");
            continue;
        }
        // With kCategories, ["Hare", "Deer"] sets bits 1 and 4: 2 | 16 = 18. Naming something
        // twice sets the same bit again and changes nothing.
        mask |= 1 << static_cast<int>(at - names.begin());
    }
    // The list replaces the earlier mask and is not added to it, so a species must name everything
    // it wants.
    field = mask;
}

// The position of a name in these three tables is its bit number, so "Bear" at index 2 gives 4 and
// "Night" at index 3 gives 8. Moving or inserting a name changes the meaning of every mask built
// from the table; add new ones at the end, in step with whatever tests the bits.
constexpr std::array<const char*, 7> kCategories = {"Bird", "Hare", "Bear", "Fox", "Deer", "Beaver", "Wolf"};
constexpr std::array<const char*, 4> kDayTimes = {"Day", "Dusk", "Dawn", "Night"};
constexpr std::array<const char*, 5> kFoods = {"Mushroom", "Acorn", "BlueBerry", "RedBerry", "Fish"};

// The values of a species: the defaults overlaid by the species' own.
json SpeciesValues(const json& doc, const std::string& species) {
    // The document itself must be an object, since value() throws on any other type. A "Default"
    // that is not an object counts as empty, so the species' own values still apply.
    json merged = doc.value("Default", json::object());
    if (!merged.is_object()) merged = json::object();
    const json all = doc.value("Species", json::object());
    // A merge patch goes into nested objects key by key but replaces arrays whole, and a null
    // removes the key. With a default Behaviour of PlayProbability 0.2 and Flock ["Hare"], a
    // species giving only Flock [] keeps the 0.2 and flocks with none. The contains() test has to
    // come first, because [] on a const object needs the key to exist.
    if (all.is_object() && all.contains(species) && all[species].is_object()) merged.merge_patch(all[species]);
    return merged;
}

// A key found neither in the species nor in "Default" leaves the value that Movement was
// constructed with.
void ApplyMovement(Movement& m, const json& v, const std::string& where) {
    Range(v, "WalkSpeedRange", m.WalkSpeedRange, where);
    Range(v, "RunSpeedRange", m.RunSpeedRange, where);
    Range(v, "RotationWalkSpeedRange", m.RotationWalkSpeedRange, where);
    Range(v, "RotationRunSpeedRange", m.RotationRunSpeedRange, where);
    Number(v, "StandingAltitude", m.StandingAltitude, where);
    Number(v, "SwimingAltitude", m.SwimingAltitude, where);
    Number(v, "SwimSpeed", m.SwimSpeed, where);
    Number(v, "NeighbourRadius", m.NeighbourRadius, where);
    Number(v, "MaxSpeedTilt", m.MaxSpeedTilt, where);
    Number(v, "WalkProbability", m.WalkProbability, where);
}

// Runs for every behaviour class; what only some classes have is read by ApplyTerrestrial,
// ApplyFlyer and ApplyBeaver from the same JSON object.
void ApplyBehaviour(AnimalBehaviour& b, const json& v, const std::string& where) {
    Number(v, "MaxTimeOutHome", b.MaxTimeOutHome, where);
    Number(v, "MaxOutHomeDistance", b.MaxOutHomeDistance, where);
    Number(v, "OutsideHomeProbability", b.OutsideHomeProbability, where);
    Mask(v, "FleeFrom", b.FleeFromAnimalCategories, kCategories, where);
    Mask(v, "Chase", b.ChaseAnimalCategories, kCategories, where);
    Mask(v, "Flock", b.FlockAnimalCategories, kCategories, where);
    Mask(v, "SleepTimes", b.SleepTimes, kDayTimes, where);
    Mask(v, "LovedFood", b.LovedFood, kFoods, where);
    Mask(v, "DislikedFood", b.DislikedFood, kFoods, where);
}

void ApplyAnimal(AnimalGameObject& a, const json& v, const std::string& where) {
    Range(v, "OverallScaleRange", a.OverallScaleRange, where);
    Range(v, "HeadScaleRange", a.HeadScaleRange, where);
    Range(v, "LegsScaleRange", a.LegsScaleRange, where);
    Range(v, "EarScaleRange", a.EarScaleRange, where);
    Range(v, "TailScaleRange", a.TailScaleRange, where);
    Range(v, "NeckScaleRange", a.NeckScaleRange, where);
    // The component keeps the two ends as separate floats, so they pass through a Vector2 to be
    // read as one range. It starts from the current ends, and an absent key therefore writes the
    // same two numbers back.
    Vector2 ambient(a.minAmbinenceSoundTime, a.maxAmbinenceSoundTime);
    Range(v, "AmbientSoundTime", ambient, where);
    a.minAmbinenceSoundTime = ambient.x;
    a.maxAmbinenceSoundTime = ambient.y;
}

// --- Assembly ---


std::shared_ptr<const engine::AnimationClip> ClipOf(const AnimalSpecies& s, const std::string& name) {
    // An empty name means the species has no such clip. That and a name not found among its clips
    // both give null without a log entry, so a field filled from here can be null.
    if (name.empty()) return nullptr;
    for (const auto& c : s.animationClips)
        if (c->name == name) return c;
    return nullptr;
}

// The behaviour class a species runs, by its "BehaviourClass" name: "Base" is the framework's generic
// behaviour.
AnimalBehaviour& AddBehaviour(GameObject& root, const json& v, const std::string& where) {
    // Terrestrial is the answer for a missing, malformed or unknown class. With an empty values
    // document it is therefore the class of every species, the bird included.
    std::string kind = "Terrestrial";
    if (const auto it = v.find("BehaviourClass"); it != v.end()) {
        if (it->is_string())
            kind = it->get<std::string>();
        else
            Log::Error(where + ": BehaviourClass is not a name; using Terrestrial");
    }
    // The class made here also decides which values are read later, because BuildAnimal picks the
    // extra Apply functions by dynamic_cast on the result. "Base" matches none of them and gets
    // only what ApplyBehaviour sets.
    if (kind == "Terrestrial") return root.AddComponent<TerrestrialBehaviour>();
    if (kind == "Wolf") return root.AddComponent<WolfBehaviour>();
    if (kind == "Beaver") return root.AddComponent<BeaverBehaviour>();
    if (kind == "Flyer") return root.AddComponent<FlyerBehaviour>();
    if (kind == "Base") return root.AddComponent<AnimalBehaviour>();
    Log::Error(where + ": BehaviourClass '" + kind + "' is not known; using Terrestrial");
    return root.AddComponent<TerrestrialBehaviour>();
}

void ApplyTerrestrial(TerrestrialBehaviour& t, const AnimalSpecies& s, const json& v, const std::string& where) {
    t.SwimAnimation = ClipOf(s, s.clips.Swim);
    t.IdleSwimingAnimation = ClipOf(s, s.clips.IdleSwim);
    t.EatHappyAnimation = ClipOf(s, s.clips.EatHappy);
    t.EatVeryHappyAnimation = ClipOf(s, s.clips.EatVeryHappy);
    t.EatSadAnimation = ClipOf(s, s.clips.EatSad);
    // The model's clip data sets the chew ranges and the sad reaction time first, and the JSON
    // reads below may override them. Turned round, the model's numbers would wipe out the JSON's.
    t.EatHappyChewRange = s.clips.EatHappyChewRange;
    t.EatVeryHappyChewRange = s.clips.EatVeryHappyChewRange;
    t.EatSadReactionTime = s.clips.EatSadReactionTime;
    Range(v, "EatHappyChewRange", t.EatHappyChewRange, where);
    Range(v, "EatVeryHappyChewRange", t.EatVeryHappyChewRange, where);
    Number(v, "EatSadReactionTime", t.EatSadReactionTime, where);
    Number(v, "RunAnimationSpeed", t.RunAnimationSpeed, where);
    Range(v, "PlayPeriodRange", t.PlayPeriodRange, where);
    Range(v, "PlayDurationRange", t.PlayDurationRange, where);
    Number(v, "PlayProbability", t.PlayProbability, where);
    Range(v, "ChaseDurationRange", t.ChaseDurationRange, where);
    Range(v, "ChasePeriodRange", t.ChasePeriodRange, where);
    Range(v, "EatPeriodRange", t.EatPeriodRange, where);
    Range(v, "MovementDurationRange", t.MovementDurationRange, where);
    Range(v, "MovementPeriodRange", t.MovementPeriodRange, where);
}

// The beaver's dive clip and its times under and over the water.
void ApplyBeaver(BeaverBehaviour& b, const AnimalSpecies& s, const json& v, const std::string& where) {
    b.DiveAnimation = ClipOf(s, s.clips.Dive);
    // A field of the beaver's own, filled from the same clip that ApplyTerrestrial puts in
    // IdleSwimingAnimation.
    b.IdleSwimAnimation = ClipOf(s, s.clips.IdleSwim);
    Range(v, "TimeBellowWaterInterval", b.TimeBellowWaterInterval, where);
    Range(v, "TimeOverWaterInterval", b.TimeOverWaterInterval, where);
    Number(v, "DiveAnimationSpeed", b.DiveAnimationSpeed, where);
    Number(v, "SwimUpAnimationSpeed", b.SwimUpAnimationSpeed, where);
}

// The bird's clips from its model and its flight values.
void ApplyFlyer(FlyerBehaviour& f, const AnimalSpecies& s, const json& v, const std::string& where) {
    // Names without a clip are dropped, so PeckAnimations holds no nulls, but it can end up
    // shorter than the list or empty.
    for (const std::string& peck : s.clips.Peck)
        if (auto clip = ClipOf(s, peck)) f.PeckAnimations.push_back(std::move(clip));
    f.GlideAnimation = ClipOf(s, s.clips.Glide);
    f.FlyOffAnimation = ClipOf(s, s.clips.FlyOff);
    Range(v, "FlyingHeightInterval", f.FlyingHeightInterval, where);
    Range(v, "PeckInterval", f.PeckInterval, where);
    Range(v, "GlideInterval", f.GlideInterval, where);
    Number(v, "FlyToTreeProbability", f.FlyToTreeProbability, where);
}

// An empty path stands for a bone the species doesn't have and gives null without a search, so
// callers that collect bones have to decide what to do with a null.
engine::Transform* Bone(GameObject& model, const std::string& path) {
    return path.empty() ? nullptr : model.transform().Find(path);
}

// The models' bones tip forward (nose up) with a positive local z rotation, z pointing to the animal's
// left; the bones' head and tail rolls are given for the steepest downhill (x) and uphill (y) slope
// with a positive value raising the head. Bones measures roll about the right axis from the uphill to
// the downhill end, so both the axis and the order turn round.
Bones& AddBones(GameObject& model, const AnimalSpecies& s, AnimalBehaviour& behaviour, Movement& movement) {
    auto& bones = model.AddComponent<Bones>();
    const AnimalBonePaths& p = s.bones;
    bones.HeadBone = Bone(model, p.HeadBone);
    bones.TopHeadBone = Bone(model, p.TopHeadBone);
    bones.TailBone = Bone(model, p.TailBone);
    bones.MouthBone = Bone(model, p.MouthBone);
    bones.NoseBone = Bone(model, p.NoseBone);
    bones.ThinkBubbleBone = Bone(model, p.ThinkBubbleBone);
    for (const std::string& e : p.extremities)
        if (engine::Transform* t = Bone(model, e)) bones.extremities.emplace_back(t);
    // Unlike the extremities above, a paw that isn't found is still added, as null. Each paw thus
    // keeps the index it has in p.Paws, and dropping one would shift those after it.
    for (const std::string& paw : p.Paws) bones.Paws.emplace_back(Bone(model, paw));
    bones.BoneRightAxis = {0, 0, -1};
    bones.BoneForwardAxis = {1, 0, 0};
    // Negating both ends and swapping them keeps the smaller one first. A clamping of x = -30
    // downhill and y = 20 uphill becomes {-20, 30}.
    bones.HeadBoneClamping = {-p.HeadBoneClamping.y, -p.HeadBoneClamping.x};
    bones.TailBoneClamping = {-p.TailBoneClamping.y, -p.TailBoneClamping.x};
    bones.NeckForwardAngleCorrector = p.NeckForwardAngleCorrector;
    // Takes whichever behaviour the species runs, a flyer or the base class as well, in spite of
    // the field's name.
    bones.terrestrial = &behaviour;
    bones.movement = &movement;
    bones.meshRenderer = model.GetComponent<engine::SkinnedMeshRenderer>();
    return bones;
}

// Called once per model, so the zoom and overview models each have randomizers for their own
// bones, all pointing to the one animal. A group without paths gets no component.
void AddScaleRandomizers(GameObject& model, const AnimalSpecies& s, AnimalGameObject& animal) {
    for (int g = 0; g < ScaleGroupCount; ++g) {
        const auto& paths = s.bones.ScaleGroups[static_cast<size_t>(g)];
        if (paths.empty()) continue;
        auto& r = model.AddComponent<TransformScaleRandomizer>();
        // The group's index is cast straight to the type, so ScaleGroups and TransformType must
        // stay in the same order.
        r.type = static_cast<TransformType>(g);
        r.animalGameObject = &animal;
        for (const std::string& path : paths)
            if (engine::Transform* t = Bone(model, path)) r.Transforms.push_back(t);
    }
}

void AddSoundFx(GameObject& model, const AnimalSpecies& s, AnimalBehaviour& behaviour) {
    auto& fx = model.AddComponent<AnimationSoundFx>();
    fx.behaviour = &behaviour;
    // Only indices 0 to 3 are cast to a paw; others are left out and the order of the rest is
    // kept, so 0, 3, -1, 2 becomes 0, 3, 2.
    for (int paw : s.bones.SwimPawOrder)
        if (paw >= 0 && paw < 4) fx.SwimPawOrder.push_back(static_cast<PawBones>(paw));
}

GameObject& BuildAnimal(engine::Scene& scene, AnimalCategory category, const json& values) {
    const AnimalSpecies& s = LoadedSpecies(category);
    const std::string where = std::string(kFile) + " " + s.name;
    GameObject& root = scene.CreateGameObject(s.name);

    // A sphere around the body for the zoom view's taps.
    GameObject& tap = scene.CreateGameObject("TapTarget", &root.transform());
    tap.SetLayer(AnimalTapLayer);
    tap.transform().SetLocalPosition(s.BodyCentre);
    // The larger of the body radius and half the height, so a tall, thin animal is still easy to
    // hit: radius 0.3 and height 1 give 0.5.
    tap.AddComponent<engine::SphereCollider>().SetRadius(std::max(s.Radius, s.Height * 0.5f));

    auto& animal = root.AddComponent<AnimalGameObject>();
    animal.AnimalCategory = category;
    animal.Radius = s.Radius;
    animal.AnimalTintColor = s.AnimalTintColor;
    animal.OverViewScale = s.OverViewScale;
    animal.ZoomViewScale = s.ZoomViewScale;
    animal.Incandescent = s.Incandescent;
    animal.PolarIncandescent = s.PolarIncandescent;
    animal.VariantIncandescent = s.VariantIncandescent;
    animal.PolarTexture = s.PolarTexture;
    animal.VariantTexture = s.VariantTexture;
    // KidScales and TeenageScales share one order: overall, head, legs, ears, tail, neck. They are
    // set by index and are the same for all species, so a reordered table would put scales on the
    // wrong parts.
    animal.KidOverall = KidScales[0], animal.KidHead = KidScales[1], animal.KidLegs = KidScales[2];
    animal.KidEars = KidScales[3], animal.KidTail = KidScales[4], animal.KidNeck = KidScales[5];
    animal.TeenageOverall = TeenageScales[0], animal.TeenageHead = TeenageScales[1];
    animal.TeenageLegs = TeenageScales[2], animal.TeenageEars = TeenageScales[3];
    animal.TeenageTail = TeenageScales[4], animal.TeenageNeck = TeenageScales[5];
    ApplyAnimal(animal, values.value("Animal", json::object()), where);

    const json behaviourValues = values.value("Behaviour", json::object());
    auto& behaviour = AddBehaviour(root, behaviourValues, where);
    auto& movement = root.AddComponent<Movement>();
    auto& fade = root.AddComponent<AnimalFade>();
    fade.animalGameObject = &animal;
    fade.normalShader = AnimalShader();
    fade.fadeShader = AnimalFadeShader();
    ApplyMovement(movement, values.value("Movement", json::object()), where);
    ApplyBehaviour(behaviour, behaviourValues, where);
    // Three independent tests, not an else-if chain, so a behaviour that derives from more than
    // one of these classes gets each matching set of values.
    if (auto* terrestrial = dynamic_cast<TerrestrialBehaviour*>(&behaviour))
        ApplyTerrestrial(*terrestrial, s, behaviourValues, where);
    if (auto* flyer = dynamic_cast<FlyerBehaviour*>(&behaviour)) ApplyFlyer(*flyer, s, behaviourValues, where);
    if (auto* beaver = dynamic_cast<BeaverBehaviour*>(&behaviour)) ApplyBeaver(*beaver, s, behaviourValues, where);

    // Both models must exist before the code below, which takes their renderers and animations and
    // looks up bones by path inside them.
    GameObject& zoom = BuildAnimalModel(category, AnimalDetail::Zoom, scene, &root.transform());
    GameObject& lod = BuildAnimalModel(category, AnimalDetail::OverView, scene, &root.transform());
    animal.AnimalGO = &zoom;
    animal.LODAnimalGO = &lod;
    animal.AnimalRender = zoom.GetComponent<engine::SkinnedMeshRenderer>();
    animal.LODAnimalRender = lod.GetComponent<engine::SkinnedMeshRenderer>();
    animal.Bones = &AddBones(zoom, s, behaviour, movement);
    animal.LODBones = &AddBones(lod, s, behaviour, movement);
    for (GameObject* model : {&zoom, &lod}) {
        AddScaleRandomizers(*model, s, animal);
        AddSoundFx(*model, s, behaviour);
    }

    behaviour.movement = &movement;
    // One behaviour holds the animation components of both models, so the clips below are set once
    // and serve either level of detail.
    behaviour.AnimationComponent = zoom.GetComponent<engine::Animation>();
    behaviour.LODAnimationComponent = lod.GetComponent<engine::Animation>();
    behaviour.idleAnimation = ClipOf(s, s.clips.Idle);
    behaviour.walkAnimation = ClipOf(s, s.clips.Walk);
    behaviour.runAnimation = ClipOf(s, s.clips.Run);
    behaviour.lookAroundAnimation = ClipOf(s, s.clips.LookAround);
    behaviour.sleepAnimation = ClipOf(s, s.clips.Sleep);
    behaviour.goToSleepAnimation = ClipOf(s, s.clips.GoToSleep);
    behaviour.wakeUpAnimation = ClipOf(s, s.clips.WakeUp);
    // Until the view is known both models stay hidden; the animal shows the right one at its start.
    zoom.SetActive(false);
    lod.SetActive(false);
    return root;
}

// A white ribbon that thins and fades toward its tail.
engine::Prefab TrailPrefab() {
    return engine::Prefab("Animals/Trail", [](engine::Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("AnimalTrail");
        auto& trail = go.AddComponent<engine::TrailRenderer>();
        trail.time = 0.45f;
        trail.minVertexDistance = 0.3f;
        trail.SetWidths(0.45f, 0.0f);
        trail.colorGradient = engine::Gradient::TwoColors({1, 1, 0.85f, 0.95f}, {1, 1, 1, 0});
        auto& arc = go.AddComponent<AnimalTrail>();
        arc.curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        return go;
    });
}

}  // namespace

// Registration and loading both take the path from here, so the prefix can change in this one
// place.
std::string TemplatePath(AnimalCategory category) { return "Animals/Templates/" + SpeciesName(category); }

const json& TemplateValues() {
    // Read on the first call and kept until the program ends, so the returned reference stays
    // valid and later edits to the file are not seen.
    static const json values = ReadContentObject(kFile, "the animals keep their built-in values");
    return values;
}

// The values are merged here, once, and moved into the prefab. The caller's document may go away
// afterwards, and each animal made from the prefab starts from the same values.
engine::Prefab MakeAnimalTemplate(AnimalCategory category, const json& values) {
    json v = SpeciesValues(values, SpeciesName(category));
    return engine::Prefab(TemplatePath(category), [category, v = std::move(v)](engine::Scene& scene) -> GameObject& {
        return BuildAnimal(scene, category, v);
    });
}

// The factories call TemplateValues() only when they run, so registering reads no JSON.
void RegisterAnimalTemplates() {
    RegisterAnimalModels();
    for (AnimalCategory c : AllSpecies)
        engine::Resources::RegisterFactory<engine::Prefab>(
            TemplatePath(c), [c] { return std::make_shared<engine::Prefab>(MakeAnimalTemplate(c, TemplateValues())); });
}

namespace {

// The thought bubble's model and pictures, which the animals take from their controller.
void SetThoughtLooks(AnimalController& ac) {
    // Has to come before the loads from "Animals/Thought/" below.
    RegisterThoughtBubble();
    ac.ThoughtModel = engine::Resources::Load<engine::Mesh>("Animals/Thought/Model");
    // Matched to ThoughtPictures by index, from the surprise at 0 to the fish at 5. Changing one
    // order without the other would show the wrong picture.
    std::shared_ptr<engine::Texture>* pictures[] = {&ac.SurpriseTexture, &ac.AcornTexture, &ac.MushroomTexture,
                                                    &ac.BlueBerryTexture, &ac.RedBerryTexture, &ac.FishTexture};
    for (size_t i = 0; i < std::size(pictures); ++i)
        *pictures[i] = engine::Resources::Load<engine::Texture>(std::string("Animals/Thought/") + ThoughtPictures[i]);
}

// The animals' thought bubbles: unlit (readable at night too), drawn over the world's opaque parts
// with their soft picture edges; they pop in with a little overshoot and shrink away easing in.
void AddPopupPool(engine::Scene& scene, const AnimalController& ac) {
    engine::GameObject& go = scene.CreateGameObject("PopupPool");
    auto& pool = go.AddComponent<PopupPool>();
    auto mesh = ac.ThoughtModel;
    // Made once and captured with the mesh, so all bubbles share this material and a change to the
    // shared one shows on each of them.
    auto material = std::make_shared<engine::Material>(engine::Shaders::Builtin("Unlit/Transparent"), "ThoughtBubble");
    pool.PopupPrefab = std::make_shared<engine::Prefab>("Popup", [mesh, material](engine::Scene& s) -> engine::GameObject& {
        engine::GameObject& popup = s.CreateGameObject("Popup");
        popup.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
        popup.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
        auto& p = popup.AddComponent<Popup>();
        // Keys are time, value, and the slopes in and out. The scale passes its goal, reaching
        // 1.12 at 0.55 of the way, and settles back to 1 at the end.
        p.PopInCurve = engine::AnimationCurve({{0, 0, 0, 3.5f}, {0.55f, 1.12f, 0, 0}, {1, 1, 0, 0}});
        // This curve rises from 0 to 1 as well, although it belongs to the shrinking: it starts
        // gently with slope 0.3 and ends steeply with 2.2.
        p.PopOutCurve = engine::AnimationCurve({{0, 0, 0, 0.3f}, {1, 1, 2.2f, 0}});
        return popup;
    });
}

}  // namespace

// Repeats the model registration that RegisterAnimalTemplates also does, so a stage may call both.
void AssembleAnimals(engine::Scene& scene, AnimalController& controller) {
    RegisterAnimalModels();
    controller.AnimalShader = AnimalShader();
    controller.FadeAnimalShader = AnimalFadeShader();
    // Must run before AddPopupPool, which copies the controller's ThoughtModel into the popup
    // prefab. The other way round, the bubbles would keep whatever mesh was set before.
    SetThoughtLooks(controller);
    AddPopupPool(scene, controller);
    controller.TrailPrefab = TrailPrefab();
    scene.CreateGameObject("AnimalTrails").AddComponent<AnimalTrailSpawner>();
}

}  // namespace florimo::content
