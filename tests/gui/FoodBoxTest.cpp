// A food box on the real touch service, tapped by scripted fingers: an empty box rumbles and puffs its
// dust once per rumble; a box with items in it does neither.
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/food/FoodInventoryController.h"
#include "src/gui/ZoomBars.h"
#include "src/input/STColliderButton.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {

// An orthographic camera showing 8 units over 800 pixels; the acorn box is 2 x 2 units around the
// screen's centre (pixels 540..740 by 300..500), with its crate and five items, and the dust effect.
class FoodBoxWorld : public TouchWorld {
public:
    FoodBoxWorld(const std::string& script, int acorns) : TouchWorld(script) {
        Scene& scene = runtime.ActiveScene();
        auto& cam = scene.CreateGameObject("gui camera").AddComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 4;
        service->MainCamera = &cam;
        scene.BeginBuild();
        auto& inventory = scene.CreateGameObject("inventory").AddComponent<FoodInventoryController>();
        inventory.StartFoodCount = acorns;
        dust = &scene.CreateGameObject("dust").AddComponent<ParticleSystem>();
        dust->main.playOnAwake = false;
        dust->emission.rateOverTime = 0;  // only what the box asks for
        dust->gameObject().AddComponent<FoodBoxDust>();
        auto& go = scene.CreateGameObject("AcornToolButton");
        go.SetLayer(5);
        go.transform().SetPosition({0, 0, 10});
        go.AddComponent<BoxCollider>().SetSize({2, 2, 1});
        auto& collider = go.AddComponent<STColliderButton>();
        collider.AllowMouseout = true;
        collider.Priority = static_cast<int>(TouchPriority::GUI);
        box = &go.AddComponent<FoodButton>();
        box->TouchButton = &collider;
        box->FoodCategory = FoodCategory::Acorn;
        box->foodController = &inventory;
        auto& movable = scene.CreateGameObject("MovableBox", &go.transform());
        auto& crate = scene.CreateGameObject("FoodBox", &movable.transform());
        box->MovableBox = &movable.transform();
        box->FoodBox = &crate.transform();
        for (int i = 0; i < 5; ++i)
            box->FoodIndicators.push_back(&scene.CreateGameObject("FoodIndicator", &movable.transform()).transform());
        scene.EndBuild();
        box->Enable();
    }
    // How far the box has jumped above its resting place.
    [[nodiscard]] float Lift() const { return box->MovableBox->LocalPosition().y; }

    FoodButton* box = nullptr;
    ParticleSystem* dust = nullptr;
};

}  // namespace

TEST(FoodBoxTest, AnEmptyBoxRumblesAndPuffsItsDustOncePerRumbleAndAFullOneDoesNeither) {
    // Frames are 0.02 s. Enabling the box starts a rumble 0.2 s later, over by frame 27; the taps come
    // after it. A rumble lasts 0.3 s and starts on the frame of the press, whose own step counts: 7
    // frames later its timer is 0.3 - 8 x 0.02 = 0.14 s and the box stands 0.1 x sin(pi x 0.14 / 0.3)
    // = 0.0995 above its place.
    struct Case {
        const char* name;
        const char* script;
        int acorns;
        int lastTap;  // the frame of the press the rumble would start from
        int puffs;
        bool lifted;
    };
    const Case cases[] = {
        {"empty, one tap", "@40 down 1 640 400\n@41 up 1\n", 0, 40, 1, true},
        // The second tap falls inside the first one's rumble: no new rumble, no second puff.
        {"empty, two taps in one rumble", "@40 down 1 640 400\n@41 up 1\n@44 down 1 640 400\n@45 up 1\n", 0, 40, 1, true},
        {"empty, two taps a rumble apart", "@30 down 1 640 400\n@31 up 1\n@50 down 1 640 400\n@51 up 1\n", 0, 50, 2, true},
        {"with items", "@40 down 1 640 400\n@41 up 1\n", 3, 40, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoodBoxWorld world(c.script, c.acorns);
        world.RunTo(c.lastTap + 7);
        EXPECT_EQ(world.box->DustPuffs(), c.puffs);
        if (c.puffs > 0) {
            EXPECT_GT(world.dust->ParticleCount(), 0) << "the dust shows";
            EXPECT_NEAR(world.dust->transform().Position().y, 0.25f, 1e-4f) << "a quarter unit above the box";
        } else {
            EXPECT_EQ(world.dust->ParticleCount(), 0);
        }
        if (c.lifted)
            EXPECT_NEAR(world.Lift(), 0.0995f, 0.002f);
        else
            EXPECT_LT(world.Lift(), 0.02f);
    }
}
