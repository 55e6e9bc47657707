// Population records: the growth credit a spawn needs, the caps, and the home changes that send
// animals elsewhere or let them die.
#include <gtest/gtest.h>

#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(CanSpawn, CreditNeededRisesWithEachAnimal) {
    AnimalPopulation pop;
    pop.TreeDelayBase = 1;
    pop.TreeDelayMultiplier = 1;
    pop.MinimumSpawnDelay = 1;
    AnimalPopulationInstance record(pop);
    engine::Time::time = 10;
    struct Case {
        int living, credit;
        bool allowed;
    };
    // Base 1, multiplier 1: the first animal needs 2 growth events, the second 3, the fourth 5.
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{1, 2, false}, Case{1, 3, true},
                         Case{3, 4, false}, Case{3, 5, true}}) {
        SCOPED_TRACE(::testing::Message() << c.living << " living, credit " << c.credit);
        record.Animals.assign(static_cast<size_t>(c.living), nullptr);  // only the count matters
        record.TreeCount = c.credit;
        EXPECT_EQ(record.CanSpawn(), c.allowed);
    }
    // A multiplier of 3 and base 2: with two living the credit must exceed 8.
    pop.TreeDelayBase = 2;
    pop.TreeDelayMultiplier = 3;
    record.Animals.assign(2, nullptr);
    record.TreeCount = 8;
    EXPECT_FALSE(record.CanSpawn());
    record.TreeCount = 9;
    EXPECT_TRUE(record.CanSpawn());
    record.Animals.clear();
    engine::Time::Reset();
}

TEST(CanSpawn, MaxPopulationAndDelayHoldWhateverTheCredit) {
    AnimalPopulation pop;
    pop.MaxPopulation = 10;
    pop.MinimumSpawnDelay = 1;
    AnimalPopulationInstance record(pop);
    record.TreeCount = 100000;
    engine::Time::time = 50;
    record.Animals.assign(10, nullptr);
    pop.TreeDelayMultiplier = 0;  // credit is no obstacle at all
    EXPECT_FALSE(record.CanSpawn());
    record.Animals.assign(9, nullptr);
    EXPECT_TRUE(record.CanSpawn());
    // The delay: more than MinimumSpawnDelay since the last spawn.
    record.lastSpawnTime = 49.5f;
    EXPECT_FALSE(record.CanSpawn());
    record.lastSpawnTime = 48.9f;
    EXPECT_TRUE(record.CanSpawn());
    record.OnSpawn();
    EXPECT_EQ(record.TreeCount, 0);
    EXPECT_FLOAT_EQ(record.lastSpawnTime, 50);
    record.Animals.clear();
    engine::Time::Reset();
}

TEST(ClosestSphere, NearestCentreFirstInListOnTies) {
    AnimalPopulation pop;
    AnimalPopulationInstance record(pop);
    EXPECT_EQ(record.FindClosestBioAvalibleBioSphere(Vector2(0, 0)), nullptr);
    BioSphere a(Vector2(10, 0), 5, 2, true), b(Vector2(0, 10), 5, 2, true), c(Vector2(4, 4), 5, 2, true);
    record.AvailableBioSpheres = {&a, &b};
    EXPECT_EQ(record.FindClosestBioAvalibleBioSphere(Vector2(0, 0)), &a);  // tie: first in the list
    EXPECT_EQ(record.FindClosestBioAvalibleBioSphere(Vector2(1, 9)), &b);
    record.AvailableBioSpheres.push_back(&c);
    EXPECT_EQ(record.FindClosestBioAvalibleBioSphere(Vector2(0, 0)), &c);
    // Only squared distances below 99999 count (about 316 units).
    EXPECT_EQ(record.FindClosestBioAvalibleBioSphere(Vector2(400, 0)), nullptr);
}

// --- Home changes, with living stand-in animals ---

class HomeChangeTest : public EcoWorld {
protected:
    void SetUp() override {
        EcoWorld::SetUp();
        pop = Population(AnimalCategory::Deer);
        Build({pop});
        Frame();
        record = grid->PopulationOf(pop.get());
        record->AvailableBioSpheres.clear();  // the test decides the homes
    }
    AnimalObjectInstance* Spawn(const Vector2& at, BioSphere* home) {
        return ac->SpawnAnimal(at, *pop->Animals[0], record, home, Vector3(0));
    }

    std::shared_ptr<AnimalPopulation> pop;
    AnimalPopulationInstance* record = nullptr;
    BioSphere west{Vector2(30, 50), 5.5f, 2, true};
    BioSphere east{Vector2(70, 50), 5.5f, 2, true};
    BioSphere north{Vector2(50, 80), 6, 2, true};
};

TEST_F(HomeChangeTest, RemovingTheOnlyHomeKillsItsAnimalsAndSparesOthers) {
    record->AvailableBioSpheres = {&west, &east};
    AnimalObjectInstance* w1 = Spawn({30, 50}, &west);
    AnimalObjectInstance* w2 = Spawn({32, 50}, &west);
    AnimalObjectInstance* e1 = Spawn({70, 50}, &east);
    // West goes first: its animals move to east, the nearest remaining home.
    record->RemoveBioSphere(&west);
    for (auto* a : {w1, w2}) {
        EXPECT_EQ(a->BioSphere, &east);
        EXPECT_EQ(AnimalOf(a)->emigrateTo, Vector2(70, 50));
        EXPECT_FLOAT_EQ(AnimalOf(a)->emigrateRadius, 2.75f);
        EXPECT_FALSE(AnimalOf(a)->dying);
    }
    EXPECT_TRUE(AnimalOf(e1)->calls.empty());
    // East was the last home: everyone dies.
    record->RemoveBioSphere(&east);
    for (auto* a : {w1, w2, e1}) {
        EXPECT_TRUE(AnimalOf(a)->dying);
        EXPECT_EQ(a->BioSphere, nullptr);
    }
    EXPECT_TRUE(record->AvailableBioSpheres.empty());
}

TEST_F(HomeChangeTest, RemovingOneOfTwoHomesOnlyMovesThatHomesAnimals) {
    record->AvailableBioSpheres = {&west, &east, &north};
    AnimalObjectInstance* w = Spawn({31, 52}, &west);
    AnimalObjectInstance* n = Spawn({50, 80}, &north);
    record->RemoveBioSphere(&east);
    EXPECT_TRUE(AnimalOf(w)->calls.empty());
    EXPECT_TRUE(AnimalOf(n)->calls.empty());
    // Then west goes: its animal moves to north, the only home left.
    record->RemoveBioSphere(&west);
    EXPECT_EQ(w->BioSphere, &north);
    EXPECT_EQ(AnimalOf(w)->emigrateTo, Vector2(50, 80));
    EXPECT_FLOAT_EQ(AnimalOf(w)->emigrateRadius, 3);
    EXPECT_TRUE(AnimalOf(n)->calls.empty());
}

TEST_F(HomeChangeTest, AddingASphereGivesItToEveryHomelessAnimal) {
    AnimalObjectInstance* h1 = Spawn({30, 50}, nullptr);
    AnimalObjectInstance* h2 = Spawn({60, 20}, nullptr);
    AnimalObjectInstance* housed = Spawn({50, 80}, &north);
    record->AddBioSphere(&east);
    EXPECT_EQ(record->AvailableBioSpheres, std::vector<BioSphere*>{&east});
    for (auto* a : {h1, h2}) {
        EXPECT_EQ(a->BioSphere, &east);
        EXPECT_EQ(AnimalOf(a)->calls, std::vector<std::string>{"emigrate"});
        EXPECT_EQ(AnimalOf(a)->emigrateTo, Vector2(70, 50));
    }
    EXPECT_EQ(housed->BioSphere, &north);
    EXPECT_TRUE(AnimalOf(housed)->calls.empty());
}

}  // namespace
}  // namespace florimo::testing
