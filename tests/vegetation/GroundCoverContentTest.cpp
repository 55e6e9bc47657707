// The ground-cover and food content: the shipped kinds, habitats and food templates load cleanly and
// cover what the world needs; bad entries are logged and skipped without taking good ones with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "SubFoilageWorld.h"
#include "content/food/FoodAssets.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/GroundCoverModels.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

using namespace florimo;
using namespace engine;
using florimo::testing::SubFoilageWorld;

namespace {

// Counts the errors logged while it lives.
struct ErrorCount {
    int errors = 0;
    int id;
    // The subscription holds a pointer to this object, so a counter must not be copied or moved
    // while it lives. It counts from its own declaration on: whatever was logged earlier is left
    // out, which is why the tests declare it before the calls they check.
    ErrorCount() {
        Log::SetEcho(false);
        id = Log::Subscribe([this](const LogEntry& e) { errors += e.type == LogType::Error ? 1 : 0; });
    }
    // Ends the subscription with the object, as a later log entry would otherwise write into a
    // dead counter.
    ~ErrorCount() { Log::Unsubscribe(id); }
};

}  // namespace

TEST(GroundCoverContent, TheShippedContentLoadsWithoutErrorsAndCoversEveryPlace) {
    ErrorCount log;
    const content::GroundCover& cover = content::LoadGroundCover();
    EXPECT_EQ(log.errors, 0);

    std::set<std::string> habitats;
    for (const auto& h : cover.habitats) {
        habitats.insert(h->Name);
        // An empty habitat would pass the name check below and still grow nothing, so its list is
        // checked as well.
        EXPECT_FALSE(h->Objects.empty()) << h->Name;
    }
    for (const char* place : {"Meadow", "ForestFloor", "Shore", "Lake", "Mountain"}) EXPECT_TRUE(habitats.count(place)) << place;

    int flowersAndGrass = 0, bushes = 0, solidBushes = 0, bottomWater = 0, floatingWater = 0;
    for (const auto& o : cover.objects) {
        ASSERT_NE(o->SharedMesh, nullptr) << o->Name;
        ASSERT_NE(o->SharedLODMesh, nullptr) << o->Name;
        // Strictly fewer vertices are asked of shipped kinds, while the recipe test further down
        // also accepts a tie.
        EXPECT_LT(o->SharedLODMesh->VertexCount(), o->SharedMesh->VertexCount()) << o->Name;
        // Cuts the variant number off at the last underscore: "GrassTuft_1" gives "GrassTuft". A
        // name without an underscore stays whole, since rfind then returns npos.
        const std::string kind = o->Name.substr(0, o->Name.rfind('_'));
        // Counts a kind at its first variant alone, so that a kind with many variants still adds
        // one towards the minimums below.
        if (o->Name.ends_with("_1")) {
            flowersAndGrass += kind == "GrassTuft" || kind == "Daisies" || kind == "Poppies" || kind == "Cornflowers" ||
                               kind == "Buttercups";
            bushes += kind.ends_with("Bush");
            solidBushes += kind.ends_with("Bush") && o->Solid;
        }
        // WaterDepth holds the least depth in x and the greatest in y, and a band with equal ends
        // fails too. The two water counts go up for each variant, which is enough because they are
        // only compared with zero.
        if (o->WaterFoilage) {
            EXPECT_LT(o->WaterDepth.x, o->WaterDepth.y) << o->Name;
            (o->BottomFoilage ? bottomWater : floatingWater) += 1;
        }
    }
    EXPECT_GE(flowersAndGrass, 4);
    EXPECT_GE(bushes, 2);
    EXPECT_GE(solidBushes, 1);
    EXPECT_GT(bottomWater, 0);
    EXPECT_GT(floatingWater, 0);
    EXPECT_NE(Resources::TryLoad<Texture2D>("Textures/Nature/subFoliageTexture01_2048"), nullptr);
}

TEST(GroundCoverContent, FiveFoodsEachWithItsThrownShape) {
    ErrorCount log;
    const auto& foods = content::FoodTemplates();
    EXPECT_EQ(log.errors, 0);
    std::set<FoodCategory> kinds;
    for (const auto& f : foods) kinds.insert(f->Category);
    EXPECT_EQ(kinds.size(), 5u);
    // Walks the categories by value, so they must be numbered from 0 without gaps; each needs a
    // mesh whose name is put together from the kind's name.
    for (int k = 0; k < FoodCategoryCount; ++k) {
        const auto kind = static_cast<FoodCategory>(k);
        EXPECT_NE(Resources::TryLoad<Mesh>(std::string("Meshes/Food/") + content::FoodKindName(kind) + "_Thrown"), nullptr);
    }
    EXPECT_TRUE(content::FindFoodTemplate("Fish")->WaterFood);
}

TEST(GroundCoverContent, BadEntriesAreLoggedAndSkipped) {
    // The bad objects follow a good one and each breaks a single rule: NoShape names an unknown
    // mesh, Negative has a radius below zero, Upside has its depth band reversed, and the entry
    // with only a Radius lacks a name.
    const auto doc = nlohmann::json::parse(R"({
      "objects": [
        {"Name": "Good", "Mesh": "GrassTuft", "Radius": 0.2, "Variants": 2},
        {"Name": "NoShape", "Mesh": "Teapot", "Radius": 0.2},
        {"Name": "Negative", "Mesh": "Boulder", "Radius": -1},
        {"Name": "Upside", "Mesh": "Reeds", "WaterFoilage": true, "WaterDepth": [3, 1]},
        {"Radius": 1},
        {"Name": "Huge", "Mesh": "GrassTuft", "Variants": 2.4e16},
        {"Name": "Many", "Mesh": "GrassTuft", "Variants": 17},
        {"Name": "Half", "Mesh": "GrassTuft", "Variants": 2.5}
      ],
      "habitats": [
        {"Name": "Field", "Objects": ["Good", "NoShape", "Missing"], "Foods": ["RedBerry", "Cake"], "MidPercent": 0.3},
        {"Name": "Odd", "PlateChance": "often"},
        {"Name": "Crowded", "MaxSubFoilagePerBioSphere": 1e12}
      ]
    })");
    ErrorCount log;
    const content::GroundCover cover = content::ReadGroundCover(doc, "test");
    ASSERT_EQ(cover.objects.size(), 2u);  // the two variants of Good
    EXPECT_EQ(cover.objects[0]->Name, "Good_1");
    ASSERT_EQ(cover.habitats.size(), 1u);
    const SubFoilageHabitat& field = *cover.habitats[0];
    // Good stands for both of its variants, hence two objects from one name. NoShape was refused
    // as a kind, so it is logged a second time here as a missing name; Missing and Cake are the
    // other two missing names.
    EXPECT_EQ(field.Objects.size(), 2u);
    EXPECT_EQ(field.Foods.size(), 1u);
    EXPECT_FLOAT_EQ(field.MidPercent, 0.3f);
    // One for each bad kind (7: variants beyond an int, beyond the 16 built at start-up, or fractional
    // among them), each missing name (3) and each bad habitat (2).
    EXPECT_EQ(log.errors, 12);
}

TEST(GroundCoverContent, EveryRecipeMakesBothDetailLevels) {
    for (const std::string& recipe : content::GroundCoverRecipes()) {
        auto full = content::MakeGroundCoverMesh(recipe, false, 3);
        auto low = content::MakeGroundCoverMesh(recipe, true, 3);
        ASSERT_TRUE(full && low) << recipe;
        EXPECT_GT(full->VertexCount(), 0) << recipe;
        EXPECT_LE(low->VertexCount(), full->VertexCount()) << recipe;
    }
    // An unknown recipe gives null and not an empty mesh, so callers have to test the result.
    EXPECT_EQ(content::MakeGroundCoverMesh("Teapot", false, 3), nullptr);
}

TEST_F(SubFoilageWorld, AKindWithoutAMeshIsReportedOnceHoweverOftenItIsTried) {
    Build();
    auto bad = Kind();
    bad->SharedMesh.reset();
    ErrorCount log;
    // The same kind is tried at different spots, so a single error means the report is tied to the
    // kind and not to the attempt.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sfc->SpawnSubFoilage(nullptr, bad, Dry(i), 1, true), nullptr);
    EXPECT_EQ(log.errors, 1);
}
