/*
 * Creates the tree tool, the axe and their effects as scene objects under one root and fills them
 * from one JSON file. Each component is added first and then has its fields overwritten from its
 * own section, so what the component or a local variable starts with is the default. Everything is
 * created and set up between BeginBuild and EndBuild, and the result is a set of plain pointers to
 * the new components.
 */
#include "content/vegetation/TreeTools.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/device/DeviceFilters.h"
#include "content/tools/MarkerParticles.h"
#include "content/tools/ToolsContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "src/tools/CutEffect.h"
#include "src/tools/CutTrail.h"
#include "src/tools/GrowMarker.h"
#include "src/tools/RemoveTreeTool.h"
#include "src/tools/TreeTool.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

constexpr const char* kTreeToolsFile = "vegetation/treetools.json";

// The function-local static reads the file on first use and keeps it for the rest of the run, so
// references into it stay valid and later edits to the file need a restart.
const json& Asset() {
    static const json asset = ReadContentObject(kTreeToolsFile, "the tree tools use their defaults");
    return asset;
}

const json& Section(const json& j, const char* key) { return values::Section(j, key, kTreeToolsFile); }

// The where argument names the component, so a complaint about a TreeTool value is labelled
// "vegetation/treetools.json TreeTool".
template <class T>
void Read(const json& j, const char* key, T& field, const char* where) {
    values::Number(j, key, field, std::string(kTreeToolsFile) + " " + where);
}

}  // namespace

TreeTools AddTreeTools(Scene& scene, Tools& tools) {
    const json& asset = Asset();
    TreeTools t;
    scene.BeginBuild();
    // Without a root in tools, the objects go under a new TreeTools object instead.
    Transform& root = tools.root ? tools.root->transform() : scene.CreateGameObject("TreeTools").transform();

    t.tree = &scene.CreateGameObject("TreeTool", &root).AddComponent<TreeTool>();
    const json& treeValues = Section(asset, "TreeTool");
    Read(treeValues, "DefaultBrush", t.tree->DefaultBrush, "TreeTool");
    Read(treeValues, "SmallScreenGrowRadiusMultiplyer", t.tree->SmallScreenGrowRadiusMultiplyer, "TreeTool");
    Read(treeValues, "SmallScreenDelayMultiplyer", t.tree->SmallScreenDelayMultiplyer, "TreeTool");
    // A value of another type is passed over without a message, and the component's own filter
    // stays.
    if (auto it = treeValues.find("SmallScreenFilter"); it != treeValues.end() && it->is_string())
        t.tree->SmallScreenFilter = LoadFilter(it->get<std::string>());

    t.axe = &scene.CreateGameObject("RemoveTreeTool", &root).AddComponent<RemoveTreeTool>();
    Read(Section(asset, "RemoveTreeTool"), "RadianSize", t.axe->RadianSize, "RemoveTreeTool");

    GameObject& marker = scene.CreateGameObject("GrowMarker", &root);
    t.growMarker = &marker.AddComponent<GrowMarker>();
    const json& sparkle = Section(asset, "GrowMarker");
    Read(sparkle, "MarkBurst", t.growMarker->MarkBurst, "GrowMarker");
    Read(sparkle, "MarkBurstSize", t.growMarker->MarkBurstSize, "GrowMarker");
    Read(sparkle, "MarkBurstLifetime", t.growMarker->MarkBurstLifetime, "GrowMarker");
    AddMarkerParticles(scene, marker.transform(), "Sparkle", Section(sparkle, "Sparkle"),
                       "vegetation/treetools.json GrowMarker.Sparkle");
    AddMarkerParticles(scene, marker.transform(), "Leaves", Section(sparkle, "Leaves"),
                       "vegetation/treetools.json GrowMarker.Leaves");


    GameObject& chips = scene.CreateGameObject("CutEffect", &root);
    t.cutEffect = &chips.AddComponent<CutEffect>();
    GameObject& holder = scene.CreateGameObject("Holder", &chips.transform());
    // The chips' particle system sits on this child, not beside CutEffect, so the effect is told
    // which transform to use.
    t.cutEffect->Holder = &holder.transform();
    ApplyParticleSetup(holder.AddComponent<ParticleSystem>(), Section(Section(asset, "CutEffect"), "Chips"),
                       "vegetation/treetools.json CutEffect.Chips");

    GameObject& swish = scene.CreateGameObject("CutTrail", &root);
    auto& trail = swish.AddComponent<TrailRenderer>();
    const json& trailValues = Section(asset, "CutTrail");
    Read(trailValues, "Time", trail.time, "CutTrail");
    // SetWidths takes both widths at once, so the defaults live in this local: 1.1 at one end of
    // the trail, 0 at the other.
    Vector2 widths{1.1f, 0};
    values::Pair(trailValues, "Width", widths, std::string(kTreeToolsFile) + " CutTrail");
    trail.SetWidths(widths.x, widths.y);
    Color start{1, 1, 1, 0.85f}, end{1, 1, 1, 0};
    if (const auto it = trailValues.find("Colors"); it != trailValues.end()) {
        // The size test comes before the indexing so that both elements exist. A missing Colors
        // key is no error and leaves white, with alpha going from 0.85 to 0.
        if (!it->is_array() || it->size() != 2 || !values::AsColour((*it)[0], start, {0, 1}) || !values::AsColour((*it)[1], end, {0, 1}))
            values::Complain(std::string(kTreeToolsFile) + " CutTrail", "Colors", "two colours, each [r, g, b, a] in [0, 1]");
    }
    trail.colorGradient = Gradient::TwoColors(start, end);
    trail.blendMode = ParticleBlendMode::Additive;
    t.cutTrail = &swish.AddComponent<CutTrail>();

    scene.EndBuild();
    return t;
}

}  // namespace florimo::content
