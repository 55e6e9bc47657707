#pragma once
// The component at the root of every spawned animal: the hub the other parts reach the animal through
// (its behaviour, movement, bones, radius and category). It shows the model that suits the view, gives
// the animal its individual look (tint, proportions per body part, growth stage, polar or variant skin),
// grows it when it eats, darkens it while it swims, asks for its sounds, and fades it in when spawned
// and out when removed (with AnimalFade).
//
// Lifecycle: Awake draws the growth stage and proportions (the animal is born at its size). Start runs
// once, before the first frame or earlier through MakePolar/MakeVariant: tint, models for the view,
// the "appear" sound and the fade-in (hidden for 1 s, then 1 s of fade). RemoveMe fades out for 0.5 s
// and then asks the ecosystem record to remove the animal, which destroys this object.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/foundation/BodyParts.h"

namespace engine {
class Texture;
}

namespace florimo {

class AnimalBehaviour;
class AnimalFade;
class Bones;
class Movement;
class NatureController;
class TransformScaleRandomizer;

enum class GrowthState { Kid = 0, Teenager = 1, Adult = 2 };
inline constexpr int TransformTypeCount = 6;

class AnimalGameObject : public EcosystemAnimal, public IBoneScaleSource {
public:
    using PerPart = std::array<float, TransformTypeCount>;

    // --- Template values ---
    float Radius = 0.3f;
    engine::Ref<engine::GameObject> AnimalGO, LODAnimalGO;
    engine::Ref<florimo::Bones> Bones, LODBones;
    engine::Gradient AnimalTintColor;
    engine::Ref<engine::SkinnedMeshRenderer> AnimalRender, LODAnimalRender;
    float OverViewScale = 1, ZoomViewScale = 1;
    float Incandescent = 0, PolarIncandescent = 0, VariantIncandescent = 0;
    std::shared_ptr<engine::Texture> PolarTexture, VariantTexture;
    engine::Vector2 HeadScaleRange{1, 1}, TailScaleRange{1, 1}, OverallScaleRange{1, 1}, LegsScaleRange{1, 1},
        NeckScaleRange{1, 1}, EarScaleRange{1, 1};
    float TeenageOverall = 0.9f, TeenageHead = 1, TeenageLegs = 1, TeenageEars = 0.8f, TeenageTail = 0.6f,
          TeenageNeck = 1;
    float KidOverall = 0.7f, KidHead = 1.1f, KidLegs = 1, KidEars = 0.7f, KidTail = 0.5f, KidNeck = 1.05f;
    float minAmbinenceSoundTime = 3, maxAmbinenceSoundTime = 6;

    // --- State ---
    AnimalBehaviour* animalBehaviour = nullptr;
    florimo::Movement* Movement = nullptr;
    engine::Ref<NatureController> natureController;  // checked: the world may go first at teardown
    engine::Ref<florimo::Bones> ActiveBones;
    florimo::AnimalFade* AnimalFade = nullptr;  // set by the fade component itself
    engine::Ref<engine::SkinnedMeshRenderer> ActiveMeshRenderer;
    bool destroyed = false;
    PerPart boneScaling{}, boneTargetScaling{}, beginScaling{}, baseRandomd{};
    float ambienceSoundTimer = 0;
    float lastTimePlayedTargetSound = -1000;
    GrowthState Growth = GrowthState::Kid;
    float orgR = 0.3f;
    std::vector<TransformScaleRandomizer*> tsrList;
    engine::Color finalColor{1}, underwaterColor{1};
    float colorBlend = 0;
    bool AnimateFx = false;
    bool started = false;

    AnimalGameObject();
    ~AnimalGameObject() override;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- Calls from the ecosystem and the other Parts ---
    void GoDie() override;
    void EmigrateTo(const engine::Vector2& pos, float emigrationRadius) override;
    void ShowOverViewVersion() override;
    void ShowZoomViewVersion() override;
    [[nodiscard]] float BoneScaleFor(TransformType type) const override;
    void Grow();
    // The player tapped the animal in the zoom view.
    void Targeted();
    void UpdateAudio() override;
    // Begins removal (idempotent): 0.5 s of fade-out, then the ecosystem removes the animal.
    void RemoveMe();
    void MakePolar() override;
    void MakeVariant() override;
    void OnFleeFrom(const engine::Vector3& position, float radius) override;
    [[nodiscard]] engine::Vector3 MovementPosition() const override;
    [[nodiscard]] const char* StateName() const override;
    [[nodiscard]] const char* InnerStateName() const override;
    // c interpolated toward opaque black by percent.
    [[nodiscard]] static engine::Color Darker(const engine::Color& c, float percent);

    // The growth factor of a body part at a stage (1 for an adult).
    [[nodiscard]] float GrowthFactor(GrowthState stage, TransformType type) const;
    // Sets boneTargetScaling (and Radius) for the current stage.
    void ApplyBoneTarget();

    static constexpr float RemoveFadeTime = 0.5f;
    static constexpr float FadeInTime = 1;
    static constexpr float TargetSoundInterval = 1;
    static constexpr float SleepingSoundInterval = 5;
    static constexpr float FullGrowSwell = 0.1f;

private:
    void StartOnce();
    void SetMaterials(const char* property, float value);
    void SetColor(const engine::Color& color);
    void SetSkin(float incandescent, const std::shared_ptr<engine::Texture>& texture);
    void UpdateRandomizers();
    engine::Sequence AnimateFadeAndDestroy(float time);
    engine::Sequence GrowTween();
    engine::Sequence FullGrowTween();
    [[nodiscard]] bool InZoomView() const;
};

}  // namespace florimo
