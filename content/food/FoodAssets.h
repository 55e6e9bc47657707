#pragma once
// The food templates and the food settings, read from content JSON ("food/foods.json"): each template
// names its kind and the values of its food item; its shapes are the generated ones of that kind.
// A malformed entry is logged and skipped; a missing or malformed file gives the built-in defaults.
// Templates are registered in Resources as FoodTemplate under "Food/<Name>".
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AnimationCurve.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo::content {

struct FoodSettings {
    int StartFoodCount = 5;
    int MaxFeedableFood = 15;
    engine::AnimationCurve EateCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
};

// "Mushroom", "Acorn", "BlueBerry", "RedBerry", "Fish".
[[nodiscard]] const char* FoodKindName(FoodCategory kind);

[[nodiscard]] std::vector<std::shared_ptr<const FoodTemplate>> ReadFoodTemplates(const nlohmann::json& doc,
                                                                                 const std::string& where);
[[nodiscard]] FoodSettings ReadFoodSettings(const nlohmann::json& doc, const std::string& where);

// From the content file; the templates are registered on the first call.
[[nodiscard]] const std::vector<std::shared_ptr<const FoodTemplate>>& FoodTemplates();
[[nodiscard]] FoodSettings LoadFoodSettings();
// A registered template by name; null (with a warning) when there is none.
[[nodiscard]] std::shared_ptr<const FoodTemplate> FindFoodTemplate(const std::string& name);

}  // namespace florimo::content
