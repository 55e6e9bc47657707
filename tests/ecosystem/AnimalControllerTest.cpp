// The animal registry: spawning within the caps, removal, collision tracking, home changes and the
// ambient sound selection, with stand-in animals.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Drives the animal controller in a small test world with one fox population. A spawned animal
// exists in several places at once: the controller's list, its population's record, the scene and
// the native collision registry. The tests check that spawning, moving and removing keep these in
// step, and that a refused spawn changes none of those they look at. The last tests switch to the
// zoom view, where the controller picks the nearest animals for ambient sound on a timer.
class AnimalControllerTest : public EcoWorld {
protected:
    void SetUp() override {
        EcoWorld::SetUp();
        pop = Population(AnimalCategory::Fox);
        Build({pop});
        Frame();
        record = grid->PopulationOf(pop.get());
        prefab = pop->Animals[0].get();
    }

    // Spawns at the i-th point of a lattice with 3 units between points (no two collide).
    AnimalObjectInstance* SpawnAt(int i, AnimalPopulationInstance* popInst = nullptr) {
        // Rows of 20: index 0 is at (20, 20), 19 at (77, 20) and 20 at (20, 23). Circles of radius
        // 0.6 touch at 1.2 units, well below the spacing of 3.
        const Vector2 p(20 + 3.0f * static_cast<float>(i % 20), 20 + 3.0f * static_cast<float>(i / 20));
        return ac->SpawnAnimal(p, *prefab, popInst, nullptr, Vector3(0));
    }

    // Keeps the template alive that the prefab pointer below refers to.
    std::shared_ptr<AnimalPopulation> pop;
    // Looked up in the grid that SetUp builds. The cap test builds again and spawns without a
    // record.
    AnimalPopulationInstance* record = nullptr;
    const engine::Prefab* prefab = nullptr;
};

TEST_F(AnimalControllerTest, GlobalCapRefusesOnlyAboveThirtyFive) {
    struct Case {
        int living;
        bool spawns;
    };
    // The limit is tested before the new animal is counted: with 35 living one more is let in,
    // making 36, and only then are spawns refused.
    for (const Case c : {Case{35, true}, Case{36, false}}) {
        SCOPED_TRACE(c.living);
        // A new world for each case, so the count starts at zero.
        Build({pop});
        Frame();
        for (int i = 0; i < c.living; ++i) ASSERT_NE(SpawnAt(i), nullptr);
        // This lattice point is still free, so a refusal can only come from the cap.
        EXPECT_EQ(SpawnAt(c.living) != nullptr, c.spawns);
        EXPECT_EQ(ac->AnimalCount(), c.living + (c.spawns ? 1 : 0));
    }
}

TEST_F(AnimalControllerTest, SpawnRegistersLinksAndAnnounces) {
    std::vector<AnimalCategory> announced;
    auto spawned = ac->OnAnimalSpawned.Subscribe([&](AnimalCategory c) { announced.push_back(c); });
    // A credit that the spawn must use up entirely, not just reduce by one.
    record->TreeCount = 7;
    AnimalObjectInstance* a = ac->SpawnAnimal(Vector2(40, 40), *prefab, record, nullptr, Vector3(0));
    ASSERT_NE(a, nullptr);
    TestAnimal* animal = AnimalOf(a);
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->AnimalInstance, a);
    EXPECT_FLOAT_EQ(animal->CollisionRadius, 0.6f);
    EXPECT_FLOAT_EQ(a->CollisionRadius, 0.6f);
    // Still the initial value and not the spawn point: it is filled in by the first
    // UpdateCollision.
    EXPECT_EQ(a->lastPos, Vector2(0, 0));
    EXPECT_EQ(record->Animals, std::vector<AnimalObjectInstance*>{a});
    EXPECT_EQ(record->TreeCount, 0);
    EXPECT_FLOAT_EQ(record->lastSpawnTime, engine::Time::time);
    EXPECT_EQ(announced, std::vector<AnimalCategory>{AnimalCategory::Fox});
    // Placed on the ground, under the controller, in the native registry.
    const Vector3 p = animal->transform().Position();
    EXPECT_NEAR(p.y, NatureLib::GetDepth(40, 40), 1e-4f);
    EXPECT_EQ(animal->transform().Parent(), &ac->transform());
    // The query finds the new animal's own circle.
    EXPECT_EQ(ac->TestAnimalCollision(Vector2(40, 40), 0.1f), 1);
}

TEST_F(AnimalControllerTest, OccupiedPlaceIsRefusedAndKeepsTheCredit) {
    ASSERT_NE(ac->SpawnAnimal(Vector2(40, 40), *prefab, record, nullptr, Vector3(0)), nullptr);
    // The first spawn used up the credit, so it is set again to show that a refusal leaves it
    // alone.
    record->TreeCount = 5;
    // 1 unit away: the two circles of 0.6 overlap.
    EXPECT_EQ(ac->SpawnAnimal(Vector2(41, 40), *prefab, record, nullptr, Vector3(0)), nullptr);
    EXPECT_EQ(record->TreeCount, 5);
    EXPECT_EQ(record->Animals.size(), 1u);
    // 1.3 units away they do not.
    EXPECT_NE(ac->SpawnAnimal(Vector2(41.3f, 40), *prefab, record, nullptr, Vector3(0)), nullptr);
}

TEST_F(AnimalControllerTest, TemplateWithoutAnimalComponentGetsOneOrIsRefused) {
    const engine::Prefab bare = TestAnimalPrefab(AnimalCategory::Hare, true);
    int errors = 0;
    const int sub = engine::Log::Subscribe([&](const engine::LogEntry& e) { errors += e.type == engine::LogType::Error; });
    // Without this hook nothing can supply the missing component, so the template has to be
    // refused.
    EcosystemAnimal::AddAnimalComponent = nullptr;
    EXPECT_EQ(ac->SpawnAnimal(Vector2(40, 40), bare, nullptr, nullptr, Vector3(0)), nullptr);
    EXPECT_EQ(ac->SpawnAnimal(Vector2(40, 40), bare, nullptr, nullptr, Vector3(0)), nullptr);
    EXPECT_EQ(errors, 1) << "logged once per template";
    // The refused attempts must not leave a collision circle behind.
    EXPECT_EQ(ac->TestAnimalCollision(Vector2(40, 40), 1), 0);

    // The same template now succeeds, so the earlier refusal must not be remembered against it.
    EcosystemAnimal::AddAnimalComponent = [](engine::GameObject& go) -> EcosystemAnimal* {
        return &go.AddComponent<TestAnimal>();
    };
    AnimalObjectInstance* a = ac->SpawnAnimal(Vector2(40, 40), bare, nullptr, nullptr, Vector3(0));
    // The hook is static and would carry over into other tests. It is reset, and the log
    // subscription dropped, before the assertion, which would leave the test at once on failure.
    EcosystemAnimal::AddAnimalComponent = nullptr;
    engine::Log::Unsubscribe(sub);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(AnimalOf(a), nullptr);
}

TEST_F(AnimalControllerTest, RemoveAnimalEndsRecordObjectAndCircle) {
    AnimalObjectInstance* a = SpawnAt(0, record);
    AnimalObjectInstance* b = SpawnAt(1, record);
    // Copied first, because the record must not be read once RemoveMe has ended it.
    const Vector2 at = a->CollisionPosition;
    engine::Ref<engine::GameObject> object(&AnimalOf(a)->gameObject());
    a->RemoveMe();
    EXPECT_EQ(ac->AnimalCount(), 1);
    EXPECT_EQ(record->Animals, std::vector<AnimalObjectInstance*>{b});
    EXPECT_EQ(ac->TestAnimalCollision(at, 0.1f), 0);
    // The record and the circle go at once, but the scene object is only required to be gone after
    // the next frame.
    Frame();
    EXPECT_FALSE(object);
}

TEST_F(AnimalControllerTest, ForeachAnimalVisitsEachOnceWhileTheActionRemovesSome) {
    for (int i = 0; i < 6; ++i) SpawnAt(i, record);
    int visited = 0;
    ac->ForeachAnimal([&](AnimalObjectInstance& a) {
        ++visited;
        // Visits 1, 3 and 5 remove their animal, which leaves three of the six. Removal during the
        // walk must neither skip nor repeat a neighbour.
        if (visited % 2 == 1) a.RemoveMe();  // removes itself
    });
    EXPECT_EQ(visited, 6);
    EXPECT_EQ(ac->AnimalCount(), 3);
    // Removing others: the first visited removes every animal, so nobody else is visited.
    visited = 0;
    ac->ForeachAnimal([&](AnimalObjectInstance&) {
        ++visited;
        // The inner walk also removes the animal being visited. The outer walk must then pass over
        // all those it had not reached yet.
        ac->ForeachAnimal([](AnimalObjectInstance& other) { other.RemoveMe(); });
    });
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(ac->AnimalCount(), 0);
}

TEST_F(AnimalControllerTest, ViewSwitchReachesEveryAnimal) {
    AnimalObjectInstance* a = SpawnAt(0);
    AnimalObjectInstance* b = SpawnAt(1);
    nc->SetViewMode(NatureViewMode::ZoomView, false);
    nc->SetViewMode(NatureViewMode::OverView, false);
    // The whole list is compared, so each animal must be told once per switch and in the right
    // order.
    for (auto* r : {a, b}) EXPECT_EQ(AnimalOf(r)->calls, (std::vector<std::string>{"zoom", "overview"}));
}

TEST_F(AnimalControllerTest, UpdateCollisionFollowsTheAnimal) {
    AnimalObjectInstance* a = SpawnAt(0);
    TestAnimal* animal = AnimalOf(a);
    // Moving the transform alone does not move the circle; UpdateCollision carries it over. World
    // x and z become the map's x and y, and the height is dropped.
    animal->transform().SetPosition(Vector3(60, 0, 70));
    a->UpdateCollision();
    EXPECT_EQ(a->CollisionPosition, Vector2(60, 70));
    EXPECT_EQ(a->lastPos, Vector2(60, 70));
    EXPECT_EQ(ac->TestAnimalCollision(Vector2(60, 70), 0.1f), 1);
    // The circle has left the spawn point and was not duplicated.
    EXPECT_EQ(ac->TestAnimalCollision(Vector2(20, 20), 0.1f), 0);
    // Off the map it is clamped onto the border.
    animal->transform().SetPosition(Vector3(-5, 0, 70));
    a->UpdateCollision();
    EXPECT_EQ(a->CollisionPosition, Vector2(0, 70));
}

TEST_F(AnimalControllerTest, UpdateCollisionWithoutHandleWarnsAndChangesNothing) {
    AnimalObjectInstance* a = SpawnAt(0);
    // Kept so that it can be put back below. Otherwise the native circle would still exist with no
    // record referring to it.
    const NlHandle handle = a->CollsionRefPtr;
    a->CollsionRefPtr = 0;
    std::vector<std::string> warnings;
    const int sub = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Warning) warnings.push_back(e.text);
    });
    AnimalOf(a)->transform().SetPosition(Vector3(60, 0, 70));
    a->UpdateCollision();
    engine::Log::Unsubscribe(sub);
    a->CollsionRefPtr = handle;
    EXPECT_EQ(warnings, std::vector<std::string>{"Trying to delete deleted object. WTF?!"});
    // The circle's position stays at the spawn point and lastPos at its initial value, although
    // the transform has moved.
    EXPECT_EQ(a->CollisionPosition, Vector2(20, 20));
    EXPECT_EQ(a->lastPos, Vector2(0, 0));
}

TEST_F(AnimalControllerTest, ToolInteractionMakesTheAnimalFleeWithRadiusTwo) {
    AnimalObjectInstance* a = SpawnAt(0);
    a->ToolInteractionAt(Vector3(25, 1, 22));
    EXPECT_EQ(AnimalOf(a)->fleeFrom, Vector3(25, 1, 22));
    EXPECT_FLOAT_EQ(AnimalOf(a)->fleeRadius, 2);
}

TEST_F(AnimalControllerTest, AnimalsInAreaAreClampedIntoTheMap) {
    // 4 units from the centre asked for, so outside its radius of 2, but only 1 unit from the
    // centre after clamping. It is found only if the circle is moved.
    AnimalObjectInstance* a = ac->SpawnAnimal(Vector2(1, 50), *prefab, nullptr, nullptr, Vector3(0));
    SpawnAt(0);
    ASSERT_NE(a, nullptr);
    // A circle centred off the map is moved in by its radius: (-3, 50) r 2 becomes (2, 50).
    const auto found = ac->GetAnimalsInArea(Vector2(-3, 50), 2);
    EXPECT_EQ(found, std::vector<AnimalObjectInstance*>{a});
    EXPECT_TRUE(ac->GetAnimalsInArea(Vector2(80, 80), 5).empty());
}

TEST_F(AnimalControllerTest, CollisionFilterByFlying) {
    // Flying animals collide with other animals only; the rest are also stopped by stems and solid
    // foliage.
    EXPECT_EQ(AnimalController::GetCollsionFilter(true), CollisionMask::Animal);
    EXPECT_EQ(AnimalController::GetCollsionFilter(false),
              CollisionMask::TreeStem | CollisionMask::Animal | CollisionMask::SolidSubFoilage);
}

// --- Ambient sounds ---

TEST_F(AnimalControllerTest, NoAmbientSoundsInTheOverview) {
    for (int i = 0; i < 4; ++i) SpawnAt(i);
    // The camera stands right at the first animal, so distance cannot be the reason why nothing is
    // chosen.
    ac->ZoomViewCameraPosition = [] { return Vector3(20, 5, 20); };
    // Longer than the 2 s between selections, so a selection would have had time to happen.
    Run(5);
    EXPECT_TRUE(ac->CurrentLoops().empty());
    ac->ForeachAnimal([](AnimalObjectInstance& a) { EXPECT_EQ(AnimalOf(&a)->audioUpdates, 0); });
}

TEST_F(AnimalControllerTest, ZoomViewChoosesAtMostSixNearestInRange) {
    // Ten animals in a row from the camera outwards, 3 units apart, and one far away.
    std::vector<AnimalObjectInstance*> row;
    // They stand 0 to 27 units from the camera, all within the radius of 40, so the limit of six
    // decides and not the distance.
    for (int i = 0; i < 10; ++i) row.push_back(SpawnAt(i));
    AnimalObjectInstance* far = ac->SpawnAnimal(Vector2(80, 80), *prefab, nullptr, nullptr, Vector3(0));
    ac->AnimalAmbientSoundRadius = 40;
    // At ground level, so that the camera's height does not push animals out of range.
    ac->ZoomViewCameraPosition = [] { return Vector3(20, NatureLib::GetDepth(20, 20), 20); };
    nc->SetViewMode(NatureViewMode::ZoomView, false);
    Frame();  // the timer starts at 0: the first zoom-view frame selects
    ASSERT_EQ(ac->CurrentLoops().size(), 6u);
    // The order counts too: nearest first.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ac->CurrentLoops()[static_cast<size_t>(i)].Get(), AnimalOf(row[static_cast<size_t>(i)]));
    EXPECT_FLOAT_EQ(ac->AmbientTimer(), 2);
    Run(1);
    // One update per frame, at 60 frames a second.
    EXPECT_EQ(AnimalOf(row[0])->audioUpdates, 60);
    // The seventh animal is 18 units away, in range but over the limit.
    EXPECT_EQ(AnimalOf(row[6])->audioUpdates, 0);
    EXPECT_EQ(AnimalOf(far)->audioUpdates, 0);
    // A tighter radius leaves only the two nearest (0 and 3 units away) at the next selection.
    ac->AnimalAmbientSoundRadius = 5;
    // Together with the second already run this makes 2.2 s, just past the 2 s timer. The third
    // animal, 6 units away, is now outside the radius of 5.
    Run(1.2f);
    EXPECT_EQ(ac->CurrentLoops().size(), 2u);
}

}  // namespace
}  // namespace florimo::testing
