// What a habitat area grows for the ground-cover habitats it suits, and what it clears when it stops
// suiting one: plants, plate groups and wild food, with the content's plant and food kinds.
#include <gtest/gtest.h>

#include "content/vegetation/GroundCoverAssets.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class GroundCoverTest : public EcoWorld {
protected:
    void SetUp() override {
        EcoWorld::SetUp();
        Build({}, {}, true);
        Frame();
        site = DrySite();
        sphere = std::make_unique<BioSphere>(site, 100.0f / 9 / 2, 2, true);
        sphere->FetchCollaborators();
    }
    void TearDown() override {
        sphere.reset();
        EcoWorld::TearDown();
    }

    static std::shared_ptr<const SubFoilageObject> Kind(const std::string& name) {
        auto o = content::LoadGroundCover().Object(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    static std::shared_ptr<const FoodTemplate> Food(const std::string& name) {
        for (const auto& h : content::LoadGroundCover().habitats)
            for (const auto& f : h->Foods)
                if (f->Name == name) return f;
        ADD_FAILURE() << "no food " << name;
        return nullptr;
    }
    // Evaluates once per frame for the given time.
    void EvaluateFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step) {
            sphere->Evaluate(none, habitats);
            Frame();
        }
    }

    Vector2 site;
    std::unique_ptr<BioSphere> sphere;
    std::vector<std::unique_ptr<AnimalPopulationInstance>> none;
    std::vector<std::shared_ptr<const SubFoilageHabitat>> habitats;
};

TEST_F(GroundCoverTest, PlateGroupsPlaceCompanionsThatAllowPlates) {
    struct Case {
        const char* companion;
        int leastAdded, mostAdded;
    };
    // A plate alone when its companions never stand on plates; else the plate and two to five more.
    for (const Case c : {Case{"RoundBush", 1, 1}, Case{"GrassTuft", 3, 6}}) {
        SCOPED_TRACE(c.companion);
        auto h = std::make_shared<SubFoilageHabitat>();
        h->MaxSubFoilagePerBioSphere = 100;
        h->PlateChance = 1;
        h->Plates = {Kind("MeadowPlate_1")};
        h->Objects = {Kind(std::string(c.companion) + "_1")};
        habitats = {h};
        size_t before = 0;
        for (int i = 0; i < 20 && sphere->SubFoilageInstances().size() == before; ++i) sphere->Evaluate(none, habitats);
        const auto& made = sphere->SubFoilageInstances();
        ASSERT_GT(made.size(), before) << "no plate found room";
        EXPECT_EQ(made.front()->MasterObject, h->Plates.front());
        EXPECT_GE(static_cast<int>(made.size()), c.leastAdded);
        EXPECT_LE(static_cast<int>(made.size()), c.mostAdded);
        for (const auto& s : made) EXPECT_EQ(s->OriginHabitat, h.get());
        // The next test case starts from a clean area.
        const auto plants = made;
        habitats.clear();
        sphere = std::make_unique<BioSphere>(site, 100.0f / 9 / 2, 2, true);
        sphere->FetchCollaborators();
        for (const auto& s : plants) s->Die(true);
        Run(0.5f);
    }
}

TEST_F(GroundCoverTest, AtMostMaxFoodAndANewOneOnlyAfterTheDelay) {
    auto h = std::make_shared<SubFoilageHabitat>();
    h->Foods = {Food("RedBerry")};
    h->FoodMinSpawnDelay = 3;
    habitats = {h};
    EvaluateFor(4);
    ASSERT_EQ(sphere->FoodObjects().size(), 1u);  // one at once, the next waits 3 s
    EvaluateFor(4);
    ASSERT_EQ(sphere->FoodObjects().size(), 2u);
    EvaluateFor(8);
    EXPECT_EQ(sphere->FoodObjects().size(), 2u) << "MaxFood 2";
    for (const IFoodItem* f : sphere->FoodObjects()) EXPECT_EQ(f->OriginHabitat, h.get());
    // One goes: long after the last spawn, the next comes at once; then the delay counts again.
    sphere->FoodObjects().front()->DestroyMe();
    ASSERT_EQ(sphere->FoodObjects().size(), 1u);
    EvaluateFor(0.5f);
    EXPECT_EQ(sphere->FoodObjects().size(), 2u);
    sphere->FoodObjects().front()->DestroyMe();
    EvaluateFor(2.5f);
    EXPECT_EQ(sphere->FoodObjects().size(), 1u);
    EvaluateFor(1);
    EXPECT_EQ(sphere->FoodObjects().size(), 2u);
}

TEST_F(GroundCoverTest, LeavingAHabitatClearsOnlyWhatItGrew) {
    auto meadow = std::make_shared<SubFoilageHabitat>();
    meadow->Name = "meadow";
    meadow->MaxSubFoilagePerBioSphere = 12;
    meadow->Objects = {Kind("GrassTuft_1")};
    meadow->Foods = {Food("RedBerry")};
    auto stones = std::make_shared<SubFoilageHabitat>();
    stones->Name = "stones";
    stones->MaxSubFoilagePerBioSphere = 12;
    stones->Objects = {Kind("Boulder_1")};
    habitats = {meadow, stones};
    EvaluateFor(1);
    auto count = [&](const SubFoilageHabitat* h) {
        int n = 0;
        for (const auto& s : sphere->SubFoilageInstances()) n += s->OriginHabitat == h ? 1 : 0;
        return n;
    };
    ASSERT_GT(count(meadow.get()), 0);
    ASSERT_GT(count(stones.get()), 0);
    ASSERT_FALSE(sphere->FoodObjects().empty());
    EXPECT_EQ(sphere->ActiveSubFoilageHabitats().size(), 2u);
    std::vector<std::shared_ptr<SubFoilageInstance>> grass;
    for (const auto& s : sphere->SubFoilageInstances())
        if (s->OriginHabitat == meadow.get()) grass.push_back(s);
    const int stonesBefore = count(stones.get());

    meadow->WaterPercent = 1;  // dry land no longer suits it
    sphere->Evaluate(none, {meadow});  // the stones are not evaluated this time: they stay as they are
    EXPECT_EQ(count(meadow.get()), 0);
    EXPECT_EQ(count(stones.get()), stonesBefore);
    EXPECT_EQ(sphere->ActiveSubFoilageHabitats(), std::vector<const SubFoilageHabitat*>{stones.get()});
    ASSERT_FALSE(sphere->FoodObjects().empty());
    for (const IFoodItem* f : sphere->FoodObjects()) EXPECT_TRUE(f->Dying());
    // The grass withers within its random wait of up to 2 s and its 0.2 s of shrinking; the food goes
    // too (food is switched off in the overview, so this looks in the zoom view).
    nc->SetViewMode(NatureViewMode::ZoomView, false);
    Run(3);
    for (const auto& s : grass) EXPECT_TRUE(s->Destroyed());
    EXPECT_TRUE(sphere->FoodObjects().empty());
}

}  // namespace
}  // namespace florimo::testing
