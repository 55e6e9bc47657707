/*
 * Turns a few random draws into an animal's look and keeps that look current on both of its
 * models. Three arrays carry the proportions: baseRandomd holds the draws, boneTargetScaling those
 * draws times the stage's growth factors, and boneScaling the values BoneScaleFor hands out, which
 * the two growth tweens move. Awake fills them; StartOnce then finds the behaviour and movement,
 * paints the materials and picks the model. Until StartOnce has run, the behaviour pointer is
 * null, so orders such as GoDie or OnFleeFrom do nothing. Removal runs as a coroutine, after which
 * the record or the object itself is destroyed.
 */
#include "src/animals/AnimalGameObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalFade.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/foundation/Components.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Color;
using engine::EndOfFrame;
using engine::Random;
using engine::Sequence;
using engine::Time;
using engine::Vector2;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {
// From fully wet the tint takes 1 / 0.5 = 2 seconds to dry.
constexpr float DryingRate = 0.5f;   // blend units per second leaving the water
constexpr float WettingRate = 5;     // ... and entering it
// Replaces the alpha that Darker computed, so the underwater tint is half transparent whatever the
// gradient gave.
constexpr float UnderwaterAlpha = 0.5f;

[[nodiscard]] size_t Index(TransformType t) { return static_cast<size_t>(t); }
}  // namespace

AnimalGameObject::AnimalGameObject() = default;
AnimalGameObject::~AnimalGameObject() = default;

// --- Creation ---

void AnimalGameObject::Awake() {
    Growth = Random::Value() >= 0.5f ? GrowthState::Teenager : GrowthState::Kid;
    // Gives readers a set of bones before StartOnce chooses by view.
    ActiveBones = LODBones;
    // The template radius is kept apart because ApplyBoneTarget overwrites Radius; scaling from
    // orgR keeps repeated calls from compounding.
    orgR = Radius;
    // The order has to match the TransformType values, since ApplyBoneTarget casts the same index
    // back to the enumeration.
    const Vector2 ranges[TransformTypeCount] = {OverallScaleRange, HeadScaleRange, LegsScaleRange,
                                                EarScaleRange,     TailScaleRange, NeckScaleRange};
    for (size_t i = 0; i < TransformTypeCount; ++i) baseRandomd[i] = Random::Range(ranges[i].x, ranges[i].y);
    ApplyBoneTarget();
    // Starting on the target means a newborn shows no growth tween; only Grow opens a gap between
    // the two arrays.
    boneScaling = boneTargetScaling;
}

// The factor multiplies the animal's own random proportion, so individuals keep their differences
// through all stages: a head drawn at 1.2 is 1.32 on a kid with the default 1.1 and 1.2 on an
// adult.
float AnimalGameObject::GrowthFactor(GrowthState stage, TransformType type) const {
    if (stage == GrowthState::Adult) return 1;
    const bool kid = stage == GrowthState::Kid;
    switch (type) {
        case TransformType::Overall: return kid ? KidOverall : TeenageOverall;
        case TransformType::Head: return kid ? KidHead : TeenageHead;
        case TransformType::Legs: return kid ? KidLegs : TeenageLegs;
        case TransformType::Ears: return kid ? KidEars : TeenageEars;
        case TransformType::Tail: return kid ? KidTail : TeenageTail;
        case TransformType::Neck: return kid ? KidNeck : TeenageNeck;
    }
    return 1;
}

// The draws in baseRandomd are not repeated here, so a stage change alters only the growth factor.
// Radius takes the overall draw without that factor: with 0.3 and a draw of 1.1 it is 0.33, while
// a kid's overall bone target is 1.1 * 0.7 = 0.77.
void AnimalGameObject::ApplyBoneTarget() {
    for (size_t i = 0; i < TransformTypeCount; ++i) {
        const auto type = static_cast<TransformType>(i);
        if (type == TransformType::Overall) Radius = orgR * baseRandomd[i];
        boneTargetScaling[i] = baseRandomd[i] * GrowthFactor(Growth, type);
    }
}

float AnimalGameObject::BoneScaleFor(TransformType type) const { return boneScaling[Index(type)]; }

// --- Start ---

void AnimalGameObject::Start() { StartOnce(); }

// The flag is set before any work because a second pass would multiply the view scales again and
// paint the plain incandescence over a polar or variant skin.
void AnimalGameObject::StartOnce() {
    if (started) return;
    started = true;
    animalBehaviour = GetComponent<AnimalBehaviour>();
    Movement = GetComponent<florimo::Movement>();
    natureController = NatureController::Instance();

    if (engine::GameObject* zoom = AnimalGO.Get()) {
        auto& t = zoom->transform();
        t.SetLocalScale(t.LocalScale() * ZoomViewScale);
    }
    if (engine::GameObject* lod = LODAnimalGO.Get()) {
        auto& t = lod->transform();
        t.SetLocalScale(t.LocalScale() * OverViewScale);
    }

    // One random point on the gradient gives this animal its tint for life; the underwater colour
    // is derived from it, so it must be drawn first.
    finalColor = AnimalTintColor.Evaluate(Random::Value());
    underwaterColor = Darker(finalColor, Random::Range(0.4f, 0.5f));
    underwaterColor.a = UnderwaterAlpha;
    SetMaterials("_Incandescent", Incandescent);
    SetColor(finalColor);

    const bool zoomView = InZoomView();
    // The clips move to the player of the model about to be shown, before the other model is
    // switched off.
    if (animalBehaviour) animalBehaviour->SwitchAnimationComponent(!zoomView);
    if (engine::GameObject* zoom = AnimalGO.Get()) zoom->SetActive(zoomView);
    if (engine::GameObject* lod = LODAnimalGO.Get()) lod->SetActive(!zoomView);
    ActiveMeshRenderer = zoomView ? AnimalRender : LODAnimalRender;
    ActiveBones = zoomView ? Bones : LODBones;

    AnimalEffects::Species(AnimalCategory, "Appear", transform().Position());
    if (florimo::AnimalFade* fade = AnimalFade) fade->FadeIn(FadeInTime);
    ambienceSoundTimer = Random::Range(minAmbinenceSoundTime, maxAmbinenceSoundTime);
    tsrList = gameObject().GetComponentsInChildren<TransformScaleRandomizer>(true);
}

bool AnimalGameObject::InZoomView() const {
    return natureController && natureController->ViewMode == NatureViewMode::ZoomView;
}

// Both models are written, shown or not, so a change of view needs no repainting. A missing
// renderer or material is skipped.
void AnimalGameObject::SetMaterials(const char* property, float value) {
    for (engine::SkinnedMeshRenderer* r : {AnimalRender.Get(), LODAnimalRender.Get()})
        if (r)
            if (engine::Material* m = r->GetMaterial()) m->SetFloat(property, value);
}

void AnimalGameObject::SetColor(const Color& color) {
    for (engine::SkinnedMeshRenderer* r : {AnimalRender.Get(), LODAnimalRender.Get()})
        if (r)
            if (engine::Material* m = r->GetMaterial()) m->SetColor("_Color", color);
}

// Without a texture the whole call is dropped, incandescence included. StartOnce has to come
// before the writes: run later, it would put the plain incandescence back over the skin's.
void AnimalGameObject::SetSkin(float incandescent, const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return;
    StartOnce();
    for (engine::SkinnedMeshRenderer* r : {AnimalRender.Get(), LODAnimalRender.Get()})
        if (r)
            if (engine::Material* m = r->GetMaterial()) {
                m->SetFloat("_Incandescent", incandescent);
                m->SetMainTexture(texture);
            }
}

void AnimalGameObject::MakePolar() { SetSkin(PolarIncandescent, PolarTexture); }
void AnimalGameObject::MakeVariant() { SetSkin(VariantIncandescent, VariantTexture); }

// For example, a red of 1 with percent 0.4 becomes 1 + (0 - 1) * 0.4 = 0.6.
Color AnimalGameObject::Darker(const Color& c, float percent) {
    return c + (engine::Colors::Black - c) * percent;
}

// --- Each frame ---

void AnimalGameObject::Update() {
    // A missing culling camera counts as visible; a missing nature controller does not, because
    // InZoomView is then false.
    const CullableCamera* cull = natureController ? natureController->CullingCamera.Get() : nullptr;
    const engine::SkinnedMeshRenderer* shown = ActiveMeshRenderer.Get();
    AnimateFx = InZoomView() && shown && (!cull || cull->CullTestBounds(shown->WorldBounds()));

    const float swimTime = animalBehaviour ? animalBehaviour->TimeSwiming : 0;
    // The first second of swimming maps straight to the blend target, 0.3 s giving 0.3.
    // WettingRate is faster than that climb, so entering the water follows the swim time, while
    // DryingRate applies only once the target is back at 0.
    const float blendTarget = Mathf::Clamp01(swimTime);
    const float rate = blendTarget == 0 ? DryingRate : WettingRate;
    colorBlend = Mathf::MoveTowards(colorBlend, blendTarget, rate * Time::deltaTime);
    // At either end nothing is written, which spares the materials a write each frame while the
    // animal stays dry or soaked.
    if (colorBlend > 0 && colorBlend < 1) {
        const float k = Mathf::SmoothStep(0, 1, colorBlend);
        SetColor(finalColor + (underwaterColor - finalColor) * k);
    }
}

// --- Views ---

void AnimalGameObject::ShowOverViewVersion() {
    // The player is chosen from the controller's ViewMode but the model from the method called, so
    // ViewMode must already hold the new view for the two to agree. The same holds for
    // ShowZoomViewVersion.
    if (animalBehaviour) animalBehaviour->SwitchAnimationComponent(!InZoomView());
    if (engine::GameObject* zoom = AnimalGO.Get()) zoom->SetActive(false);
    if (engine::GameObject* lod = LODAnimalGO.Get()) lod->SetActive(true);
    ActiveMeshRenderer = LODAnimalRender;
    ActiveBones = LODBones;
}

void AnimalGameObject::ShowZoomViewVersion() {
    if (animalBehaviour) animalBehaviour->SwitchAnimationComponent(!InZoomView());
    if (engine::GameObject* lod = LODAnimalGO.Get()) lod->SetActive(false);
    if (engine::GameObject* zoom = AnimalGO.Get()) zoom->SetActive(true);
    ActiveMeshRenderer = AnimalRender;
    ActiveBones = Bones;
}

// --- Orders ---

void AnimalGameObject::GoDie() {
    if (animalBehaviour) animalBehaviour->SwitchState(AnimationState::DIE);
}

void AnimalGameObject::EmigrateTo(const Vector2& pos, float emigrationRadius) {
    if (animalBehaviour) animalBehaviour->EmigrateTo(pos, emigrationRadius);
}

void AnimalGameObject::OnFleeFrom(const Vector3& position, float radius) {
    if (animalBehaviour) animalBehaviour->OnFleeFrom(position, radius);
}

const char* AnimalGameObject::StateName() const {
    // Indexed by the value of AnimationState, so a new state needs its name here and a higher
    // bound below.
    static const char* const names[] = {"NONE", "MOVE", "IDLE", "LOOK", "DIE", "EMIGRATE", "SLEEP", "OTHER"};
    if (!animalBehaviour) return "NONE";
    const int s = static_cast<int>(animalBehaviour->state());
    return s >= 0 && s < 8 ? names[s] : "OTHER";
}

const char* AnimalGameObject::InnerStateName() const {
    static const char* const names[] = {"NONE", "IDLE", "WALK", "RUN", "EAT"};
    // The cast yields null both for a missing behaviour and for one that is not terrestrial;
    // either way the name is empty.
    const auto* ground = dynamic_cast<const TerrestrialBehaviour*>(animalBehaviour);
    if (!ground) return "";
    const int s = static_cast<int>(ground->terrestrialState());
    return s >= 0 && s < 5 ? names[s] : "NONE";
}

Vector3 AnimalGameObject::MovementPosition() const { return Movement ? Movement->position : transform().Position(); }

// --- Growth ---

void AnimalGameObject::UpdateRandomizers() {
    for (TransformScaleRandomizer* r : tsrList)
        if (r) r->UpdateScale();
}

// A kid becomes a teenager and a teenager an adult, each with a tween to new targets. An adult
// keeps its stage and only swells for a moment.
void AnimalGameObject::Grow() {
    const Vector3 at = transform().Position();
    if (Growth == GrowthState::Adult) {
        AnimalEffects::Global("AnimalFullGrow", at);
        StartCoroutine(FullGrowTween());
        return;
    }
    Growth = Growth == GrowthState::Kid ? GrowthState::Teenager : GrowthState::Adult;
    AnimalEffects::Global("AnimalGrow", at);
    ApplyBoneTarget();
    StartCoroutine(GrowTween());
}

Sequence AnimalGameObject::GrowTween() {
    // Duration and curve are copied before the first wait, so the controller is not touched again
    // on later frames.
    const AnimalController* controller = AnimalController::Instance();
    const float d = controller ? controller->GrowDuration : 1.48f;
    const engine::AnimationCurve curve =
        controller && controller->GrowCurve.Length() > 0 ? controller->GrowCurve : engine::AnimationCurve::Linear(0, 0, 1, 1);
    float t = 0;
    // Starting from the current scale, not the previous target, avoids a visible jump. With a draw
    // of 1, a teenager's overall scale passes 0.8 on its way from 0.7 to 0.9 when the curve gives
    // 0.5.
    beginScaling = boneScaling;
    while (t <= d) {
        // One burst each frame of the tween, at a random spot on a flat disc of three quarters of
        // the radius around the animal.
        if (AnimalEffects::Glow) {
            const engine::Transform& around = animalBehaviour ? animalBehaviour->transform() : transform();
            const float distance = Random::Range(0.0f, 0.75f * Radius);
            const float angle = Random::Range(0.0f, 2 * Mathf::PI);
            AnimalEffects::Glow(around.Position() + Vector3(std::sin(angle), 0, std::cos(angle)) * distance);
        }
        t += Time::deltaTime;
        const float a = curve.Evaluate(t / d);
        for (size_t i = 0; i < TransformTypeCount; ++i)
            boneScaling[i] = beginScaling[i] + a * (boneTargetScaling[i] - beginScaling[i]);
        UpdateRandomizers();
        co_await EndOfFrame{};
    }
    // The last step can overshoot d or end on a curve value other than 1, so the exact target is
    // set at the end.
    boneScaling = boneTargetScaling;
    UpdateRandomizers();
}

Sequence AnimalGameObject::FullGrowTween() {
    const AnimalController* controller = AnimalController::Instance();
    const float d = controller ? controller->FullGrowDuration : 1.48f;
    const engine::AnimationCurve curve = controller && controller->FullGrowCurve.Length() > 0
                                             ? controller->FullGrowCurve
                                             : engine::AnimationCurve::EaseInOut(0, 0, 1, 0);
    float t = 0;
    beginScaling = boneScaling;
    while (t <= d) {
        t += Time::deltaTime;
        const float a = curve.Evaluate(t / d);
        // The swell is added, not multiplied: where the curve gives 1, each part gains 0.1
        // whatever its own scale.
        for (size_t i = 0; i < TransformTypeCount; ++i) boneScaling[i] = beginScaling[i] + FullGrowSwell * a;
        UpdateRandomizers();
        co_await EndOfFrame{};
    }
    boneScaling = boneTargetScaling;
    UpdateRandomizers();
}

// --- Sounds ---

void AnimalGameObject::Targeted() {
    if (animalBehaviour && animalBehaviour->IsSleeping()) return;
    // The last-played time starts at -1000, so the first tap is not held back; a tap within the
    // interval neither sounds nor restarts it.
    if (Time::time - lastTimePlayedTargetSound <= TargetSoundInterval) return;
    AnimalEffects::Species(AnimalCategory, "Appear", transform().Position());
    lastTimePlayedTargetSound = Time::time;
}

// The countdown subtracts the frame time, so it keeps real time only when called once per frame. A
// sleeper gets a fixed interval, and after waking the remainder of it still runs before the next
// ambient sound.
void AnimalGameObject::UpdateAudio() {
    ambienceSoundTimer -= Time::deltaTime;
    if (ambienceSoundTimer > 0) return;
    const Vector3 at = transform().Position();
    if (animalBehaviour && animalBehaviour->IsSleeping()) {
        AnimalEffects::Global("AnimalSleeping", at);
        ambienceSoundTimer = SleepingSoundInterval;
        return;
    }
    AnimalEffects::Species(AnimalCategory, "AmbientSounds", at);
    ambienceSoundTimer = Random::Range(minAmbinenceSoundTime, maxAmbinenceSoundTime);
}

// --- Removal ---

void AnimalGameObject::RemoveMe() {
    if (destroyed) return;
    // Set before the coroutine starts, so further calls during the fade cannot begin a second
    // removal.
    destroyed = true;
    StartCoroutine(AnimateFadeAndDestroy(RemoveFadeTime));
}

Sequence AnimalGameObject::AnimateFadeAndDestroy(float time) {
    if (florimo::AnimalFade* fade = AnimalFade) fade->FadeOut(time);
    co_await engine::WaitSeconds{time};
    // The record is read after the wait, not before it. An animal without one destroys its own
    // object.
    if (AnimalObjectInstance* record = AnimalInstance)
        record->RemoveMe();
    else
        engine::Destroy(&gameObject());
}

}  // namespace florimo
