/*
 * Each getter draws one entry from its own list through Pick, so an asset listed twice comes up
 * twice as often. An empty list yields null without using a random number.
 */
#include "src/vegetation/SubFoilageObject.h"

#include "engine/core/Random.h"

namespace florimo {

namespace {
template <class T>
std::shared_ptr<const T> Pick(const std::vector<std::shared_ptr<const T>>& list) {
    if (list.empty()) return nullptr;
    // Integer Range excludes its upper bound, so size() is never used as an index.
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

std::shared_ptr<const SubFoilageObject> SubFoilageHabitat::GetRandomObject() const { return Pick(Objects); }
std::shared_ptr<const SubFoilageObject> SubFoilageHabitat::GetRandomPlate() const { return Pick(Plates); }
std::shared_ptr<const FoodTemplate> SubFoilageHabitat::GetRandomFood() const { return Pick(Foods); }
std::shared_ptr<const SubFoilageObject> SubFoilageHabitat::GetRandomRareObject() const { return Pick(RereObjects); }

}  // namespace florimo
