#pragma once
// A headless world with the tools, seen by an orthographic camera straight above the map, so that a
// map point and its screen position convert both ways exactly.
#include <memory>
#include <string>
#include <vector>

#include "content/tools/ToolsContent.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/input/STTouch.h"
#include "src/tools/RaiseTool.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace sculpt {

using namespace engine;
using namespace florimo;

// Ground heights on a regular grid over the whole map.
using HeightField = std::vector<float>;

inline HeightField SampleHeights() {
    HeightField h;
    for (int j = 0; j <= 80; ++j)
        for (int i = 0; i <= 80; ++i) h.push_back(NatureLib::GetDepth(i * 1.25f, j * 1.25f));
    return h;
}

// The largest height difference between two samplings.
inline float MaxDifference(const HeightField& a, const HeightField& b) {
    float d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

class SculptWorld {
public:
    // Extra scene objects (the touch service, say) can be added by `before` ahead of the world.
    explicit SculptWorld(const std::function<void(Scene&)>& before = {}) {
        Log::SetEcho(false);
        Screen::SetSize(1280, 800);
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        if (before) before(scene);
        content::RegisterWorldContent();
        scene.BeginBuild();
        content::BuildWorld(scene);
        scene.EndBuild();
        tools = content::CreateTools(scene);
        world = NatureController::Instance();
        GameObject& camObject = scene.CreateGameObject("TopCamera");
        cam = &camObject.AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 55;
        camObject.transform().SetPositionAndRotation(Vector3(50, 25, 50), Quat::LookRotation(Vec::Down, Vec::Forward));
        runtime->Step(1.0f / 60);  // first frame: the world applies its view, tools take their controllers
        Camera::SetMain(cam);
    }
    ~SculptWorld() {
        runtime.reset();
        Log::SetEcho(true);
    }

    // The screen position above a map point.
    [[nodiscard]] Vector2 ScreenOf(float x, float z) const {
        const Vector3 s = cam->WorldToScreenPoint(Vector3(x, NatureLib::GetDepth(x, z), z));
        return {s.x, s.y};
    }
    void Frame() { runtime->Step(1.0f / 60); }

    std::unique_ptr<Runtime> runtime;
    content::Tools tools;
    NatureController* world = nullptr;
    Camera* cam = nullptr;
};

// The raise tool's built-in defaults, whatever the content tunes.
inline void UseDefaults(RaiseTool& t) {
    t.Radiance = 1;
    t.Strength = 1;
    t.SmoothStrength = 0.5f;
    t.Resistance = 0.5f;
    t.FingerOffset = 8;
    t.DistanceThreshold = 0.1f;
}

inline std::shared_ptr<STTouch> FingerAt(const Vector2& screen) {
    auto t = std::make_shared<STTouch>();
    t->State = STTouchState::Hold;
    t->Position = screen;
    return t;
}

}  // namespace sculpt
