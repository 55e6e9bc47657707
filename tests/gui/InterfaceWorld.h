/*
 * Builds the whole playable scene in a fresh Runtime and then feeds it touches from a script, so a
 * test can drive the interface frame by frame and read the results. Tests construct it with a
 * script and a start view, call RunTo with rising times and check state in between. Gui, Views and
 * Tools go through the controllers' global instances and not through members, so they answer for
 * the world that is alive at that moment.
 */
#pragma once
// The main scene with its interface, headless, played by a script of touches through the real input,
// touch service, buttons and bars. Frames are 1/60 s.
#include <memory>
#include <string>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/interface/InterfaceScene.h"
#include "content/light/LightContent.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "src/cameras/CameraController.h"
#include "src/gui/GuiController.h"
#include "src/tools/ToolController.h"
#include "src/world/NatureLib.h"

namespace guitest {

using namespace engine;
using namespace florimo;

class InterfaceWorld {
public:
    // RunTo rounds to the nearest frame and counts the first as frame 1: t = 0.5 gives 1 + 30, so
    // it stops at frame 31.
    static constexpr float Step = 1.0f / 60;

    InterfaceWorld(const std::string& script, content::StartView view, bool withAnimals = false) {
        Log::SetEcho(false);
        // The fixed seed comes before any building, so random choices made during the build repeat
        // from run to run.
        Random::InitState(5);
        Screen::SetSize(1280, 800);
        content::RegisterAnimalTemplates();
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::RegisterTreeContent();
        content::BuildWorld(scene, false);
        content::BuildViews(scene, view);
        content::BuildDayCycle(scene, content::ParseDayTime("day"));
        TreeController& trees = content::BuildTrees(scene);
        content::BuildGroundCover(scene);
        tools = content::AddPlayerTools(scene);
        // The order matters from here on: the tree tools need the player tools, and the interface
        // needs both.
        treeTools = content::AddTreeTools(scene, tools);
        content::BuildInterface(scene, tools, treeTools);
        if (withAnimals) {
            const content::Ecosystem eco = content::BuildEcosystem(scene, &trees, &tools);
            if (eco.animals) content::AssembleAnimals(scene, *eco.animals);
        }
        scene.EndBuild();
        input = std::make_unique<InputSystem>(*runtime, ScriptedInputSource::FromString(script, "gui"), DeviceType::Handheld);
    }
    ~InterfaceWorld() {
        // The input system was built on a reference to the runtime, so it goes first. Echo returns
        // only after both, which keeps teardown messages quiet.
        input.reset();
        runtime.reset();
        Log::SetEcho(true);
    }
    InterfaceWorld(const InterfaceWorld&) = delete;
    InterfaceWorld& operator=(const InterfaceWorld&) = delete;

    // Runs until the script's clock (seconds since its first frame) reaches t.
    void RunTo(float t) {
        while (Time::frameCount < 1 + static_cast<int>(t / Step + 0.5f)) runtime->Step(Step);
    }
    // The cast is unchecked and holds because the constructor installs a scripted source; putting
    // another kind of source into the public input member would break it.
    [[nodiscard]] const ScriptedInputSource& Source() const {
        return *static_cast<const ScriptedInputSource*>(input->Source());
    }

    [[nodiscard]] static GuiController& Gui() { return *GuiController::Instance(); }
    [[nodiscard]] static CameraController& Views() { return *CameraController::Instance(); }
    [[nodiscard]] static ToolController& Tools() { return *ToolController::Instance(); }
    // The ground height under a screen point, as the overview shows it now.
    [[nodiscard]] static float GroundUnder(float x, float y) {
        const Vector3 p = Tools().ScreenToMapPos({x, y});
        return NatureLib::GetDepth(p.x, p.z);
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<InputSystem> input;
    // A member and not a constructor local, so the address given to BuildEcosystem stays valid
    // while the world lives.
    content::Tools tools;
    content::TreeTools treeTools;
};

}  // namespace guitest
