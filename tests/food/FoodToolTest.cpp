// The food tool in a headless world: choosing a kind, dragging an item out of the inventory, dropping
// it, handing it back, and the cases where no item can be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/food/FoodAssets.h"
#include "engine/core/GameObject.h"
#include "src/food/FoodGameObject.h"
#include "src/food/FoodTool.h"
#include "src/input/STTouch.h"
#include "tests/vegetation/SubFoilageWorld.h"

namespace florimo {
namespace {
using namespace engine;
using florimo::testing::SubFoilageWorld;

// Holds the tool, a ground point and a finger for one test. They stay null or zero until Make has
// run, so a test calls Make before it touches them.
class FoodToolWorld : public SubFoilageWorld {
protected:
    void Make() {
        Build();
        spot = Dry();
        ZoomAt(spot);
        tool = &runtime->ActiveScene().CreateGameObject("FoodTool").AddComponent<FoodTool>();
        tool->Selected(true);
        finger = std::make_shared<STTouch>();
        // The spot is a point on the ground plane, so its y becomes world z and the height comes
        // from NatureLib::GetDepth. The finger thus starts on screen over the place where a drop
        // is expected.
        finger->Position = cam->WorldToScreenPoint({spot.x, NatureLib::GetDepth(spot), spot.y});
    }
    std::vector<std::string> Logged(const std::function<void()>& run) {
        std::vector<std::string> lines;
        const int id = Log::Subscribe([&](const LogEntry& e) { lines.push_back(e.text); });
        run();
        // The callback writes to the local vector, so it has to be removed before the function
        // returns.
        Log::Unsubscribe(id);
        return lines;
    }

    Vector2 spot{0};
    FoodTool* tool = nullptr;
    std::shared_ptr<STTouch> finger;
};

TEST_F(FoodToolWorld, ADragTakesOneItemWhichFollowsTheFingerAndLandsWhenItLifts) {
    Make();
    // Later counts are compared with this starting value, so the test needs at least one acorn in
    // stock but no fixed number.
    const int before = inventory->Count(FoodCategory::Acorn);
    tool->SelectFood(FoodCategory::Acorn);
    EXPECT_EQ(inventory->SelectedFood, FoodCategory::Acorn);
    tool->BeginDrag(finger);
    EXPECT_FALSE(tool->HasFinished);
    ASSERT_NE(tool->dragFood.Get(), nullptr);
    // The item leaves the box when the drag begins, not when it is dropped.
    EXPECT_EQ(inventory->Count(FoodCategory::Acorn), before - 1);
    finger->Position += Vector2(3, 2);
    tool->Continue(finger);
    EXPECT_EQ(tool->FoodTouchPosition(), finger->Position);
    // Fetched before End, which empties dragFood; the landing checks below still need the item.
    FoodGameObject* food = tool->dragFood.Get();
    Run(0.3f);
    tool->End();
    EXPECT_TRUE(tool->HasFinished);
    EXPECT_EQ(tool->dragFood.Get(), nullptr);
    EXPECT_EQ(tool->FoodTouchPosition(), Vector2(0, 0));
    Run(1.5f);
    EXPECT_EQ(food->State(), FoodState::Droped);
    // Height is ignored and only the ground distance counts. The 1.5 units leave room for the
    // finger's small shift of (3, 2) on screen.
    EXPECT_LT(glm::distance(Vector2(food->transform().Position().x, food->transform().Position().z), spot), 1.5f);
    EXPECT_EQ(inventory->Count(FoodCategory::Acorn), before - 1);
}

TEST_F(FoodToolWorld, AHandedBackItemCountsAsReleasedOnlyOnceItIsHome) {
    Make();
    const int before = inventory->Count(FoodCategory::RedBerry);
    tool->SelectFood(FoodCategory::RedBerry);
    tool->BeginDrag(finger);
    Run(0.2f);
    tool->ReleaseFood();
    // ReleaseFood finishes the tool's own part at once: item and template are let go, while the
    // category is remembered. The flight home goes on without the tool.
    EXPECT_TRUE(tool->HasFinished);
    EXPECT_EQ(tool->dragFood.Get(), nullptr);
    EXPECT_EQ(tool->activeFeedFoodPrefab, nullptr);
    EXPECT_EQ(tool->ReleasedFoodCategory(), FoodCategory::RedBerry);
    // Still flying: not yet released, and the box has not got it back.
    EXPECT_TRUE(tool->FoodInFlight());
    EXPECT_FALSE(tool->HasReleasedFood());
    EXPECT_EQ(inventory->Count(FoodCategory::RedBerry), before - 1);
    Run(1.5f);
    EXPECT_FALSE(tool->FoodInFlight());
    EXPECT_TRUE(tool->HasReleasedFood());
    EXPECT_EQ(inventory->Count(FoodCategory::RedBerry), before);
    // Taking the next item out: released no longer.
    tool->SelectFood(FoodCategory::RedBerry);
    // The earlier item is back in stock, so this drag can take one; starting it resets the
    // released state.
    tool->BeginDrag(finger);
    EXPECT_FALSE(tool->HasReleasedFood());
}

TEST_F(FoodToolWorld, ReleaseFoodWithNothingDraggedChangesNothing) {
    Make();
    tool->SelectFood(FoodCategory::Mushroom);
    tool->Begin(finger);  // a plain press: busy, but no item
    tool->ReleaseFood();
    // Begin made the tool busy, and with no item to hand back ReleaseFood leaves that state and
    // the chosen template alone.
    EXPECT_FALSE(tool->HasFinished);
    EXPECT_NE(tool->activeFeedFoodPrefab, nullptr);
    EXPECT_FALSE(tool->HasReleasedFood());
    EXPECT_FALSE(tool->FoodInFlight());
}

TEST_F(FoodToolWorld, NoItemIsMadeOrLostWithoutATemplateAnItemLeftOrASuccessfulSpawn) {
    Make();
    // A kind whose template the ground cover lacks.
    sfc->FoodPrefabs.erase(std::remove_if(sfc->FoodPrefabs.begin(), sfc->FoodPrefabs.end(),
                                          [](const auto& f) { return f->Category == FoodCategory::Fish; }),
                           sfc->FoodPrefabs.end());
    const auto lines = Logged([&] { tool->SelectFood(FoodCategory::Fish); });
    EXPECT_THAT(lines, ::testing::Contains("Missing FeedFood for category: Fish"));
    const int fish = inventory->Count(FoodCategory::Fish);
    // With no template there is nothing to spawn, so the stock must stay as it was.
    tool->BeginDrag(finger);
    EXPECT_EQ(tool->dragFood.Get(), nullptr);
    EXPECT_EQ(inventory->Count(FoodCategory::Fish), fish);
    EXPECT_FALSE(tool->HasFinished);  // until the finger lifts
    tool->End();
    EXPECT_TRUE(tool->HasFinished);

    // An empty box.
    while (inventory->Remove(FoodCategory::Mushroom)) {}
    tool->SelectFood(FoodCategory::Mushroom);
    tool->BeginDrag(finger);
    EXPECT_EQ(tool->dragFood.Get(), nullptr);
    EXPECT_EQ(inventory->Count(FoodCategory::Mushroom), 0);
    tool->End();

    // A template whose copy makes no food item: the item taken for it goes back into its box.
    auto broken = std::make_shared<FoodTemplate>(*content::FindFoodTemplate("Acorn"));
    broken->Prefab = Prefab("NoFood", [](Scene& s) -> GameObject& { return s.CreateGameObject("NoFood"); });
    // The copy keeps the Acorn category and differs just in its prefab. At the front of the list
    // it comes before the acorn template already there, so the selection below picks the broken
    // one.
    sfc->FoodPrefabs.insert(sfc->FoodPrefabs.begin(), broken);
    tool->SelectFood(FoodCategory::Acorn);
    const int acorns = inventory->Count(FoodCategory::Acorn);
    tool->BeginDrag(finger);
    EXPECT_EQ(tool->dragFood.Get(), nullptr);
    EXPECT_EQ(inventory->Count(FoodCategory::Acorn), acorns);
}

}  // namespace
}  // namespace florimo
