/*
 * Reads the foods and the food settings from JSON and turns each valid entry into a template with
 * a prefab that builds its food item. ReadFoodTemplates registers the generated meshes, checks
 * each entry, and calls MakePrefab once the entry is complete. FoodTemplates does this once for
 * the content file, keeps the list in a static and registers the templates in Resources;
 * FindFoodTemplate searches that list. The settings take a separate path through ReadFoodSettings,
 * where a bad value costs only itself, not the whole entry.
 */
#include "content/food/FoodAssets.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/food/FoodModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/food/FoodGameObject.h"

namespace florimo::content {
using nlohmann::json;
using namespace values;

namespace {

// Compares the exact, case-sensitive name against each kind from 0 to FoodCategoryCount - 1, so
// the enum values must run without gaps. When nothing matches, kind is left as it was.
bool KindByName(const std::string& name, FoodCategory& kind) {
    for (int k = 0; k < FoodCategoryCount; ++k)
        if (name == FoodKindName(static_cast<FoodCategory>(k))) {
            kind = static_cast<FoodCategory>(k);
            return true;
        }
    return false;
}

// One food while it is being read: the template plus the two values that go only to the prefab's
// food component.
struct Entry {
    FoodTemplate t;
    bool dropedOnSide = false;
    engine::Color color{1, 1, 1, 1};
};

// The object a template copies: the food item on the root (with a sphere to tap), its shape on a child.
engine::Prefab MakePrefab(const Entry& e) {
    // The entry is captured by value because the prefab outlives the loop variable it came from.
    // The copy is taken before the caller stores the prefab in the template, so the prefab does
    // not hold itself.
    return engine::Prefab("Food_" + e.t.Name, [e](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& go = scene.CreateGameObject("Food_" + e.t.Name);
        auto& food = go.AddComponent<FoodGameObject>();
        food.Radius = e.t.Radius;
        food.FoodCategory = e.t.Category;
        food.TreeHugger = e.t.TreeHugger;
        food.WaterFood = e.t.WaterFood;
        food.MinWaterDepth = e.t.MinWaterDepth;
        food.DropedOnSide = e.dropedOnSide;
        food.color = e.color;
        food.DropedMesh = engine::Resources::Load<engine::Mesh>(std::string("Meshes/Food/") + FoodKindName(e.t.Category) + "_Thrown");
        // The tap sphere is 20% larger than the food but never under 0.2, so small foods can still
        // be hit: radius 0.5 gives 0.6, while 0.1 would give 0.12 and gets 0.2.
        go.AddComponent<engine::SphereCollider>().SetRadius(std::max(0.2f, e.t.Radius * 1.2f));
        engine::GameObject& model = scene.CreateGameObject("Model", &go.transform());
        model.AddComponent<engine::MeshFilter>().SetSharedMesh(
            engine::Resources::Load<engine::Mesh>(std::string("Meshes/Food/") + FoodKindName(e.t.Category)));
        auto& renderer = model.AddComponent<engine::MeshRenderer>();
        // The foods take their material from one function; an entry's own colour travels in
        // food.color instead.
        renderer.SetSharedMaterial(FoodMaterial());
        return go;
    });
}

// Registers two paths per kind, such as "Meshes/Food/Acorn" and "Meshes/Food/Acorn_Thrown". A
// factory only describes how to make the mesh, and paths that exist are left alone, so calling
// this again is harmless.
void RegisterFoodMeshes() {
    for (int k = 0; k < FoodCategoryCount; ++k)
        for (bool thrown : {false, true}) {
            const auto kind = static_cast<FoodCategory>(k);
            const std::string path = std::string("Meshes/Food/") + FoodKindName(kind) + (thrown ? "_Thrown" : "");
            if (!engine::Resources::Exists(path))
                engine::Resources::RegisterFactory<engine::Mesh>(path, [kind, thrown] { return MakeFoodMesh(kind, thrown); });
        }
}

}  // namespace

// These names are both the accepted Category values in the JSON and part of the mesh paths, so
// renaming one affects both. A value outside the enum gives an empty string.
const char* FoodKindName(FoodCategory kind) {
    switch (kind) {
        case FoodCategory::Mushroom: return "Mushroom";
        case FoodCategory::Acorn: return "Acorn";
        case FoodCategory::BlueBerry: return "BlueBerry";
        case FoodCategory::RedBerry: return "RedBerry";
        case FoodCategory::Fish: return "Fish";
    }
    return "";
}

std::vector<std::shared_ptr<const FoodTemplate>> ReadFoodTemplates(const json& doc, const std::string& where) {
    // The prefabs load their meshes by path when they build an object, so the paths must be
    // registered by then.
    RegisterFoodMeshes();
    std::vector<std::shared_ptr<const FoodTemplate>> out;
    // The checks run in this order because reading a missing key from a const JSON object is
    // undefined. The pointer stays null when the list is absent or not an array.
    const json* list = doc.is_object() && doc.contains("foods") && doc["foods"].is_array() ? &doc["foods"] : nullptr;
    if (!list) {
        engine::Log::Error(where + ": no \"foods\" list; there is no food");
        return out;
    }
    for (const json& e : *list) {
        if (!e.is_object() || !e.contains("Name") || !e["Name"].is_string()) {
            engine::Log::Error(where + ": a food without a Name is skipped");
            continue;
        }
        Entry entry;
        entry.t.Name = e["Name"].get<std::string>();
        const std::string at = where + " (" + entry.t.Name + ")";
        std::string kind;
        if (!Usable(Text(e, "Category", kind, Place(at, "the food is skipped")))) continue;
        if (!KindByName(kind, entry.t.Category)) {
            engine::Log::Error(at + ": unknown Category \"" + kind + "\"; skipped");
            continue;
        }
        // The first bad field drops the food.
        const Place place(at, "the food is skipped");
        // The && chain stops at the first failure, so a food with several bad fields logs only the
        // first of them.
        const bool ok = Usable(Number(e, "Radius", entry.t.Radius, place, Limits::AtLeast(0.01))) &&
                        Usable(Number(e, "MinWaterDepth", entry.t.MinWaterDepth, place, Limits::AtLeast(0))) &&
                        Usable(Flag(e, "TreeHugger", entry.t.TreeHugger, place)) &&
                        Usable(Flag(e, "WaterFood", entry.t.WaterFood, place)) &&
                        Usable(Flag(e, "DropedOnSide", entry.dropedOnSide, place)) &&
                        Usable(Colour(e, "Color", entry.color, place));
        if (!ok) continue;
        // Must follow all the reads above, since the prefab copies the entry as it is now.
        entry.t.Prefab = MakePrefab(entry);
        out.push_back(std::make_shared<const FoodTemplate>(entry.t));
    }
    return out;
}

// Each value is read on its own, so a bad one keeps its default while the others still apply. A
// document that is not an object gives all defaults.
FoodSettings ReadFoodSettings(const json& doc, const std::string& where) {
    FoodSettings s;
    if (!doc.is_object()) return s;
    Number(doc, "StartFoodCount", s.StartFoodCount, where, Limits::AtLeast(0));
    Number(doc, "MaxFeedableFood", s.MaxFeedableFood, where, Limits::AtLeast(0));
    if (std::vector<engine::Keyframe> keys; Keys(doc, "EateCurve", keys, Place(where, "using a straight line")) == Got::Read) {
        s.EateCurve = engine::AnimationCurve(keys);
        s.EateCurve.SmoothTangents();
    }
    return s;
}

const std::vector<std::shared_ptr<const FoodTemplate>>& FoodTemplates() {
    static const std::vector<std::shared_ptr<const FoodTemplate>> templates = [] {
        auto list = ReadFoodTemplates(ReadContentObject("food/foods.json", "there is no food"), "food/foods.json");
        // When two foods share a name, both stay in the list but only the first is registered,
        // which is also the one FindFoodTemplate returns. The cast only drops const: Resources
        // gets the same object the list holds, so it must not be changed through either.
        for (const auto& t : list)
            if (!engine::Resources::Exists("Food/" + t->Name)) engine::Resources::Register<FoodTemplate>("Food/" + t->Name, std::const_pointer_cast<FoodTemplate>(t));
        return list;
    }();
    return templates;
}

// Keeps no static copy, unlike FoodTemplates: each call parses the settings again and returns a
// fresh value.
FoodSettings LoadFoodSettings() {
    return ReadFoodSettings(ReadContentObject("food/foods.json", "using the default food settings"), "food/foods.json");
}

// Going through FoodTemplates means the first lookup also loads and registers the foods. Names
// must match exactly.
std::shared_ptr<const FoodTemplate> FindFoodTemplate(const std::string& name) {
    for (const auto& t : FoodTemplates())
        if (t->Name == name) return t;
    return nullptr;
}

}  // namespace florimo::content
