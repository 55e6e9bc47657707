// One habitat area: what it measures, which habitats it suits, whether it has room, and what a spawn
// adds to the animal.
#include <gtest/gtest.h>

#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Exercises BioSphere directly: each test makes its own area centred on (50, 50) in a headless
// world instead of taking one from the grid, and calls FetchCollaborators before using it.
// Evaluate(none) brings the shares up to date and leaves the tree and animal registers stale; the
// habitat, density and room checks then work from that state. The two spawn tests measure nothing
// and fill a population record by hand instead. R comes to about 5.56.
constexpr float R = 100.0f / 9 / 2;  // radius of a default area

class BioSphereTest : public EcoWorld {
protected:
    // EcoWorld::SetUp seeds the random generator, so it has to run before Build makes the world.
    // Build gets no populations, which leaves the animals entirely to the tests.
    void SetUp() override {
        EcoWorld::SetUp();
        Build();
        Frame();
    }
    // An empty list of population records, for Evaluate calls that are only meant to measure the
    // area.
    std::vector<std::unique_ptr<AnimalPopulationInstance>> none;
};

TEST_F(BioSphereTest, GroundSharesAddUpAndTreeSharesAreCrownAreaOverCircleArea) {
    BioSphere s(Vector2(50, 50), R, 2, true);
    s.FetchCollaborators();
    // Two birches and an oak inside; a spruce whose crown only overlaps the rim; a pine well outside.
    ASSERT_NE(Plant({48, 50}, TreeCategory::Birch), nullptr);
    ASSERT_NE(Plant({52, 50}, TreeCategory::Birch), nullptr);
    ASSERT_NE(Plant({50, 53}, TreeCategory::Oak), nullptr);
    // The trunk stands 0.5 outside the circle, so a test on the centre alone would miss this tree.
    ASSERT_NE(Plant({50 + R + 0.5f, 50}, TreeCategory::Spruce), nullptr);
    ASSERT_NE(Plant({50, 50 - R - 3}, TreeCategory::Pine), nullptr);
    s.Evaluate(none);
    EXPECT_NEAR(s.waterP + s.midP + s.mountainP, 1, 1e-5f);
    const float circle = engine::Mathf::PI * R * R;
    EXPECT_NEAR(s.birchP, 2 * CrownArea(TreeCategory::Birch) / circle, 1e-5f);
    EXPECT_NEAR(s.oakP, CrownArea(TreeCategory::Oak) / circle, 1e-5f);
    EXPECT_NEAR(s.spruceP, CrownArea(TreeCategory::Spruce) / circle, 1e-5f);  // counts whole
    EXPECT_FLOAT_EQ(s.pineP, 0);
    EXPECT_FLOAT_EQ(s.alderP, 0);
    // Oak and alder are no part of the tree share.
    EXPECT_NEAR(s.treeP, s.birchP + s.spruceP, 1e-5f);
    // The oak inside the circle does not lower the empty share, since that share is derived from
    // treeP.
    EXPECT_NEAR(s.emptyP, 1 - s.treeP, 1e-5f);
    // Two birches, the oak and the spruce; the pine, 3 units beyond the rim, is left out.
    EXPECT_EQ(s.TreeCount(), 4);
}

TEST_F(BioSphereTest, DeepDiggingTurnsTheGroundToWater) {
    BioSphere s(Vector2(50, 50), R, 2, true);
    s.FetchCollaborators();
    s.Evaluate(none);
    ASSERT_LT(s.waterP, 0.5f) << "the test needs land here";
    const int version = s.LastGroundVersion();
    for (int i = 0; i < 40; ++i) NatureLib::ToolRaise(50, 50, 9, -3, 0.1f, 0.5f);
    // Evaluate measures the ground again only when this version differs from the one it stored, so
    // without a change here the water share below would stay at its old value.
    ASSERT_NE(nc->GroundVersion, version);
    s.Evaluate(none);
    EXPECT_GT(s.waterP, 0.75f);  // most of the circle; its rim stays on the slopes
    EXPECT_EQ(s.LastGroundVersion(), nc->GroundVersion);
}

TEST_F(BioSphereTest, HabitatTestComparesEveryShareWithItsThreshold) {
    BioSphere s(Vector2(50, 50), R, 2, true);
    s.FetchCollaborators();
    // The birches stand at x = 47, 50 and 53, all well inside the circle.
    for (int i = 0; i < 3; ++i) ASSERT_NE(Plant({47.0f + 3 * i, 50}, TreeCategory::Birch), nullptr);
    s.Evaluate(none);
    const float birch = s.birchP;
    // The cases ask for birch shares 0.01 to either side of this value, and one asks for a flat
    // 0.01. A share near 0 would make those thresholds meaningless.
    ASSERT_GT(birch, 0.05f);
    // Fix the ground shares so that the thresholds below are exact.
    s.waterP = 0.25f;
    s.midP = 0.5f;
    s.mountainP = 0.25f;
    struct Case {
        const char* what;
        HabitatSO habitat;
        bool suited;
    };
    // Starts from a default HabitatSO, which asks for nothing, so each case differs from it only
    // in the fields its setter touches.
    auto with = [](auto set) {
        HabitatSO h;
        set(h);
        return h;
    };
    const Case cases[] = {
        {"nothing asked", HabitatSO{}, true},
        {"water just met", with([](HabitatSO& h) { h.WaterPercent = 0.25f; }), true},
        {"too little water", with([](HabitatSO& h) { h.WaterPercent = 0.26f; }), false},
        {"too little lowland", with([](HabitatSO& h) { h.MidPercent = 0.6f; }), false},
        {"too little mountain", with([](HabitatSO& h) { h.MountainPercent = 0.3f; }), false},
        {"enough birch", with([birch](HabitatSO& h) { h.BirchPercent = birch - 0.01f; }), true},
        {"too little birch", with([birch](HabitatSO& h) { h.BirchPercent = birch + 0.01f; }), false},
        {"no oak", with([](HabitatSO& h) { h.OakPercent = 0.01f; }), false},
        {"tree total", with([birch](HabitatSO& h) { h.TreePercent = birch - 0.01f; }), true},
        {"too open for it", with([birch](HabitatSO& h) { h.EmptyPercent = 1 - birch + 0.01f; }), false},
        {"open enough", with([birch](HabitatSO& h) { h.EmptyPercent = 1 - birch - 0.01f; }), true},
        // Enough birch crown, but no tree's density lies within the range.
        {"density out of range", with([](HabitatSO& h) {
             // The birch share is above 0.05, so this threshold is met and only the density range
             // can make the case fail.
             h.BirchPercent = 0.01f;
             h.GeneralTreeDensity = {10, 100};
         }), false},
        // A threshold of 0 skips the density test.
        {"density unasked", with([](HabitatSO& h) { h.GeneralTreeDensity = {10, 100}; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.Evaluate(none);  // re-measures nothing (versions unchanged) and ends with stale registers
        s.waterP = 0.25f;
        s.midP = 0.5f;
        s.mountainP = 0.25f;
        // This overload compares the shares with one habitat. Meeting a threshold exactly is
        // enough: 0.25 water satisfies 0.25 but not 0.26.
        EXPECT_EQ(s.Evaluate(c.habitat), c.suited);
    }
}

TEST_F(BioSphereTest, TreeDensityTestNeedsOneTreeInRange) {
    BioSphere s(Vector2(50, 50), R, 2, true);
    s.FetchCollaborators();
    EXPECT_FALSE(s.CheckTreeDencity({0, 100}));  // no trees at all
    // Three birches in a row: each one planted sees the ones before it (densities 0, 1, 2 at least).
    std::vector<TreeObjectInstance*> row;
    for (int i = 0; i < 3; ++i) row.push_back(Plant({47.0f + 3 * i, 50}, TreeCategory::Birch));
    int highest = 0;
    // The bounds are taken from the planted trees instead of being fixed at 2, because the comment
    // above gives only least densities.
    for (auto* t : row) highest = std::max(highest, t->Density);
    struct Case {
        Vector2 range;
        bool holds;
    };
    // Both ends of the range are inclusive. If the highest density is 2, the range 2..2 holds,
    // while 3..100 finds no tree.
    for (const Case c : {Case{{0, 100}, true}, Case{{static_cast<float>(highest), static_cast<float>(highest)}, true},
                         Case{{static_cast<float>(highest) + 1, 100}, false}}) {
        s.Evaluate(none);  // registers stale again: the test refills them
        EXPECT_EQ(s.CheckTreeDencity(c.range), c.holds) << c.range.x << ".." << c.range.y;
    }
}

TEST_F(BioSphereTest, RoomForAnimalsByTotalAndOwnDensity) {
    auto own = Population(AnimalCategory::Hare, "Own");
    auto other = Population(AnimalCategory::Fox, "Other");
    AnimalPopulationInstance mine(*own), theirs(*other);
    BioSphere s(Vector2(50, 50), R, 2, true);
    s.FetchCollaborators();
    // Both populations spawn from the hare prefab; only the record passed in tells them apart, and
    // that is what the own cap has to go by.
    auto spawn = [&](AnimalPopulationInstance& p, Vector2 at) { return ac->SpawnAnimal(at, *own->Animals[0], &p, &s, Vector3(0)); };
    struct Case {
        int maxAll, maxSelf, mineHere, theirsHere;
        bool room;
    };
    // Room means a count strictly below its cap. With two foxes, a total cap of 2 is full and 3
    // leaves room; with one hare among three foxes, an own cap of 1 is full and 2 leaves room.
    const Case cases[] = {
        {10, 10, 0, 0, true}, {10, 0, 0, 0, false},  // empty: room only when the own cap allows one
        {2, 10, 0, 2, false}, {3, 10, 0, 2, true},   // total cap counts every population
        {10, 1, 1, 3, false}, {10, 2, 1, 3, true},   // own cap counts only this population
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxAll << "/" << c.maxSelf << " with " << c.mineHere << "+" << c.theirsHere);
        // Clears the previous case's animals, which would otherwise count towards this case's
        // caps.
        ac->ForeachAnimal([](AnimalObjectInstance& a) { a.RemoveMe(); });
        for (int i = 0; i < c.mineHere; ++i) ASSERT_NE(spawn(mine, Vector2(47.0f + 2 * i, 49)), nullptr);
        for (int i = 0; i < c.theirsHere; ++i) ASSERT_NE(spawn(theirs, Vector2(47.0f + 2 * i, 52)), nullptr);
        // The caps are changed on the population after its record was made; the record sees the
        // new values.
        own->MaxPopulationDensity = c.maxAll;
        own->MaxSelfPopulationDensity = c.maxSelf;
        s.Evaluate(none);  // marks the animal register stale
        EXPECT_EQ(s.EvaluatePopulation(mine), c.room);
    }
}

TEST_F(BioSphereTest, PolarAboveTheMountainLevelElseVariantByChance) {
    struct Case {
        const char* what;
        bool canBePolar, usesVariant;
        float variantChance, mountainLevel;
        std::vector<std::string> looks;
    };
    // The first case meets the conditions for both looks and expects only polar, so polar takes
    // precedence over the variant. Chances of 1 and 0 take the luck out of the variant.
    const Case cases[] = {
        {"polar on the heights", true, true, 1, -100, {"polar"}},
        {"below the heights: variant", true, true, 1, 100, {"variant"}},
        {"no polar kind", false, true, 1, -100, {"variant"}},
        {"never a variant", false, true, 0, -100, {}},
        {"plain", false, false, 1, -100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pop = Population(AnimalCategory::Bear);
        pop->CanBePolar = c.canBePolar;
        pop->UsesVariant = c.usesVariant;
        pop->VariantChance = c.variantChance;
        pop->MinimumSpawnDelay = 0;
        AnimalPopulationInstance record(*pop);
        BioSphere s(Vector2(50, 50), R, 2, true);
        s.FetchCollaborators();
        record.AvailableBioSpheres = {&s};
        record.TreeCount = 5;
        // The extreme levels decide the case whatever the map looks like: -100 puts the ground
        // above the mountain level, 100 below it.
        nc->MountainLevel = c.mountainLevel;
        // The time since the last spawn must exceed the delay, not just equal it, so even a delay
        // of 0 needs the clock to move.
        engine::Time::time += 1;
        s.SpawnAnimals(record, Vector3(50, 0, 50));
        ASSERT_EQ(record.Animals.size(), 1u);
        EXPECT_EQ(AnimalOf(record.Animals[0])->calls, c.looks);
        // The animal must go before the record and the sphere, which are locals of this pass, are
        // destroyed.
        ac->ForeachAnimal([](AnimalObjectInstance& a) { a.RemoveMe(); });
    }
}

TEST_F(BioSphereTest, SpawnNeedsAnAnimalSphereThatSuitsAndAllowsIt) {
    auto pop = Population(AnimalCategory::Hare);
    pop->MinimumSpawnDelay = 0;
    engine::Time::time += 1;
    struct Case {
        const char* what;
        bool animalSphere, listed;
        int credit;
        bool spawns;
    };
    // The first case meets every condition and each later one breaks exactly one. With no animal
    // living yet, a credit of 2 is enough and 1 is not.
    for (const Case c : {Case{"all given", true, true, 2, true}, Case{"border sphere", false, true, 2, false},
                         Case{"not suited", true, false, 2, false}, Case{"too little credit", true, true, 1, false}}) {
        SCOPED_TRACE(c.what);
        AnimalPopulationInstance record(*pop);
        BioSphere s(Vector2(50, 50), R, 2, c.animalSphere);
        s.FetchCollaborators();
        // An unlisted sphere leaves the record with no home at all, which is how the case stands
        // for an unsuited area.
        if (c.listed) record.AvailableBioSpheres = {&s};
        record.TreeCount = c.credit;
        s.SpawnAnimals(record, Vector3(50, 0, 50));
        EXPECT_EQ(record.Animals.size(), c.spawns ? 1u : 0u);
        if (c.spawns) {
            // Within Radius - 1 of the centre.
            const Vector2 d = record.Animals[0]->CollisionPosition - s.Position;
            // The limit is about 4.56; the small tolerance allows for rounding in the root.
            EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y), R - 1 + 1e-3f);
        }
        ac->ForeachAnimal([](AnimalObjectInstance& a) { a.RemoveMe(); });
    }
}

}  // namespace
}  // namespace florimo::testing
