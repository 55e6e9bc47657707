// The thought bubbles of hungry young ground animals in the zoom view: when they show, what they
// show, and when they go and come back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "src/animals/Bones.h"
#include "src/animals/Popup.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/cameras/CameraController.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Spawns young animals at measured spots before a fixed zoom camera, lets simulated time run and
// reads the popup pool to see which bubbles are up. SetUp stores the camera's position and level
// heading once; InView turns these into map points, Kid spawns an animal at one, and Shown filters
// the pool. The camera is not turned in these tests: an animal is moved behind it instead. All the
// kids belong to one population, so its feeding time decides the hunger of each.
class ThoughtBubbleTest : public AnimalWorld {
protected:
    // The pool and the camera are read after Build, which sets up the scene they belong to.
    // Dropping the height from the view direction and normalizing again makes InView(7) seven
    // units along the ground, however far the camera tilts down.
    void SetUp() override {
        AnimalWorld::SetUp();
        Build(true);
        pool = PopupPool::Instance();
        ASSERT_TRUE(pool);
        const engine::Transform& cam = CameraController::Instance()->MainCamera()->transform();
        eye = cam.Position();
        const Vector3 f = glm::normalize(Vector3(cam.Forward().x, 0, cam.Forward().z));
        ahead = Vector2(f.x, f.z);
    }
    // A map point `distance` units from the camera along its view, `side` units to its right.
    [[nodiscard]] Vector2 InView(float distance, float side = 0) const {
        const Vector2 right(-ahead.y, ahead.x);
        return Vector2(eye.x, eye.z) + ahead * distance + right * side;
    }
    // A hungry kid of the population, standing still where it is put.
    AnimalGameObject* Kid(AnimalCategory kind, Vector2 at) {
        // The growth stage is set before the first frame, so that frame already sees a kid. Only
        // the movement is switched off afterwards: the behaviour has to go on running, since it
        // does the thinking.
        const auto prefab = engine::Resources::Load<engine::Prefab>(content::TemplatePath(kind));
        AnimalObjectInstance* record = ac->SpawnAnimal(at, *prefab, &population, nullptr, Vector3(at.x, 0, at.y));
        EXPECT_TRUE(record);
        auto* a = dynamic_cast<AnimalGameObject*>(record->animalGameObject.Get());
        a->Growth = GrowthState::Kid;
        Frame();
        a->Movement->SetEnabled(false);
        return a;
    }
    static void Put(AnimalGameObject* a, Vector2 at) { a->transform().SetPosition({at.x, 0, at.y}); }
    static TerrestrialBehaviour& Brain(AnimalGameObject* a) {
        auto* b = dynamic_cast<TerrestrialBehaviour*>(a->animalBehaviour);
        EXPECT_TRUE(b);
        return *b;
    }
    // A bubble on its way out no longer counts, so a test can expect an empty list before the pool
    // has finished hiding it.
    [[nodiscard]] std::vector<const Popup*> Shown() const {
        std::vector<const Popup*> out;
        for (const auto& p : pool->popups)
            if (p && p->Showing && p->state != Popup::State::Hiding) out.push_back(p.Get());
        return out;
    }

    AnimalPopulation master;
    // Built from master, so it must stay declared after it.
    AnimalPopulationInstance population{master};  // never fed: hungry from the start
    PopupPool* pool = nullptr;
    Vector3 eye{0};
    Vector2 ahead{0};
};

TEST_F(ThoughtBubbleTest, AHungryKidInViewThinksOfItsFoodAndThinksAgainTenSecondsAfterTheCameraTurnedAway) {
    AnimalGameObject* hare = Kid(AnimalCategory::Hare, InView(7));
    // 9.5 s and then 1 s more put the two checks on either side of the 10 s wait.
    Run(9.5f);
    EXPECT_TRUE(Shown().empty()) << "thinking became possible less than 10 s ago";
    Run(1);
    ASSERT_EQ(Shown().size(), 1u);
    const Popup& bubble = *Shown().front();
    EXPECT_EQ(bubble.Tex, ac->MushroomTexture) << "a hare loves mushrooms";
    EXPECT_EQ(bubble.Follow.Get(), hare->ActiveBones->ThinkBubbleBone.Get());
    EXPECT_EQ(bubble.offset, Vector3(0, 0.25f, 0));
    EXPECT_EQ(bubble.mf->SharedMesh(), ac->ThoughtModel);
    EXPECT_EQ(Brain(hare).lastPopup.Get(), &bubble);
    Run(5);
    EXPECT_EQ(Shown().size(), 1u) << "it stays while the camera looks";

    Put(hare, InView(-4));  // behind the camera
    Frame();
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Brain(hare).lastPopup);
    // Time out of view counts toward the wait: one frame, 1.5 s away and 8 s back in view make
    // about 9.5 s since hiding, and the last second passes 10.
    Run(1.5f);
    Put(hare, InView(7));
    Run(8);
    EXPECT_TRUE(Shown().empty()) << "back in view, but hidden less than 10 s ago";
    Run(1);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(ThoughtBubbleTest, OnlyAHungryYoungAnimalAwakeNearTheCameraAndInFrontOfItThinks) {
    struct Case {
        const char* name;
        float distance;
        GrowthState growth;
        bool fed, asleep, thinks;
    } cases[] = {
        {"hungry kid at 7 units", 7, GrowthState::Kid, false, false, true},
        {"teenager", 7, GrowthState::Teenager, false, false, true},
        {"adult", 7, GrowthState::Adult, false, false, false},
        {"fed a moment ago", 7, GrowthState::Kid, true, false, false},
        {"16 units away", 16, GrowthState::Kid, false, false, false},
        {"behind the camera", -4, GrowthState::Kid, false, false, false},
        {"asleep", 7, GrowthState::Kid, false, true, false},
    };
    for (const Case& c : cases) {
        // Set anew for each case because the population is shared; a fed case would otherwise
        // leave the next animal without hunger.
        population.LastFavTime = c.fed ? engine::Time::time : -9999;
        AnimalGameObject* a = Kid(AnimalCategory::Hare, InView(7));
        a->Growth = c.growth;
        Put(a, InView(c.distance));
        if (c.asleep) Brain(a).SwitchState(AnimationState::SLEEP);
        // Longer than the 10 s wait, so a missing bubble is due to the case and not to checking
        // too early.
        Run(11);
        EXPECT_EQ(Shown().size(), c.thinks ? 1u : 0u) << c.name;
        if (c.growth != GrowthState::Adult) {
            EXPECT_EQ(Brain(a).Hungry, !c.fed) << c.name;
        }
        a->RemoveMe();
        // The old bubble has to be gone before the next case, whose hare would want the same
        // mushroom picture and be held back by it.
        Run(1.5f);
        ASSERT_TRUE(Shown().empty()) << "the bubble goes with its animal";
    }
}

TEST_F(ThoughtBubbleTest, EachShowsItsFirstLovedFoodAndNoTwoBubblesShowTheSamePicture) {
    // Hares love mushrooms, deer acorns, bears fish and blueberries (blueberries come first).
    Kid(AnimalCategory::Hare, InView(7, -2));
    Kid(AnimalCategory::Hare, InView(7, -0.5f));
    Kid(AnimalCategory::Deer, InView(7, 1));
    AnimalGameObject* bear = Kid(AnimalCategory::Bear, InView(8, 3));
    AnimalGameObject* picky = Kid(AnimalCategory::Fox, InView(8, -4));
    // Zero means no loved food at all; the fox is otherwise a hungry kid in view like the others.
    Brain(picky).LovedFood = 0;
    Run(11);
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (const Popup* p : Shown()) pictures.push_back(p->Tex);
    // Five kids give three pictures: mushroom, acorn and blueberry. With three in total and one of
    // each, none can be a duplicate.
    ASSERT_EQ(pictures.size(), 3u) << "one of the two hares waits; an animal with no favourite shows none";
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), ac->MushroomTexture), 1);
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), ac->AcornTexture), 1);
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), ac->BlueBerryTexture), 1);
    EXPECT_TRUE(Brain(bear).lastPopup);
}

TEST_F(ThoughtBubbleTest, TheBubbleGoesWhenTheViewChanges) {
    AnimalGameObject* hare = Kid(AnimalCategory::Hare, InView(7));
    Run(10.5f);
    ASSERT_EQ(Shown().size(), 1u);
    world->SetViewMode(NatureViewMode::OverView, true);
    Run(1.5f);
    EXPECT_TRUE(Shown().empty());
    // The animal must drop its own reference too, not just the pool its bubble.
    EXPECT_FALSE(Brain(hare).lastPopup);
}

}  // namespace
}  // namespace florimo::testing
