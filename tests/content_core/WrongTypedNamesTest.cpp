// Names and recipes given as something other than text: the content readers used to ask the JSON
// library for a text there, which throws on a number and took the game down while loading. Now each is
// logged with its file and key and the entry skipped or read with its default name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/food/FoodAssets.h"
#include "content/sounds/SoundCatalogue.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/TreeAssets.h"
#include "engine/core/Log.h"
#include "src/light_sound/SABase.h"

using namespace florimo;
using nlohmann::json;

namespace {

struct WrongNameErrors {
    WrongNameErrors() {
        engine::Log::SetEcho(false);
        sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) texts.push_back(e.text);
        });
    }
    ~WrongNameErrors() {
        engine::Log::Unsubscribe(sub);
        engine::Log::SetEcho(true);
    }
    [[nodiscard]] bool Named(const std::string& key) const {
        for (const auto& t : texts)
            if (t.find("test.json") != std::string::npos && t.find("'" + key + "'") != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
    int sub = 0;
};

TEST(WrongTypedNames, AreLoggedWithTheirKeyAndDoNotThrow) {
    {
        WrongNameErrors errors;
        std::vector<std::shared_ptr<const FoodTemplate>> foods;
        ASSERT_NO_THROW(foods = content::ReadFoodTemplates(json::parse(R"({"foods": [
            {"Name": "Odd", "Category": 3}, {"Name": "Nut", "Category": "Acorn"}]})"), "test.json"));
        ASSERT_EQ(foods.size(), 1u) << "the odd food is skipped, the good one kept";
        EXPECT_EQ(foods[0]->Name, "Nut");
        EXPECT_TRUE(errors.Named("Category"));
    }
    {
        WrongNameErrors errors;
        content::GroundCover cover;
        ASSERT_NO_THROW(cover = content::ReadGroundCover(json::parse(R"({"objects": [
            {"Name": "Odd", "Mesh": 3}]})"), "test.json"));
        EXPECT_TRUE(cover.objects.empty());
        EXPECT_TRUE(errors.Named("Mesh"));
    }
    {
        WrongNameErrors errors;
        std::vector<std::shared_ptr<TreeBrush>> brushes;
        ASSERT_NO_THROW(brushes = content::ReadTreeBrushes(json::parse(R"({"brushes": [
            {"BrushId": "Oak", "Name": 3}]})"), "test.json"));
        ASSERT_EQ(brushes.size(), 5u);
        EXPECT_EQ(brushes[4]->Name, "Oak") << "the kind's own name";
        EXPECT_TRUE(errors.Named("Name"));
    }
    {
        WrongNameErrors errors;
        std::shared_ptr<SALoop> loop;
        ASSERT_NO_THROW(loop = content::MakeLoop("Odd", json::parse(R"({"recipe": 3})")));
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->Clips.empty()) << "a recipe that is not a name plays nothing";
        EXPECT_FALSE(errors.texts.empty());
    }
}

}  // namespace
