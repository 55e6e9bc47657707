// "Effects": every effect of the world fired in turn over a little pond and meadow, for looking at them.
#include <cmath>

#include "content/demo/MeshObject.h"
#include "content/effects/EffectsContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/effects/HabitatEffects.h"

namespace florimo::content {
using namespace engine;

namespace {

// Fires the water effects over the pond (x < 0) and the land effects over the meadow (x > 0) every
// `period` seconds; the effects that want a call every frame get one.
class EffectsShowcase final : public Component {
public:
    // Seconds between two rounds of the one-shot effects at the end of Update. The effects fired
    // by frame count do not depend on it.
    float period = 1.6f;

    // Runs from the most frequent calls to the rarest: every frame, then by frame count, then by
    // timer. Each effect is looked up through Instance() on every use and skipped when that is
    // null, so a missing effect does no harm to the others.
    void Update() override {
        const float t = Time::time;
        // Every frame: a swimmer circling on the pond leaves its wake; the tree tool's splash and the
        // water ring are marked; a growing animal glows.
        const Vector3 swimmer(-4 + 1.2f * std::cos(t), 0, 1 + 1.2f * std::sin(t));
        if (auto* e = WaterBackTrail::Instance()) e->Fire(swimmer);
        if (auto* e = WaterSurcfaceEffect::Instance()) e->MarkAtPos({-6.5f, 0, -1.5f});
        if (auto* e = WaterRingEffect::Instance()) e->MarkAtPos({-2, 0, -2.5f});
        if (auto* e = AnimalGlow::Instance()) e->Fire({3 + 0.3f * std::sin(9 * t), 0.6f, -1.5f});
        // These groups count frames, not seconds, so their rate follows the frame rate: at 60
        // frames a second this one fires 20 times a second and the group of 40 fires 1.5 times.
        if (Time::frameCount % 3 == 0)
            if (auto* e = FoodGlow::Instance()) e->Fire({5.5f, 0.3f, -2.2f});
        if (Time::frameCount % 4 == 0) {
            if (auto* e = WaterDripleBubbles::Instance()) e->Fire({1.2f, 0.8f, -2.6f});
            if (auto* e = BubblesEffect::Instance()) e->Fire({-1.5f, 0, 0.5f});
        }
        if (Time::frameCount % 6 == 0) {
            if (auto* e = SnowEffect::Instance()) e->Fire({6, 4.5f, 5});
            if (auto* e = FallingLeafs::Instance()) e->Fire({0, 4.5f, 6});
            if (auto* e = ForestParticles::Instance()) e->Fire({-6, 1.5f, 6});
        }
        if (Time::frameCount % 20 == 0) {
            // The swimmer's position follows (cos t, sin t), so its heading is the derivative
            // (-sin t, cos t). The stroke lands 0.4 ahead of the swimmer along that heading.
            const Vector3 stroke = swimmer + Vector3(-std::sin(t), 0, std::cos(t)) * 0.4f;
            // The arguments are x, then z, which makes a yaw of 0 point along +z. At t = 0 the
            // heading is +z and the yaw 0; a quarter lap later the heading is -x and the yaw -90.
            const float yaw = std::atan2(-std::sin(t), std::cos(t)) * Mathf::Rad2Deg;
            if (auto* e = AnimalSwimRipple::Instance()) e->Fire(swimmer, 0.6f, yaw);
            if (auto* e = AnimalSwimFoam::Instance()) e->Fire(stroke, 0.6f, yaw);
            if (auto* e = WaterPaddlingEffect::Instance()) e->Fire(stroke);
        }
        if (Time::frameCount % 40 == 0) {
            if (auto* e = SleepEffect::Instance()) e->FireCO({4.5f, 0.5f, 1.5f});  // the view checks skipped here
            if (auto* e = SnoreEffect::Instance()) e->Fire({2.5f, 0.7f, 1.8f}, {1, 0, 0});
            if (auto* e = EatEffect::Instance()) e->Fire({1.5f, 0.4f, -0.5f}, Color(0.85f, 0.2f, 0.25f, 1));
            if (auto* e = EatIntenceEffect::Instance()) e->Fire({2.5f, 0.4f, -0.5f}, Color(0.3f, 0.35f, 0.9f, 1));
        }
        next -= Time::deltaTime;
        // Everything below waits for the timer, so calls meant for every frame must stay above
        // this return.
        if (next > 0) return;
        // The timer restarts at the full period and drops any overshoot. With steps of 0.5 s and a
        // period of 1.6 s, a round comes every 2 s. A long pause therefore causes one round, not
        // several to catch up.
        next = period;
        if (auto* e = BoomEffect::Instance()) e->Fire({6, 0, 1.5f}, 0);
        if (auto* e = WaterDiveSplash::Instance()) e->Fire({-4.5f, 0, -2}, 1);
        if (auto* e = PickWaterFoodEffect::Instance()) e->Fire({-1.5f, 0, 2.5f});
        if (auto* e = DropFoodEffect::Instance()) e->Fire({1.5f, 0, 3});
        if (auto* e = PickFoodEffect::Instance()) e->Fire({3.5f, 0.2f, 3.5f});
        if (auto* e = FoodBoxDust::Instance()) e->Fire({5.5f, 1.2f, 4});
        if (auto* e = SurpriseEffect::Instance()) e->Fire({1.5f, 1.4f, 1.5f});
        if (auto* e = SnoreEndEffect::Instance()) e->WaitAndFire(0.8f, {2.5f, 1.6f, 1.8f}, 0.35f);
        if (auto* e = BigDirtEffect::Instance()) e->Fire({7.5f, 0, -2.5f});
        if (auto* e = HabitatBoom::Instance()) e->Fire({-7, 0, 4});
    }

private:
    // Seconds left until the next round. The small start value brings the first round after about
    // 0.3 s instead of a full period.
    float next = 0.3f;
};

// Sets up light, camera and ground by hand, then adds the same effects the world uses through
// BuildEffects, so changes to effects.json show up here too.
void BuildShowcase(Scene& scene) {
    // Render settings are static and not part of the scene object, so values set earlier would
    // otherwise carry over. The reset has to come before the ambient light is set.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.5f, 0.55f, 0.62f, 1);

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    camera.backgroundColor = Color(0.62f, 0.78f, 0.93f, 1);
    cameraObject.transform().SetPosition({0, 7, -13});
    // LookAt turns the camera from where it stands, so the position must be set first. The target
    // lies 14 units ahead and 6.2 below, a downward tilt of about 24 degrees.
    cameraObject.transform().LookAt(Vector3(0, 0.8f, 1));

    GameObject& sunObject = scene.CreateGameObject("Sun");
    Light& sun = sunObject.AddComponent<Light>();
    sun.intensity = 0.95f;
    sunObject.transform().SetRotation(Quat::Euler(50, -35, 0));

    auto standard = Shaders::Builtin("Standard");
    auto grass = std::make_shared<Material>(standard, "Showcase meadow");
    grass->SetColor(Color(0.42f, 0.62f, 0.3f, 1));
    GameObject& meadow = MeshObject(scene, "Meadow", Primitives::Plane(30, 1), grass);
    // The meadow lies 0.05 below the pond, whose surface is at height 0. At equal heights the two
    // planes would flicker where they overlap.
    meadow.transform().SetPosition({0, -0.05f, 4});
    auto water = std::make_shared<Material>(standard, "Showcase pond");
    water->SetColor(Color(0.2f, 0.45f, 0.7f, 1));
    GameObject& pond = MeshObject(scene, "Pond", Primitives::Plane(1, 1), water);
    pond.transform().SetPosition({-4, 0, 0.5f});
    // The unit plane becomes 9 by 8. Centred at x -4 and z 0.5 it covers x from -8.5 to 0.5 and z
    // from -3.5 to 4.5, which holds the swimmer's whole circle.
    pond.transform().SetLocalScale({9, 1, 8});

    BuildEffects(scene);
    scene.CreateGameObject("Showcase").AddComponent<EffectsShowcase>();
}

}  // namespace

void RegisterEffectsShowcase(SceneManager& scenes) { scenes.RegisterScene("Effects", BuildShowcase); }

}  // namespace florimo::content
