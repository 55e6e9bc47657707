/*
 * Builds the player's tools as one object tree: a root with the controller, and below it the raise
 * and dig tools and the two markers with their particle systems. Each part takes its settings from
 * its own section of the shared tools asset. The whole tree is made inside one scene build, and
 * pointers to its main parts are handed back to the caller. A second entry point first makes sure
 * that the scene has touch input.
 */
#include "content/tools/ToolsContent.h"

#include <nlohmann/json.hpp>

#include "content/core/JsonValues.h"
#include "content/tools/MarkerParticles.h"
#include "content/tools/ToolValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "src/input/SimplyTouch.h"
#include "src/tools/DigTool.h"
#include "src/tools/DirtMarker.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/WaterMarker.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {
using values::Section;
constexpr const char* kToolsFile = "tools/tools.json";
}  // namespace

Tools CreateTools(Scene& scene, Transform* parent) {
    const json& asset = ToolValuesAsset();
    Tools t;
    scene.BeginBuild();  // every value is set before anything awakes

    GameObject& root = scene.CreateGameObject("Tools", parent);
    t.root = &root;
    t.controller = &root.AddComponent<ToolController>();
    ApplyToolControllerValues(*t.controller, Section(asset, "ToolController", kToolsFile), "tools/tools.json ToolController");

    t.raise = &scene.CreateGameObject("RaiseTool", &root.transform()).AddComponent<RaiseTool>();
    ApplyRaiseToolValues(*t.raise, Section(asset, "RaiseTool", kToolsFile), "tools/tools.json RaiseTool");
    t.dig = &scene.CreateGameObject("DigTool", &root.transform()).AddComponent<DigTool>();
    // The dig tool goes through the same function and ranges as the raise tool; only the section
    // differs, so the two can be tuned apart.
    ApplyRaiseToolValues(*t.dig, Section(asset, "DigTool", kToolsFile), "tools/tools.json DigTool");

    GameObject& dirt = scene.CreateGameObject("DirtMarker", &root.transform());
    t.dirtMarker = &dirt.AddComponent<DirtMarker>();
    const json& dirtSetup = Section(asset, "DirtMarker", kToolsFile);
    // The section is looked up in two steps, marker then system, and the longer path is passed
    // along so that a logged error names the exact system.
    t.dirtMarker->p1 = &AddMarkerParticles(scene, dirt.transform(), "Spray", Section(dirtSetup, "Spray", "tools/tools.json DirtMarker"),
                                           "tools/tools.json DirtMarker.Spray");
    t.dirtMarker->p2 = &AddMarkerParticles(scene, dirt.transform(), "Clods", Section(dirtSetup, "Clods", "tools/tools.json DirtMarker"),
                                           "tools/tools.json DirtMarker.Clods");

    GameObject& water = scene.CreateGameObject("WaterMarker", &root.transform());
    t.waterMarker = &water.AddComponent<WaterMarker>();
    const json& waterSetup = Section(asset, "WaterMarker", kToolsFile);
    // Unlike the dirt marker's systems, these two are not stored in fields here; they are only
    // attached as children of the marker's object.
    AddMarkerParticles(scene, water.transform(), "Splash", Section(waterSetup, "Splash", "tools/tools.json WaterMarker"),
                       "tools/tools.json WaterMarker.Splash");
    AddMarkerParticles(scene, water.transform(), "Ripple", Section(waterSetup, "Ripple", "tools/tools.json WaterMarker"),
                       "tools/tools.json WaterMarker.Ripple");

    // Must come after the last setting above, since it closes the build that holds back awaking.
    scene.EndBuild();
    return t;
}

Tools AddPlayerTools(Scene& scene) {
    bool hasTouch = false;
    // Searches below every root object, not just the roots themselves, and stops searching once
    // one touch component has been found.
    for (GameObject* root : scene.RootObjects()) hasTouch = hasTouch || root->GetComponentInChildren<SimplyTouch>(true);
    // Made only when none exists, and before CreateTools opens its build. Calling this function
    // again reuses that touch object but still creates another set of tools.
    if (!hasTouch) scene.CreateGameObject("Touch").AddComponent<SimplyTouch>();
    return CreateTools(scene);
}

}  // namespace florimo::content
