/*
 * Turns food/foods.json into food templates, each with a prefab that builds the item, and into the
 * general food settings. ReadFoodTemplates registers the meshes, then checks the entries one by
 * one, dropping a faulty one with a logged error and keeping the rest. FoodTemplates does this
 * once, registers the results under "Food/<Name>" and keeps the list that FindFoodTemplate
 * searches. LoadFoodSettings reads the file again on each call.
 */
#include "content/food/FoodAssets.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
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

namespace {

// Tries every value from 0 up, so the kinds must be numbered without gaps, and a new kind must be
// added to FoodKindName before it can be found. The match is exact, including case; kind is left
// alone on failure.
bool KindByName(const std::string& name, FoodCategory& kind) {
    for (int k = 0; k < FoodCategoryCount; ++k)
        if (name == FoodKindName(static_cast<FoodCategory>(k))) {
            kind = static_cast<FoodCategory>(k);
            return true;
        }
    return false;
}

// One field of an entry: absent keeps the value; the wrong type or a value below `least` is logged.
bool Read(const json& e, const char* key, float& v, const std::string& where, float least) {
    auto it = e.find(key);
    // True means nothing is wrong, not that a value was read, which is what makes the fields
    // optional.
    if (it == e.end()) return true;
    if (!it->is_number() || it->get<float>() < least) {
        engine::Log::Error(where + ": " + key + " must be a number of at least " + std::to_string(least));
        return false;
    }
    v = it->get<float>();
    return true;
}
bool Read(const json& e, const char* key, bool& v, const std::string& where) {
    auto it = e.find(key);
    if (it == e.end()) return true;
    // Strict on type: 0 and 1 are refused.
    if (!it->is_boolean()) {
        engine::Log::Error(where + ": " + key + " must be true or false");
        return false;
    }
    v = it->get<bool>();
    return true;
}

// One food as read from the JSON: the template plus the two values that go only onto the item
// built from it.
struct Entry {
    FoodTemplate t;
    bool dropedOnSide = false;
    engine::Color color{1, 1, 1, 1};
};

// The object a template copies: the food item on the root (with a sphere to tap), its shape on a child.
engine::Prefab MakePrefab(const Entry& e) {
    // The entry is captured by value because the builder runs later, when the loop's local entry
    // is long gone.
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
        // A fifth larger than the food, but never under 0.2, so small items can still be hit: a
        // radius of 0.5 gives 0.6, while 0.1 would give 0.12 and is raised to 0.2.
        go.AddComponent<engine::SphereCollider>().SetRadius(std::max(0.2f, e.t.Radius * 1.2f));
        engine::GameObject& model = scene.CreateGameObject("Model", &go.transform());
        // The mesh goes by category and not by name, so foods of one kind share a shape.
        model.AddComponent<engine::MeshFilter>().SetSharedMesh(
            engine::Resources::Load<engine::Mesh>(std::string("Meshes/Food/") + FoodKindName(e.t.Category)));
        auto& renderer = model.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(FoodMaterial());
        return go;
    });
}

void RegisterFoodMeshes() {
    for (int k = 0; k < FoodCategoryCount; ++k)
        for (bool thrown : {false, true}) {
            const auto kind = static_cast<FoodCategory>(k);
            const std::string path = std::string("Meshes/Food/") + FoodKindName(kind) + (thrown ? "_Thrown" : "");
            // ReadFoodTemplates calls this every time, so paths that are already known are passed
            // over.
            if (!engine::Resources::Exists(path))
                engine::Resources::RegisterFactory<engine::Mesh>(path, [kind, thrown] { return MakeFoodMesh(kind, thrown); });
        }
}

}  // namespace

// These names are also data: they are the Category values in the JSON and part of the mesh paths,
// so renaming one affects both.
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
    // Done before any prefab can be used, since the builders load their meshes by these paths.
    RegisterFoodMeshes();
    std::vector<std::shared_ptr<const FoodTemplate>> out;
    // Points into doc to avoid a copy; null covers a missing list, a wrong type and a document
    // that is no object.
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
        const std::string kind = e.value("Category", std::string());
        if (!KindByName(kind, entry.t.Category)) {
            engine::Log::Error(at + ": unknown Category \"" + kind + "\"; skipped");
            continue;
        }
        // The chain stops at the first bad field, so only that one is logged before the entry is
        // skipped.
        bool ok = Read(e, "Radius", entry.t.Radius, at, 0.01f) && Read(e, "MinWaterDepth", entry.t.MinWaterDepth, at, 0) &&
                  Read(e, "TreeHugger", entry.t.TreeHugger, at) && Read(e, "WaterFood", entry.t.WaterFood, at) &&
                  Read(e, "DropedOnSide", entry.dropedOnSide, at);
        // Skipped once a field has failed. Alpha is not read from the list but fixed at 1.
        if (auto c = e.find("Color"); ok && c != e.end()) {
            if (c->is_array() && c->size() == 3 && (*c)[0].is_number() && (*c)[1].is_number() && (*c)[2].is_number())
                entry.color = engine::Color((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), 1);
            else
                ok = (engine::Log::Error(at + ": Color must be three numbers"), false);
        }
        if (!ok) {
            engine::Log::Error(at + ": skipped");
            continue;
        }
        // Comes after all fields are filled, because the prefab keeps a copy of the entry as it is
        // now; later changes to entry would not reach the items.
        entry.t.Prefab = MakePrefab(entry);
        out.push_back(std::make_shared<const FoodTemplate>(entry.t));
    }
    return out;
}

// Each setting stands alone: a bad one is logged and keeps its default while the others are still
// read, unlike a food entry, which is dropped whole.
FoodSettings ReadFoodSettings(const json& doc, const std::string& where) {
    FoodSettings s;
    if (!doc.is_object()) return s;
    if (auto it = doc.find("StartFoodCount"); it != doc.end()) {
        // Only whole numbers pass, so 3.0 is refused as well.
        if (it->is_number_integer() && it->get<int>() >= 0) s.StartFoodCount = it->get<int>();
        else engine::Log::Error(where + ": StartFoodCount must be a whole number of at least 0");
    }
    if (auto it = doc.find("MaxFeedableFood"); it != doc.end()) {
        if (it->is_number_integer() && it->get<int>() >= 0) s.MaxFeedableFood = it->get<int>();
        else engine::Log::Error(where + ": MaxFeedableFood must be a whole number of at least 0");
    }
    if (auto it = doc.find("EateCurve"); it != doc.end()) {
        std::vector<engine::Keyframe> keys;
        bool ok = it->is_array() && !it->empty();
        // Falls back to an empty list when the value is unsuitable, so the loop body never sees
        // the members of an object.
        for (const json& k : ok ? *it : json::array()) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
                ok = false;
                break;
            }
            // The zero tangents are placeholders; SmoothTangents below replaces them, and without
            // it the curve would level off at every key.
            keys.push_back({k[0].get<float>(), k[1].get<float>(), 0, 0});
        }
        if (ok) {
            s.EateCurve = engine::AnimationCurve(keys);
            s.EateCurve.SmoothTangents();
        } else {
            engine::Log::Error(where + ": EateCurve must be a list of [time, value] pairs; using a straight line");
        }
    }
    return s;
}

const std::vector<std::shared_ptr<const FoodTemplate>>& FoodTemplates() {
    static const std::vector<std::shared_ptr<const FoodTemplate>> templates = [] {
        auto list = ReadFoodTemplates(ReadContentObject("food/foods.json", "there is no food"), "food/foods.json");
        // When two foods share a name, the first is registered and both stay in the list. The cast
        // only satisfies the registry's type: the objects were created const and must not be
        // changed through it.
        for (const auto& t : list)
            if (!engine::Resources::Exists("Food/" + t->Name)) engine::Resources::Register<FoodTemplate>("Food/" + t->Name, std::const_pointer_cast<FoodTemplate>(t));
        return list;
    }();
    return templates;
}

FoodSettings LoadFoodSettings() {
    return ReadFoodSettings(ReadContentObject("food/foods.json", "using the default food settings"), "food/foods.json");
}

// Returns the first exact match, or null if there is none; the first call also loads and registers
// the foods.
std::shared_ptr<const FoodTemplate> FindFoodTemplate(const std::string& name) {
    for (const auto& t : FoodTemplates())
        if (t->Name == name) return t;
    return nullptr;
}

}  // namespace florimo::content
