#pragma once
// How many items of each food kind the player can throw. One live instance,
// FoodInventoryController::Instance(); the counts start at StartFoodCount when it wakes.
#include <array>

#include "src/foundation/SingleBehaviour.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo {

class FoodInventoryController final : public SingleBehaviour<FoodInventoryController> {
public:
    int StartFoodCount = 5;  // scene value
    std::array<int, FoodCategoryCount> foodLoot{};
    FoodCategory SelectedFood = FoodCategory::Mushroom;  // the kind chosen in the food bar

    void Awake() override { foodLoot.fill(StartFoodCount); }

    void Add(FoodCategory food) { ++foodLoot[Index(food)]; }
    // Takes one away; false, changing nothing, when that kind is used up.
    bool Remove(FoodCategory food) {
        int& n = foodLoot[Index(food)];
        if (n <= 0) return false;
        --n;
        return true;
    }
    [[nodiscard]] int Count(FoodCategory food) const { return foodLoot[Index(food)]; }
    [[nodiscard]] static int EnumToInt(FoodCategory food) { return static_cast<int>(food); }

private:
    [[nodiscard]] static size_t Index(FoodCategory food) { return static_cast<size_t>(EnumToInt(food)); }
};

}  // namespace florimo
