/*
 * Builds the scene's animal ecosystem from ecosystem.json. The populations are read and checked
 * first, then one object receives the controller, grid and overlay components, whose fields take
 * any settings the file gives. Last, tree brushes and tools are linked by name to the populations
 * they credit, which works only once the list is complete. Bad entries are logged and left out, so
 * the rest of the map still loads.
 */
#include "content/ecosystem/EcosystemScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/HabitatValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/HabitatOverlay.h"
#include "src/tools/DigTool.h"
#include "src/tools/RaiseTool.h"
#include "src/vegetation/TreeController.h"

namespace florimo::content {
using nlohmann::json;
using values::Flag;
using values::Number;

namespace {

// Shares outside 0...1 are brought inside, with one error naming them all.
void ClampShares(AnimalPopulation& p, const std::string& where) {
    // Collects every correction so that a population logs at most one line. A WaterPercent of 1.5
    // and a MidPercent of -0.2 become 1 and 0, reported as "WaterPercent 1.500000, MidPercent
    // -0.200000".
    std::string clamped;
    auto clamp = [&](const char* name, float& v) {
        if (v >= 0 && v <= 1) return;
        clamped += std::string(clamped.empty() ? "" : ", ") + name + " " + std::to_string(v);
        v = std::clamp(v, 0.0f, 1.0f);
    };
    clamp("WaterPercent", p.WaterPercent);
    clamp("MidPercent", p.MidPercent);
    clamp("MountainPercent", p.MountainPercent);
    clamp("BirchPercent", p.BirchPercent);
    clamp("PinePercent", p.PinePercent);
    clamp("SprucePercent", p.SprucePercent);
    clamp("AlderPercent", p.AlderPercent);
    clamp("OakPercent", p.OakPercent);
    clamp("TreePercent", p.TreePercent);
    clamp("EmptyPercent", p.EmptyPercent);
    clamp("VariantChance", p.VariantChance);
    if (!clamped.empty()) engine::Log::Error(where + ": shares outside 0...1 clamped (" + clamped + ")");
}

// Returns null, after logging why, when the entry has no name or no usable animal template;
// ReadPopulations then leaves it out. Any other bad value costs only its own field.
std::shared_ptr<AnimalPopulation> ReadPopulation(const json& entry, const std::string& at) {
    auto p = std::make_shared<AnimalPopulation>();
    // Has to run first: nothing else here sets Name, which the check and every later message use.
    ReadHabitat(*p, entry, at);
    const std::string where = at + " (" + (p->Name.empty() ? "unnamed" : p->Name) + ")";
    if (p->Name.empty()) {
        engine::Log::Error(where + ": a population without a Name is skipped");
        return nullptr;
    }
    Number(entry, "MaxPopulation", p->MaxPopulation, where);
    Number(entry, "MaxSelfPopulationDensity", p->MaxSelfPopulationDensity, where);
    Number(entry, "MaxPopulationDensity", p->MaxPopulationDensity, where);
    Number(entry, "MinimumSpawnDelay", p->MinimumSpawnDelay, where);
    Number(entry, "TreeDelayBase", p->TreeDelayBase, where);
    Number(entry, "TreeDelayMultiplier", p->TreeDelayMultiplier, where);
    Flag(entry, "CanBePolar", p->CanBePolar, where);
    Flag(entry, "UsesVariant", p->UsesVariant, where);
    Number(entry, "VariantChance", p->VariantChance, where);
    // Comes after all the reads, since VariantChance is only set just above.
    ClampShares(*p, where);

    const auto animals = entry.find("Animals");
    if (animals != entry.end() && animals->is_array()) {
        for (const json& name : *animals) {
            if (!name.is_string()) {
                engine::Log::Error(where + ": a template name is not text; left out");
                continue;
            }
            const std::string path = name.get<std::string>();
            // The path is kept even when its template fails to load, so TemplatePaths can be
            // longer than Animals and the two must not be matched by index.
            p->TemplatePaths.push_back(path);
            auto prefab = engine::Resources::TryLoad<engine::Prefab>(path);
            if (!prefab || !prefab->Valid()) {
                engine::Log::Error(where + ": no animal template \"" + path + "\"; left out");
                continue;
            }
            p->Animals.push_back(std::move(prefab));
        }
    }
    // A missing list, one that is not an array and one whose names all failed end here alike.
    if (p->Animals.empty()) {
        engine::Log::Error(where + ": no usable animal template; the population is skipped");
        return nullptr;
    }
    return p;
}

// Names are compared exactly and the first match wins. The pointer is borrowed from the list's
// shared pointer, so it is valid only while something still owns that population.
const AnimalPopulation* ByName(const std::vector<std::shared_ptr<AnimalPopulation>>& pops, const std::string& name) {
    for (const auto& p : pops)
        if (p->Name == name) return p.get();
    return nullptr;
}

// Growing a stage overshoots a little and settles; a full-grown animal's pulse swells and returns.
void SetGrowCurves(AnimalController& ac) {
    // The growth curve passes 1.08 at time 0.7, 8% above its final 1. The pulse peaks at 1 at time
    // 0.35 and is back at 0 by time 1, so it adds no lasting size.
    ac.GrowCurve = engine::AnimationCurve({{0, 0, 0, 2.2f}, {0.7f, 1.08f, 0, 0}, {1, 1, 0, 0}});
    ac.FullGrowCurve = engine::AnimationCurve({{0, 0, 0, 4}, {0.35f, 1, 0, 0}, {1, 0, -1.5f, 0}});
}

}  // namespace

std::vector<std::shared_ptr<AnimalPopulation>> ReadPopulations(const json& doc, const std::string& where) {
    std::vector<std::shared_ptr<AnimalPopulation>> out;
    const auto list = doc.is_object() ? doc.find("Populations") : doc.end();
    // The object test comes first so that `list` is looked at only when it came from a real
    // search.
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        engine::Log::Error(where + ": no \"Populations\" list; the map has no animals");
        return out;
    }
    int index = 0;
    for (const json& entry : *list) {
        // The index advances for skipped entries too, so the number in a message is the entry's
        // position in the file, counted from 0.
        const std::string at = where + " population " + std::to_string(index++);
        if (!entry.is_object()) {
            engine::Log::Error(at + ": not an object; skipped");
            continue;
        }
        auto p = ReadPopulation(entry, at);
        if (!p) continue;
        // Names must be unique because ByName finds only the first. The earlier entry wins, and
        // the later one is fully read before it is dropped, so its own errors are logged as well.
        if (ByName(out, p->Name)) {
            engine::Log::Error(at + ": a second population named " + p->Name + " is skipped");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// `trees` and `tools` may be null, in which case their links are skipped. Where given, their
// brushes and tools must already exist, since they are linked here once and not again.
Ecosystem BuildEcosystem(engine::Scene& scene, TreeController* trees, Tools* tools) {
    const std::string file = "ecosystem/ecosystem.json";
    const json doc = ReadContentObject(file, "the map has no animals");
    Ecosystem eco;
    eco.populations = ReadPopulations(doc, file);

    engine::GameObject& go = scene.CreateGameObject("Ecosystem");
    eco.animals = &go.AddComponent<AnimalController>();
    eco.grid = &go.AddComponent<BioGrid>();
    eco.overlay = &go.AddComponent<HabitatOverlay>();

    // value() throws unless doc is an object, so this relies on ReadContentObject returning one. A
    // section that is present but of another type comes back as it is, and the is_object test
    // passes over it without a message.
    const json grid = doc.value("BioGrid", json::object());
    if (grid.is_object()) {
        // A missing key leaves the value the component was created with.
        Number(grid, "SphereCount", eco.grid->SphereCount, file + " BioGrid");
        Number(grid, "MaxFoodPerSphere", eco.grid->MaxFoodPerSphere, file + " BioGrid");
        Number(grid, "evaluateInterval", eco.grid->evaluateInterval, file + " BioGrid");
    }
    const json ac = doc.value("AnimalController", json::object());
    if (ac.is_object()) {
        const std::string at = file + " AnimalController";
        Number(ac, "MaxGlobalAnimalPopulation", eco.animals->MaxGlobalAnimalPopulation, at);
        Number(ac, "AnimalAmbientSoundRadius", eco.animals->AnimalAmbientSoundRadius, at);
        Number(ac, "AmbientSoundPeriod", eco.animals->AmbientSoundPeriod, at);
        Number(ac, "MaxAmbientLoops", eco.animals->MaxAmbientLoops, at);
        Number(ac, "GrowDuration", eco.animals->GrowDuration, at);
        Number(ac, "FullGrowDuration", eco.animals->FullGrowDuration, at);
        Number(ac, "HungerTime", eco.animals->HungerTime, at);
    }
    SetGrowCurves(*eco.animals);
    for (const auto& p : eco.populations) eco.grid->AnimalPopulations.push_back(p);
    eco.grid->SubFoilageHabitats = LoadGroundCover().habitats;

    // Brushes and tools name the population they credit.
    auto link = [&](const std::string& name, const std::string& who) -> const AnimalPopulation* {
        // An empty name means that no population is credited and gives null without a word. A name
        // that is not on the map also gives null, but with a warning.
        if (name.empty()) return nullptr;
        const AnimalPopulation* p = ByName(eco.populations, name);
        if (!p) engine::Log::Warning(file + ": " + who + " credits the population " + name + ", which is not on the map");
        return p;
    };
    // The list may hold null brushes. For the others the pointer is always assigned, so a brush
    // without a population name ends up with null rather than an older link.
    if (trees)
        for (const auto& brush : trees->treeBrushes)
            if (brush) brush->animalPopulation = link(brush->animalPopulationName, "the " + brush->Name + " brush");
    if (tools) {
        const json names = doc.value("ToolPopulations", json::object());
        auto name = [&](const char* key) {
            // If ToolPopulations is not an object, find returns end and every name is empty, so
            // the tools credit nothing.
            const auto it = names.find(key);
            return it != names.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        if (tools->raise) tools->raise->AnimalPopulation = link(name("RaiseTool"), "the raise tool");
        if (tools->dig) tools->dig->AnimalPopulation = link(name("DigTool"), "the dig tool");
    }
    // Returning eco hands over the shared pointers, not copies of the populations, so the
    // addresses linked above still point at the same objects. They are borrowed, so the
    // populations must live as long as the brushes and tools use them.
    return eco;
}

}  // namespace florimo::content
