#pragma once
// Food as the ground cover, the ecosystem and the animals see it: the five kinds, the food templates
// the ground-cover controller copies, and the calls every other subsystem makes on a food item. The
// food items themselves (FoodGameObject, in the food folder) implement IFoodItem; the biospheres that
// grow wild food implement IFoodSphere; the animals that eat implement IFoodEater. This header is the
// meeting point, so that none of those folders needs to include another in a circle.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "src/world/CollisionRefObject.h"

namespace engine {
class GameObject;
}

namespace florimo {

struct SubFoilageHabitat;
class IFoodItem;

enum class FoodCategory { Mushroom = 0, Acorn = 1, BlueBerry = 2, RedBerry = 3, Fish = 4 };
inline constexpr int FoodCategoryCount = 5;

// The area that grew a wild food item; told once when the item goes, whatever the cause.
class IFoodSphere {
public:
    virtual ~IFoodSphere() = default;
    virtual void RemoveFood(IFoodItem& food) = 0;
};

// The animal that claimed a food item.
class IFoodEater {
public:
    virtual ~IFoodEater() = default;
    // True while it is chewing (a claimed item that is not being eaten stays feedable).
    [[nodiscard]] virtual bool IsEating() const = 0;
};

// A food template: the object to copy and the values the placing code reads before copying it. The
// prefab's root carries the food item component with the same values.
struct FoodTemplate {
    std::string Name;
    engine::Prefab Prefab;
    FoodCategory Category = FoodCategory::Mushroom;
    float Radius = 0.3f;       // footprint, world units
    bool TreeHugger = false;   // wild spawns gather around tree stems
    bool WaterFood = false;    // lives in water (fish)
    float MinWaterDepth = 0;   // least water depth a water item needs
};

class IFoodItem {
public:
    virtual ~IFoodItem() = default;

    // The habitat that spawned a wild item; null for thrown food. Not owned (habitats are assets).
    const SubFoilageHabitat* OriginHabitat = nullptr;
    // The animal that claimed the item; null when none. Not owned: the eater clears it before it goes.
    IFoodEater* Eater = nullptr;
    // Set when a thrown fish entered the water.
    bool DropedFish = false;

    [[nodiscard]] virtual engine::GameObject& FoodObject() const = 0;
    [[nodiscard]] virtual FoodCategory Kind() const = 0;
    [[nodiscard]] virtual float FoodRadius() const = 0;

    // --- Starting (the ground-cover controller, right after copying the template) ---
    // As wild food of the sphere (may be null), at its ground point.
    virtual void InitGrow(IFoodSphere* bs) = 0;
    // As thrown food under the finger.
    virtual void InitDrag() = 0;

    // --- Life ---
    // Start withering.
    virtual void KillMe() = 0;
    // Remove the item everywhere (collision record, lists, scene object).
    virtual void DestroyMe() = 0;

    // --- Eating (the animals) ---
    [[nodiscard]] virtual bool Feedable() const = 0;
    [[nodiscard]] virtual bool Dying() const = 0;
    [[nodiscard]] virtual bool IsDroped() const = 0;
    [[nodiscard]] virtual engine::Vector3 EatingPosition() const = 0;
    // One frame of being eaten; lerp is the chewing progress 0...1, love whether the eater loves it.
    virtual void AnimateChew(float lerp, bool love) = 0;
    // The eater sniffed and dislikes it.
    virtual void DoShake() = 0;
    // The eater stopped; once eating had begun the item is gone.
    virtual void FinishEating() = 0;
};

// A food item's entry in the native collision registry: what a food query resolves to.
class FoodCollsionObject final : public CollisionRefObject {
public:
    FoodCollsionObject(NlHandle handle, float radius, const engine::Vector2& position, IFoodItem& food)
        : CollisionRefObject(handle, radius, position), FoodGO(&food) {}
    IFoodItem* FoodGO;  // not owned: the item ends this record before it goes
};

}  // namespace florimo
