/*
 * Turns the brush and forest JSON into ready brushes and settings, filling gaps as it goes. A load
 * function reads the file and hands the parsed document to the matching read function, which can
 * also be called directly with a document from elsewhere. Brushes are collected in a vector with
 * one slot per kind, and slots still empty at the end get a default brush. Tree models come from
 * the resource registry, so their factories are registered before a model path is loaded.
 */
#include "content/vegetation/TreeAssets.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/vegetation/TreeModels.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace florimo::content {
using nlohmann::json;
using values::Limits;
using values::Number;

namespace {

// Counts on the kinds running without gaps from 0 and on Oak being the last; a kind added after
// Oak would get no slot.
constexpr int KindCount = static_cast<int>(TreeCategory::Oak) + 1;

// Compares exact names, so "Pine" is found but "pine" gives None, which the caller treats as an
// unknown kind.
TreeCategory KindByName(const std::string& name) {
    for (int k = 0; k < KindCount; ++k)
        if (TreeKindName(static_cast<TreeCategory>(k)) == name) return static_cast<TreeCategory>(k);
    return TreeCategory::None;
}

std::shared_ptr<TreeBrush> DefaultBrush(TreeCategory kind) {
    auto brush = std::make_shared<TreeBrush>();
    brush->Name = TreeKindName(kind);
    brush->BrushId = kind;
    RegisterTreeModels();
    for (int v = 1; v <= TreeVariants; ++v)
        brush->Trees.push_back(engine::Resources::Load<NatureObject>(TreeModelPath(kind, v)));
    return brush;
}

json ReadFile(const std::string& relative) { return ReadContentObject(relative, "using defaults"); }

}  // namespace

std::vector<std::shared_ptr<TreeBrush>> ReadTreeBrushes(const json& doc, const std::string& where) {
    std::vector<std::shared_ptr<TreeBrush>> brushes(KindCount);
    RegisterTreeModels();
    const json* list = doc.is_object() && doc.contains("brushes") ? &doc["brushes"] : nullptr;
    if (!list || !list->is_array()) {
        engine::Log::Error(where + ": no \"brushes\" list; using the default brushes");
        list = nullptr;
    }
    // The conditional yields a temporary array, a copy of the list or an empty one, which the loop
    // keeps alive while entry refers into it.
    for (const json& entry : list ? *list : json::array()) {
        if (!entry.is_object() || !entry.contains("BrushId") || !entry["BrushId"].is_string()) {
            engine::Log::Error(where + ": a brush without a BrushId name is skipped");
            continue;
        }
        const TreeCategory kind = KindByName(entry["BrushId"].get<std::string>());
        if (kind == TreeCategory::None) {
            engine::Log::Error(where + ": unknown BrushId \"" + entry["BrushId"].get<std::string>() + "\" skipped");
            continue;
        }
        auto brush = std::make_shared<TreeBrush>();
        brush->BrushId = kind;
        brush->Name = TreeKindName(kind);
        values::Text(entry, "Name", brush->Name, where);
        if (auto it = entry.find("animalPopulation"); it != entry.end() && it->is_string())
            brush->animalPopulationName = it->get<std::string>();
        const std::string at = where + " (" + brush->Name + ")";
        Number(entry, "BrushRadius", brush->BrushRadius, at, Limits::AtLeast(0.1));
        Number(entry, "BrushDelay", brush->BrushDelay, at, Limits::AtLeast(0.0));
        Number(entry, "TreesMaxMaxGrowth", brush->TreesMaxMaxGrowth, at, Limits::AtLeast(0.01));
        Number(entry, "TreesMinMaxGrowth", brush->TreesMinMaxGrowth, at, Limits::AtLeast(0.01));
        // Each limit was checked on its own, so the pair can still be upside down: a minimum of
        // 1.2 with a maximum of 0.8 becomes 0.8 and 1.2.
        if (brush->TreesMinMaxGrowth > brush->TreesMaxMaxGrowth) {
            engine::Log::Error(at + ": TreesMinMaxGrowth above TreesMaxMaxGrowth; swapped");
            std::swap(brush->TreesMinMaxGrowth, brush->TreesMaxMaxGrowth);
        }
        if (auto it = entry.find("Trees"); it != entry.end() && it->is_array())
            for (const json& path : *it) {
                // A path that is not text, or that loads nothing, is dropped here without a
                // message of its own; a brush left with no model at all is reported below.
                if (!path.is_string()) continue;
                if (auto model = engine::Resources::Load<NatureObject>(path.get<std::string>()))
                    brush->Trees.push_back(std::move(model));
            }
        if (brush->Trees.empty()) {
            engine::Log::Error(at + ": no usable tree models; using the generated ones");
            brush->Trees = DefaultBrush(kind)->Trees;
        }
        // A second entry for the same kind replaces the first.
        brushes[static_cast<size_t>(kind)] = std::move(brush);
    }
    for (int k = 0; k < KindCount; ++k)
        if (!brushes[static_cast<size_t>(k)]) {
            // With no list at all, one error has already been logged, so the defaults are filled
            // in without a further line for each kind.
            if (list) engine::Log::Error(where + ": no brush for " + TreeKindName(static_cast<TreeCategory>(k)) +
                                         "; using the default one");
            brushes[static_cast<size_t>(k)] = DefaultBrush(static_cast<TreeCategory>(k));
        }
    return brushes;
}

ForestSettings ReadForestSettings(const json& doc, const std::string& where) {
    ForestSettings s;
    if (!doc.is_object()) {
        engine::Log::Error(where + ": forest settings are not an object; using defaults");
        return s;
    }
    // Every limit here starts at 0, so InitialForests 0 is accepted as a value, not taken as
    // missing.
    Number(doc, "InitialForests", s.InitialForests, where, Limits::AtLeast(0));
    Number(doc, "DenseForestPercentage", s.DenseForestPercentage, where, Limits::AtLeast(0.0));
    Number(doc, "ForestTreesInnerSpread", s.ForestTreesInnerSpread, where, Limits::AtLeast(0.0));
    Number(doc, "ForestIterations", s.ForestIterations, where, Limits::AtLeast(0));
    Number(doc, "ForestSpread", s.ForestSpread, where, Limits::AtLeast(0.0));
    Number(doc, "TreeDensityRadius", s.TreeDensityRadius, where, Limits::AtLeast(0.0));
    values::Range(doc, "ForestsTreeRange", s.ForestsTreeRange, where, Limits::AtLeast(0));
    return s;
}

std::vector<std::shared_ptr<TreeBrush>> LoadTreeBrushes() {
    RegisterTreeModels();
    return ReadTreeBrushes(ReadFile("vegetation/brushes.json"), "vegetation/brushes.json");
}

ForestSettings LoadForestSettings() {
    return ReadForestSettings(ReadFile("vegetation/forests.json"), "vegetation/forests.json");
}

}  // namespace florimo::content
