#pragma once
// The loader scene: fades in from white, loads the main scene in the background while the hare looks
// around, warms up the main scene's shaders a few a frame once it is built, waits 1.2 s (and until the
// warm-up is done), fades to white and lets the main scene replace it. The main scene never activates
// before the fade to white has ended.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animation;
class AsyncOperation;
class Material;
class Renderer;
class Scene;
class Shader;
}  // namespace engine

namespace florimo {

class LoaderController : public engine::Component {
public:
    static constexpr float FadeSeconds = 0.6f;
    static constexpr float ReadyWait = 1.2f;

    // --- Scene values ---
    engine::Ref<engine::Renderer> fadeRender;      // the full-screen white overlay
    engine::Ref<engine::Animation> hareAnimation;  // has "hare_lookAround"
    // What the warm-up builds, in order: the main scene's shaders with the features its draws need of
    // them, gathered once the scene is built (set beforehand, it is warmed first).
    struct ShaderWarmup {
        std::shared_ptr<engine::Shader> shader;
        unsigned features = 0;  // engine::ShaderFeature bits
    };
    std::vector<ShaderWarmup> WarmupShaders;
    // The warm-up's share of a frame: it goes on to the next shader while less than this has been spent.
    static constexpr double WarmupBudgetMs = 20;
    static inline std::string DefaultMainScene = "Main";  // what a run asked to play
    std::string MainScene = DefaultMainScene;
    // Starts warming up what the main scene needs (shaders, sounds), set by whoever knows them; called
    // when the loader starts, so it overlaps the fade-in. The background load waits until WarmedUp
    // answers true. Either may be empty.
    static inline std::function<void()> WarmUp;
    static inline std::function<bool()> WarmedUp;

    engine::Material* fadeMat = nullptr;

    // The overlay's alpha as last set; the switch has been allowed once Activated.
    [[nodiscard]] float Alpha() const { return alpha; }
    // How many of WarmupShaders have been warmed up.
    [[nodiscard]] size_t WarmedUpShaders() const { return warmed; }
    [[nodiscard]] bool Activated() const { return activated; }

    void Start() override;

private:
    engine::Sequence Run();
    void SetAlpha(float a);
    void GatherWarmups(engine::Scene& main);
    void WarmUpSome();
    float alpha = 1;
    bool activated = false;
    size_t warmed = 0;
    std::shared_ptr<engine::AsyncOperation> load;
};

}  // namespace florimo
