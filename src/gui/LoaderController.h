#pragma once
// The loader scene: fades in from white, warms up the shaders, loads the main scene in the background
// while the hare looks around, waits 1.2 s once the load is ready, fades to white and lets the main
// scene replace it. The main scene never activates before the fade to white has ended.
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
    std::vector<std::shared_ptr<engine::Shader>> WarmupShaders;  // not read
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
    [[nodiscard]] bool Activated() const { return activated; }

    void Start() override;

private:
    engine::Sequence Run();
    void SetAlpha(float a);
    float alpha = 1;
    bool activated = false;
    std::shared_ptr<engine::AsyncOperation> load;
};

}  // namespace florimo
