// The habitat grid: its layout, the evaluation schedule and the growth announcements of the tools.
#include <gtest/gtest.h>

#include <set>

#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Checks the habitat grid in a small world that each test builds for itself. Build sets the grid
// up, Frame and Run advance it in steps of a sixtieth of a second, and the tests then read its
// spheres, its active and inactive lists and its population records. The first tests pin the
// layout, the next ones the order and pace of evaluation, and the last ones send growth points
// into SpawnAnimals and follow the credit, the animal and the effects that result.
class BioGridTest : public EcoWorld {};

TEST_F(BioGridTest, LayoutOfTheDefaultGrid) {
    Build();
    Frame();
    const auto& s = grid->Spheres();
    // 10 by 10 corners plus 9 by 9 centres: 100 + 81 = 181.
    ASSERT_EQ(s.size(), 181u);
    int animal = 0;
    for (const auto& sphere : s) {
        animal += sphere->AnimalSphere ? 1 : 0;
        EXPECT_FLOAT_EQ(sphere->Radius, 100.0f / 9 / 2);
    }
    // The 36 corners on the map's edge take no animals, which leaves 8 * 8 inner corners and 81
    // centres: 64 + 81 = 145.
    EXPECT_EQ(animal, 145);
    const float a = 100.0f / 9;
    struct Case {
        // A corner has index row * 10 + column, a centre 100 + row * 9 + column. So 109 is row 1,
        // column 0 of the centres, at (a / 2, 1.5a).
        size_t index;
        Vector2 centre;
        bool animal;
    };
    // Corner lattice row by row, then the centre lattice.
    for (const Case c : {Case{0, {0, 0}, false}, Case{9, {100, 0}, false}, Case{10, {0, a}, false},
                         Case{11, {a, a}, true}, Case{18, {8 * a, a}, true}, Case{19, {100, a}, false},
                         Case{98, {8 * a, 100}, false}, Case{100, {a / 2, a / 2}, true},
                         Case{101, {1.5f * a, a / 2}, true}, Case{109, {a / 2, 1.5f * a}, true},
                         Case{180, {100 - a / 2, 100 - a / 2}, true}}) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(s[c.index]->Position.x, c.centre.x, 1e-4f);
        EXPECT_NEAR(s[c.index]->Position.y, c.centre.y, 1e-4f);
        EXPECT_EQ(s[c.index]->AnimalSphere, c.animal);
    }
}

TEST_F(BioGridTest, BadSphereCountIsClampedToTwoAndLoggedOnce) {
    int errors = 0;
    const int sub = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        errors += e.type == engine::LogType::Error && e.text.find("SphereCount") != std::string::npos;
    });
    // The value is set before EndBuild starts the grid, and the log subscription is already in
    // place, so errors from the build count too.
    Build({}, [](BioGrid& g, AnimalController&) { g.SphereCount = 0; });
    Run(0.5f);
    engine::Log::Unsubscribe(sub);
    EXPECT_EQ(errors, 1);
    // S = 2: spacing 100, four corners (no animals) and one centre area of radius 50 at (50, 50).
    ASSERT_EQ(grid->Spheres().size(), 5u);
    EXPECT_EQ(grid->Spheres()[4]->Position, Vector2(50, 50));
    EXPECT_FLOAT_EQ(grid->Spheres()[4]->Radius, 50);
    EXPECT_TRUE(grid->Spheres()[4]->AnimalSphere);
    EXPECT_FALSE(grid->Spheres()[0]->AnimalSphere);
}

TEST_F(BioGridTest, FirstFrameEvaluatesOneAndAllAreEvaluatedAfterAFifthOfASecond) {
    Build();
    Frame();
    auto evaluated = [&] {
        int n = 0;
        // A ground version of -1 marks a sphere that has not been evaluated yet.
        for (const auto& s : grid->Spheres()) n += s->LastGroundVersion() != -1 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(evaluated(), 1);
    EXPECT_EQ(grid->ActiveList().size(), 180u);
    Run(0.15f);
    EXPECT_EQ(evaluated(), 1 + 9);  // one per frame
    // Six more frames at one sphere each would reach only 16, so 181 takes a pass over all the
    // rest.
    Run(0.1f);
    EXPECT_EQ(evaluated(), 181);
}

TEST_F(BioGridTest, ACycleEvaluatesEverySphereOnceThenStartsAgain) {
    Build();
    Frame();
    std::set<const BioSphere*> seen;
    // 181 frames make one cycle; at every frame the lists split the spheres without overlap.
    for (int frame = 1; frame < 181; ++frame) {
        const auto& done = grid->InactiveList();
        // That early pass over the rest does not move spheres between the lists: after 16 frames
        // this still expects 16.
        ASSERT_EQ(done.size(), static_cast<size_t>(frame));
        ASSERT_EQ(grid->ActiveList().size(), 181u - static_cast<size_t>(frame));
        seen.insert(done.begin(), done.end());
        // The set only grows: a sphere listed twice would leave it smaller than the list, and one
        // that had dropped out would leave it larger.
        ASSERT_EQ(seen.size(), done.size()) << "a sphere was evaluated twice in one cycle";
        Frame();
    }
    // The frame that evaluates the last sphere also refills the active list, so a full inactive
    // list is not seen between frames.
    EXPECT_EQ(grid->ActiveList().size(), 181u);
    EXPECT_TRUE(grid->InactiveList().empty());
    Frame();
    EXPECT_EQ(grid->ActiveList().size(), 180u);
}

TEST_F(BioGridTest, LongFramesStillEvaluateOneSphereEach) {
    Build();
    Frame();
    runtime->Step(0.3f);  // thirty intervals long
    // One from the first frame and one from the long step: lost time is not made up with extra
    // evaluations.
    EXPECT_EQ(grid->InactiveList().size(), 2u);
}

TEST_F(BioGridTest, SpawnAnimalsCreditsOnlyItsPopulationAndReachesCoveringSpheres) {
    auto hares = Population(AnimalCategory::Hare, "Hares");
    auto foxes = Population(AnimalCategory::Fox, "Foxes");
    Build({hares, foxes});
    Run(1.2f);  // every sphere evaluated, and the populations' 1 s spawn delay passed
    AnimalPopulationInstance* h = grid->PopulationOf(hares.get());
    AnimalPopulationInstance* f = grid->PopulationOf(foxes.get());
    ASSERT_TRUE(h && f);

    // A population not on the map changes nothing.
    AnimalPopulation stranger;
    grid->SpawnAnimals(Vector3(50, 0, 50), &stranger);
    grid->SpawnAnimals(Vector3(50, 0, 50), nullptr);
    EXPECT_EQ(h->TreeCount + f->TreeCount, 0);
    EXPECT_EQ(ac->AnimalCount(), 0);

    // Beyond the map: credited, but no sphere is reached.
    grid->SpawnAnimals(Vector3(-30, 0, 50), hares.get());
    grid->SpawnAnimals(Vector3(-30, 0, 50), hares.get());
    grid->SpawnAnimals(Vector3(-30, 0, 50), hares.get());
    // One credit per call, although areas of radius 5.56 end far from x = -30.
    EXPECT_EQ(h->TreeCount, 3);
    EXPECT_EQ(ac->AnimalCount(), 0);

    // On the map the credit is enough (3 > 1 + 0): one hare, and the credit back to 0, so the other
    // spheres over the point refuse.
    grid->SpawnAnimals(Vector3(50, 0, 50), hares.get());
    EXPECT_EQ(ac->AnimalCount(), 1);
    EXPECT_EQ(h->Animals.size(), 1u);
    EXPECT_EQ(h->TreeCount, 0);
    EXPECT_EQ(f->TreeCount, 0);
    const AnimalObjectInstance* a = h->Animals[0];
    const Vector2 d = a->CollisionPosition - a->BioSphere->Position;
    EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y), a->BioSphere->Radius - 1 + 1e-3f);
    const Vector2 p = a->BioSphere->Position - Vector2(50, 50);
    // The area must cover the growth point. The centre area at (50, 50) gives 0 against about
    // 30.9.
    EXPECT_LT(p.x * p.x + p.y * p.y, a->BioSphere->Radius * a->BioSphere->Radius);
}

TEST_F(BioGridTest, SpawnFiresTheBurstAndTheTrailFromTheGrowth) {
    auto hares = Population(AnimalCategory::Hare);
    Build({hares});
    Run(1.2f);
    std::vector<std::pair<Vector3, float>> booms;
    std::vector<std::tuple<Vector3, Vector3, float>> trails;
    EcosystemEffects::Boom = [&](const Vector3& p, float delay) { booms.emplace_back(p, delay); };
    EcosystemEffects::Trail = [&](const Vector3& from, const Vector3& to, float d) { trails.emplace_back(from, to, d); };
    AnimalPopulationInstance* h = grid->PopulationOf(hares.get());
    // Credit is set directly, so the single call below is enough for a spawn.
    h->TreeCount = 5;
    grid->SpawnAnimals(Vector3(50, 1, 50), hares.get());
    ASSERT_EQ(h->Animals.size(), 1u);
    const Vector2 at = h->Animals[0]->CollisionPosition;
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_NEAR(booms[0].first.x, at.x, 1e-4f);
    // CollisionPosition lies in the ground plane: its y is the world's z.
    EXPECT_NEAR(booms[0].first.z, at.y, 1e-4f);
    EXPECT_FLOAT_EQ(booms[0].second, 1);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(std::get<0>(trails[0]), Vector3(50, 1, 50));
    EXPECT_EQ(std::get<1>(trails[0]), booms[0].first);
    EXPECT_FLOAT_EQ(std::get<2>(trails[0]), 1);
}

}  // namespace
}  // namespace florimo::testing
