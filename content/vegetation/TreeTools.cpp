/*
 * Builds the scene objects of the tree tool and the axe under one root, between a single
 * BeginBuild and EndBuild. Components are created with their own defaults, and values found in the
 * JSON asset are then laid over them, so an absent section or key leaves the default in place. The
 * key bindings come last because they need the finished tools. The returned struct holds plain
 * pointers to the components and owns none of them.
 */
#include "content/vegetation/TreeTools.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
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
#include "src/tools/ToolKeys.h"
#include "src/tools/TreeTool.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

// The file is read on the first call and kept until the program ends, so later edits to it are not
// seen. Section hands out references into this object.
const json& Asset() {
    static const json asset = ReadContentObject("vegetation/treetools.json", "the tree tools use their defaults");
    return asset;
}

// Returns a reference into j, which must outlive it. A missing key or a value that is no object
// gives a shared empty object, so calls can be nested and searched without a null test.
const json& Section(const json& j, const char* key) {
    static const json empty = json::object();
    const auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

// Checks the type but no range, unlike the brush reader: a negative number is stored as it is.
template <class T>
void Read(const json& j, const char* key, T& field, const char* where) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) {
        Log::Error(std::string("vegetation/treetools.json ") + where + "." + key + " is not a number; default kept");
        return;
    }
    field = it->get<T>();
}

// Anything but a list of four gives the whole fallback, while a channel that is no number takes
// only its own. With the fallback (1, 1, 1, 0.85), the entry [1, "x", 0, 1] gives (1, 1, 0, 1).
Color ColorAt(const json& list, size_t i, const Color& fallback) {
    if (!list.is_array() || list.size() <= i || !list[i].is_array() || list[i].size() != 4) return fallback;
    Color c;
    for (int k = 0; k < 4; ++k) c[k] = list[i][static_cast<size_t>(k)].is_number() ? list[i][static_cast<size_t>(k)].get<float>() : fallback[k];
    return c;
}

}  // namespace

TreeTools AddTreeTools(Scene& scene, Tools& tools) {
    const json& asset = Asset();
    TreeTools t;
    scene.BeginBuild();
    // Without a tools root the objects get a root of their own, so this also works when the
    // player's tools have none.
    Transform& root = tools.root ? tools.root->transform() : scene.CreateGameObject("TreeTools").transform();

    t.tree = &scene.CreateGameObject("TreeTool", &root).AddComponent<TreeTool>();
    const json& treeValues = Section(asset, "TreeTool");
    Read(treeValues, "DefaultBrush", t.tree->DefaultBrush, "TreeTool");
    Read(treeValues, "SmallScreenGrowRadiusMultiplyer", t.tree->SmallScreenGrowRadiusMultiplyer, "TreeTool");
    Read(treeValues, "SmallScreenDelayMultiplyer", t.tree->SmallScreenDelayMultiplyer, "TreeTool");
    // A name that is absent or not a string leaves the tool's filter untouched.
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
                       "treetools.json GrowMarker.Sparkle");
    AddMarkerParticles(scene, marker.transform(), "Leaves", Section(sparkle, "Leaves"),
                       "treetools.json GrowMarker.Leaves");


    GameObject& chips = scene.CreateGameObject("CutEffect", &root);
    t.cutEffect = &chips.AddComponent<CutEffect>();
    // The particle system sits on this child, not on the CutEffect object, and the effect is given
    // the child's transform.
    GameObject& holder = scene.CreateGameObject("Holder", &chips.transform());
    t.cutEffect->Holder = &holder.transform();
    ApplyParticleSetup(holder.AddComponent<ParticleSystem>(), Section(Section(asset, "CutEffect"), "Chips"),
                       "treetools.json CutEffect.Chips");

    GameObject& swish = scene.CreateGameObject("CutTrail", &root);
    auto& trail = swish.AddComponent<TrailRenderer>();
    const json& trailValues = Section(asset, "CutTrail");
    Read(trailValues, "Time", trail.time, "CutTrail");
    float startWidth = 1.1f, endWidth = 0;
    // Both widths are taken or neither: [0.8] alone leaves the trail running from 1.1 to 0.
    if (auto it = trailValues.find("Width"); it != trailValues.end() && it->is_array() && it->size() == 2 &&
                                             (*it)[0].is_number() && (*it)[1].is_number()) {
        startWidth = (*it)[0].get<float>();
        endWidth = (*it)[1].get<float>();
    }
    trail.SetWidths(startWidth, endWidth);
    // A missing list becomes a null json, which ColorAt answers with its fallbacks: white fading
    // from 0.85 alpha to none.
    const json colors = trailValues.contains("Colors") ? trailValues["Colors"] : json();
    trail.colorGradient = Gradient::TwoColors(ColorAt(colors, 0, Color(1, 1, 1, 0.85f)), ColorAt(colors, 1, Color(1, 1, 1, 0)));
    trail.blendMode = ParticleBlendMode::Additive;
    t.cutTrail = &swish.AddComponent<CutTrail>();

    // Goes on the root, which may be the player's own tools object.
    t.keys = &root.gameObject().AddComponent<TreeToolKeys>();
    t.keys->treeTool = t.tree;
    // Without a key table T and X stay unbound here, but the TreeToolKeys component is still
    // added.
    if (tools.keys) {
        tools.keys->Bind(KeyCode::T, t.tree);
        tools.keys->Bind(KeyCode::X, t.axe);
    }
    scene.EndBuild();
    return t;
}

}  // namespace florimo::content
