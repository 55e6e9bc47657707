// The content's populations: bad entries are logged once and skipped or clamped; the real file gives
// seven populations that the brushes and sculpting tools credit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/core/ContentDir.h"
#include "content/ecosystem/EcosystemScene.h"
#include "engine/core/Resources.h"
#include "src/tools/DigTool.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using nlohmann::json;

const char* const Species[] = {"Hare", "Deer", "Fox", "Bear", "Wolf", "Beaver", "Bird"};

// Stand-in templates for the malformed document, away from the real species' paths.
void RegisterStandIns() {
    for (const char* name : Species)
        engine::Resources::Register<engine::Prefab>(std::string("Test/Templates/") + name,
                                                    std::make_shared<engine::Prefab>(TestAnimalPrefab(AnimalCategory::Hare)));
}

// Collects the text of error entries for as long as it lives. The subscription holds this object's
// address, so it must stay where it was made, and the destructor ends the subscription before the
// texts go away. Declare it just before the call under test, so that earlier messages stay out of
// the counts.
struct Errors {
    Errors() {
        id = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) texts.push_back(e.text);
        });
    }
    ~Errors() { engine::Log::Unsubscribe(id); }
    // Counts messages, not occurrences: a text that holds the word twice adds one.
    [[nodiscard]] int Mentioning(const std::string& word) const {
        int n = 0;
        for (const auto& t : texts) n += t.find(word) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> texts;
    int id = 0;
};

TEST(PopulationContent, BadEntriesAreLoggedOnceAndSkippedOrClamped) {
    engine::Log::SetEcho(false);
    RegisterStandIns();
    const json doc = json::parse(R"({"Populations": [
        {"Name": "Ghost", "Animals": ["Test/Templates/Nobody"]},
        {"Name": "Half", "Animals": ["Test/Templates/Nobody", "Test/Templates/Hare", 7]},
        {"Name": "Wild", "Animals": ["Test/Templates/Fox"], "WaterPercent": 1.5, "OakPercent": -0.2,
         "VariantChance": 3, "MaxPopulation": "many", "CanBePolar": 1},
        {"Name": "Half", "Animals": ["Test/Templates/Deer"]},
        {"Animals": ["Test/Templates/Deer"]},
        "not an object"
    ]})");
    Errors errors;
    // Of six entries two survive, in document order: the first "Half" and "Wild".
    const auto pops = content::ReadPopulations(doc, "test.json");
    ASSERT_EQ(pops.size(), 2u);
    // A missing template is left out; a population with none left is skipped.
    EXPECT_EQ(pops[0]->Name, "Half");
    // Of its three entries only the Hare path is kept: "Nobody" is not registered and 7 is not a
    // path.
    EXPECT_EQ(pops[0]->Animals.size(), 1u);
    // One message for each population that lists it, Ghost and Half.
    EXPECT_EQ(errors.Mentioning("Nobody"), 2);
    EXPECT_EQ(errors.Mentioning("Ghost"), 2);  // its template, then the population
    // Shares outside 0...1 are clamped, with one message naming them.
    const AnimalPopulation& wild = *pops[1];
    EXPECT_FLOAT_EQ(wild.WaterPercent, 1);
    EXPECT_FLOAT_EQ(wild.OakPercent, 0);
    EXPECT_FLOAT_EQ(wild.VariantChance, 1);
    // Three values of "Wild" are out of range (1.5, -0.2 and 3), yet they share a single message.
    EXPECT_EQ(errors.Mentioning("clamped"), 1);
    // Wrong types keep the defaults.
    EXPECT_EQ(wild.MaxPopulation, 10);
    // The number 1 does not count as true, so the flag keeps its default.
    EXPECT_FALSE(wild.CanBePolar);
    // The second "Half", the nameless one and the non-object are skipped, each with its message.
    EXPECT_EQ(errors.Mentioning("second population named Half"), 1);
    EXPECT_EQ(errors.Mentioning("without a Name"), 1);
    EXPECT_EQ(errors.Mentioning("not an object"), 1);
    // An array at the top level, where an object with "Populations" belongs, gives an empty
    // result.
    EXPECT_EQ(content::ReadPopulations(json::array(), "test.json").size(), 0u);
    engine::Log::SetEcho(true);
}

TEST(PopulationContent, NumbersTheFieldCannotHoldKeepTheDefault) {
    engine::Log::SetEcho(false);
    RegisterStandIns();
    const json doc = json::parse(R"({"Populations": [{"Name": "Big", "Animals": ["Test/Templates/Fox"],
        "MaxPopulation": 2.5e62, "MaxPopulationDensity": 3.5, "MinimumSpawnDelay": 1e300,
        "TreeDelayBase": -3000000000, "MaxSelfPopulationDensity": 4}]})");
    Errors errors;
    const auto pops = content::ReadPopulations(doc, "test.json");
    ASSERT_EQ(pops.size(), 1u);
    // 2.5e62 is far beyond an int.
    EXPECT_EQ(pops[0]->MaxPopulation, 10);
    // 3.5 is within range but not whole; it is refused, not rounded.
    EXPECT_EQ(pops[0]->MaxPopulationDensity, 10);
    // 1e300 is a valid double but too large for a float.
    EXPECT_FLOAT_EQ(pops[0]->MinimumSpawnDelay, 1);
    // -3000000000 lies below the smallest 32-bit int, -2147483648.
    EXPECT_EQ(pops[0]->TreeDelayBase, 1);
    EXPECT_EQ(pops[0]->MaxSelfPopulationDensity, 4);  // a whole number that fits is taken
    // One message for each refused number; the 4 that fits adds none.
    EXPECT_EQ(errors.Mentioning("does not fit"), 4);
    engine::Log::SetEcho(true);
}

class EcosystemContentTest : public EcoWorld {};

TEST_F(EcosystemContentTest, SevenPopulationsCreditedByBrushesAndTools) {
    content::RegisterAnimalTemplates();
    engine::Screen::SetSize(1280, 800);
    runtime = std::make_unique<engine::Runtime>();
    engine::Scene& scene = runtime->ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene);
    TreeController& treeController = content::BuildTrees(scene);
    content::Tools tools = content::AddPlayerTools(scene);
    (void)content::AddTreeTools(scene, tools);
    // Listening starts here, so only errors from building the ecosystem and from EndBuild count.
    Errors errors;
    const content::Ecosystem eco = content::BuildEcosystem(scene, &treeController, &tools);
    scene.EndBuild();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    ASSERT_EQ(eco.populations.size(), 7u);
    for (const char* name : Species) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(eco.populations.begin(), eco.populations.end(),
                                     [&](const auto& p) { return p->Name == name; });
        ASSERT_NE(it, eco.populations.end());
        // Every share a real share, and a spawn possible at all.
        const AnimalPopulation& p = **it;
        for (float share : {p.WaterPercent, p.MidPercent, p.MountainPercent, p.BirchPercent, p.PinePercent,
                            p.SprucePercent, p.AlderPercent, p.OakPercent, p.TreePercent, p.EmptyPercent}) {
            EXPECT_GE(share, 0);
            EXPECT_LE(share, 1);
        }
        // With a cap of 0 the species could never appear, however well the land suited it.
        EXPECT_GT(p.MaxPopulation, 0);
        EXPECT_GT(p.MaxSelfPopulationDensity, 0);
    }
    // Gives "none" for a missing brush or an unset population, so a broken link shows up as a
    // readable mismatch instead of a null access.
    auto population = [&](TreeCategory kind) {
        const TreeBrush* b = treeController.GetBrush(kind);
        return b && b->animalPopulation ? b->animalPopulation->Name : std::string("none");
    };
    EXPECT_EQ(population(TreeCategory::Pine), "Bear");
    EXPECT_EQ(population(TreeCategory::Birch), "Bird");
    EXPECT_EQ(population(TreeCategory::Spruce), "Wolf");
    EXPECT_EQ(population(TreeCategory::Alder), "Beaver");
    EXPECT_EQ(population(TreeCategory::Oak), "Deer");
    // These must stop the test on null, because the names are read through the same pointers
    // below.
    ASSERT_NE(tools.raise->AnimalPopulation, nullptr);
    ASSERT_NE(tools.dig->AnimalPopulation, nullptr);
    EXPECT_EQ(tools.raise->AnimalPopulation->Name, "Hare");
    EXPECT_EQ(tools.dig->AnimalPopulation->Name, "Fox");
    // Together they stay within the global cap of 36 living animals.
    int sum = 0;
    for (const auto& p : eco.populations) sum += p->MaxPopulation;
    // The limit is on the sum: seven populations left at the default of 10 would make 70 and fail.
    EXPECT_LE(sum, 36);
}

}  // namespace
}  // namespace florimo::testing
