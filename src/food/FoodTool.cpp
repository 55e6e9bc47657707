/*
 * Turns a finger's drag into a food item paid for from the inventory. SelectFood finds the
 * template, and NewFood takes one off the count before spawning, putting it back on failure.
 * BeginDrag hands the item its touch and Continue passes on later ones. A drag ends either in End,
 * which sends a null touch, or in ReleaseFood, which notes the count that HasReleasedFood then
 * waits for.
 */
#include "src/food/FoodTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/food/FoodGameObject.h"
#include "src/food/FoodInventoryController.h"
#include "src/tools/ToolController.h"
#include "src/vegetation/SubFoilageController.h"

namespace florimo {
using namespace engine;

namespace {
const char* FoodToolKindName(FoodCategory c) {
    // Indexed by the enumerator's value without a bounds check, so the names must stay in the
    // order of FoodCategory and a new kind needs its entry here.
    static const char* const names[] = {"Mushroom", "Acorn", "BlueBerry", "RedBerry", "Fish"};
    return names[static_cast<int>(c)];
}
}  // namespace

void FoodTool::Init() {
    // Looked up again only while the reference is empty, so Init can be called before every
    // operation.
    if (!foodController) foodController = FoodInventoryController::Instance();
    if (!subfoilageController) subfoilageController = SubFoilageController::Instance();
    HasFinished = true;
}

void FoodTool::Selected(bool) {
    Init();
    HasFinished = true;
}

void FoodTool::Unselected() {
    activeFeedFoodPrefab = nullptr;
    End();
    HasFinished = true;
}

void FoodTool::SelectFood(FoodCategory category) {
    Init();
    if (FoodInventoryController* inventory = foodController.Get()) inventory->SelectedFood = category;
    SubFoilageController* ground = subfoilageController.Get();
    activeFeedFoodPrefab = ground ? ground->GetFoodPrefab(category) : nullptr;
    if (!activeFeedFoodPrefab) Log::Warning(std::string("Missing FeedFood for category: ") + FoodToolKindName(category));
}

FoodGameObject* FoodTool::NewFood(const STTouch& touch) {
    // -1 means no return is awaited, so a new drag ends the wait for an earlier item's arrival.
    releaseFoodCount = -1;
    FoodInventoryController* inventory = foodController.Get();
    SubFoilageController* ground = subfoilageController.Get();
    if (!activeFeedFoodPrefab || !inventory || !ground) return nullptr;
    const FoodCategory kind = activeFeedFoodPrefab->Category;
    if (!inventory->Remove(kind)) return nullptr;
    IFoodItem* item = ground->SpawnFeedFood(*activeFeedFoodPrefab, touch.Position);
    // A spawned item of another class fails this cast and takes the refund path too.
    auto* food = item ? dynamic_cast<FoodGameObject*>(item) : nullptr;
    if (!food) {
        // Nothing came of it: the item goes back, so the box never loses food to a failed spawn.
        if (item) item->DestroyMe();
        inventory->Add(kind);
        Log::Warning(std::string("Food tool: no ") + FoodToolKindName(kind) + " could be made; it stays in its box");
        return nullptr;
    }
    return food;
}

void FoodTool::BeginDrag(const std::shared_ptr<STTouch>& touch) {
    Init();
    dragFood = touch ? NewFood(*touch) : nullptr;
    if (FoodGameObject* food = dragFood.Get()) food->Continue(touch);
    // Must follow Init, which sets the flag to true. It turns false even when no item could be
    // made.
    HasFinished = false;
}

void FoodTool::Begin(const std::shared_ptr<STTouch>&) { HasFinished = false; }

void FoodTool::Continue(const std::shared_ptr<STTouch>& touch) {
    if (FoodGameObject* food = dragFood.Get()) food->Continue(touch);
}

void FoodTool::End() {
    HasFinished = true;
    if (FoodGameObject* food = dragFood.Get()) food->Continue(nullptr);
    dragFood = nullptr;
}

void FoodTool::ReleaseFood() {
    FoodGameObject* food = dragFood.Get();
    if (!food) return;
    food->Release();
    // With 5 in the box, the drag left 4, so the awaited count is 4 + 1 = 5.
    releasedFoodCategory = food->FoodCategory;
    // The count the item makes once it is home again.
    releaseFoodCount = (foodController ? foodController->Count(releasedFoodCategory) : 0) + 1;
    releasedItem = food;
    // Cleared so that a later End finds no item and sends no null touch to the one flying home.
    dragFood = nullptr;
    HasFinished = true;
    activeFeedFoodPrefab = nullptr;
    if (ToolController* tools = Controller()) (void)tools->ReleaseTouch();
}

Vector2 FoodTool::FoodTouchPosition() const {
    if (const FoodGameObject* food = dragFood.Get()) return food->TouchPos;
    return {0, 0};
}

bool FoodTool::HasReleasedFood() const {
    // Arrived: the item ended its flight, adding itself to the inventory as it went.
    if (releaseFoodCount < 0 || releasedItem.Get() || !foodController) return false;
    return foodController->Count(releasedFoodCategory) == releaseFoodCount;
}

}  // namespace florimo
