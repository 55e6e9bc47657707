#pragma once
// The food tool: the food bar chooses a kind (SelectFood) and hands over a finger dragged out of its
// box (BeginDrag); one item of that kind leaves the inventory and follows the finger until it lifts
// (the item drops onto the ground or into the water) or until the bar takes it back over its box
// (ReleaseFood: the item flies back into the inventory).
//
// HasFinished is false from a press or a drag-out until the finger lifts or the item is handed back.
// HasReleasedFood is true once a handed-back item has arrived in the inventory; FoodInFlight while it
// is still on its way.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/tools/NatureTool.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo {

class FoodGameObject;
class FoodInventoryController;
class SubFoilageController;

class FoodTool : public NatureTool {
public:
    // --- State others read ---
    const FoodTemplate* activeFeedFoodPrefab = nullptr;  // of the selected kind; owned by the ground cover
    engine::Ref<FoodGameObject> dragFood;
    bool HasFinished = true;

    void Init();
    void SelectFood(FoodCategory category);
    // The dragged item goes back into the inventory; nothing when no item is dragged.
    void ReleaseFood();
    // The dragged item's finger position on the screen; (0, 0) when nothing is dragged.
    [[nodiscard]] engine::Vector2 FoodTouchPosition() const;
    [[nodiscard]] bool HasReleasedFood() const;
    [[nodiscard]] bool FoodInFlight() const { return releasedItem.Get() != nullptr; }
    [[nodiscard]] FoodCategory ReleasedFoodCategory() const { return releasedFoodCategory; }

    // --- Tool operations ---
    void Selected(bool selectedByUser) override;
    void Unselected() override;
    void Begin(const std::shared_ptr<STTouch>& touch) override;
    void BeginDrag(const std::shared_ptr<STTouch>& touch) override;
    void Continue(const std::shared_ptr<STTouch>& touch) override;
    void End() override;

private:
    // One item of the selected kind under the finger, taken from the inventory; none when there is no
    // template, no item left or the spawn fails (the item is then given back).
    FoodGameObject* NewFood(const STTouch& touch);

    engine::Ref<FoodInventoryController> foodController;
    engine::Ref<SubFoilageController> subfoilageController;
    int releaseFoodCount = -1;
    FoodCategory releasedFoodCategory = FoodCategory::Mushroom;
    engine::Ref<FoodGameObject> releasedItem;  // a handed-back item still flying home
};

}  // namespace florimo
