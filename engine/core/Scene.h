#pragma once
// A scene owns its objects and runs their components; SceneManager loads scenes by name.
//
// --- Changes during a frame ---
// Every callback (Awake ... OnDestroy, sequence steps, event handlers) may create objects, add
// components and destroy anything, its own object included:
//   - Created objects and added components get Awake/OnEnable at once (or when the prefab or scene
//     build closes) and are started at the start of the next frame, so they see no Update, FixedUpdate
//     or LateUpdate of the frame they were made in.
//   - Destroy marks and removes at the end of the frame (OnDisable, then OnDestroy, children first);
//     until then the target stays usable and keeps being updated.
//   - DestroyImmediate runs OnDisable/OnDestroy and removes the target from the scene at once: Refs
//     to it read empty, Find and passes no longer see it. Called from game code (see GameCode), the
//     memory stays valid until the end of the frame, so a callback that destroyed its own object may
//     still finish (touching no scene state through it). Asking again for an object already being
//     destroyed does nothing.
//   - A pass never skips or repeats a component because the scene changed under it.
//   - AddComponent on an object whose teardown is running is logged and the component goes with it.
// Destroying costs O(1) per object and component (plus its place among its parent's children).
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const { return name; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds the prefab and places its root; Awake runs on the whole tree once it is complete.
    GameObject& Instantiate(const Prefab& prefab, const Vector3& position = Vector3(0),
                            const Quaternion& rotation = Quat::Identity, Transform* parent = nullptr);

    // Deferred to the end of the frame; delay adds scaled seconds before that.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component);
    // Removal now (see above); the memory is released at the end of the frame.
    void DestroyImmediate(GameObject* object);

    // First object with this name ("A/B/C" searches a path from a root); null when absent.
    [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
    [[nodiscard]] std::vector<GameObject*> RootObjects() const;
    // Objects not yet removed (those Destroy has marked still count until the end of the frame).
    [[nodiscard]] size_t ObjectCount() const { return objects.size() - objectHoles; }
    template <class T>
    [[nodiscard]] T* FindObjectOfType() const {
        for (Component* c : components)
            if (auto* t = dynamic_cast<T*>(c); t && c->IsActiveAndEnabled()) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components)
            if (auto* t = dynamic_cast<T*>(c); t && c->IsActiveAndEnabled()) out.push_back(t);
        return out;
    }

    // Runs a callback of c; an exception is logged with c's object and disables c. False if it threw.
    template <class F>
    bool Guarded(Component* c, const char* callback, F&& call) {
        GameCode inside;
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            Fault(c, callback, e.what());
        } catch (...) {
            Fault(c, callback, "an exception of unknown type");
        }
        return false;
    }

    // Marks game code running (component callbacks, sequence steps, frame hooks): what is destroyed
    // at once meanwhile keeps its memory until the end of the frame. Outside game code (teardown,
    // the end-of-frame destruction, tests) memory goes as soon as each object is destroyed.
    struct GameCode {
        GameCode() { ++depth; }
        ~GameCode() { --depth; }
        GameCode(const GameCode&) = delete;
        GameCode& operator=(const GameCode&) = delete;
        static inline int depth = 0;
    };
    // Logs a callback's failure with c's object name and disables c.
    void Fault(Component* c, std::string_view callback, std::string_view exceptionText);

    // While a build is open, new components wait for Awake until the outermost build closes.
    void BeginBuild();
    void EndBuild();

    // --- Frame passes, driven by the Runtime ---
    void StartPending();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void ApplicationPause(bool paused);
    void ProcessDestroyed();

private:
    friend class GameObject;
    friend class Component;
    void Register(Component* c);
    void Awaken(Component* c);
    void DestroyNow(GameObject* object);
    void RetireComponent(Component* c);
    void Unlist(Component* c);
    void Unlist(GameObject* object);
    void Compact();
    void ReleaseRetired();
    template <class F>
    void Pass(const char* callback, F&& call);

    std::string name;
    // Both lists keep creation order; a removed entry leaves a null hole until Compact, which runs only
    // while no pass walks the list.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;
    size_t objectHoles = 0;
    size_t componentHoles = 0;
    int passDepth = 0;
    // Removed objects and components, alive in memory until the end of the frame.
    std::vector<std::unique_ptr<GameObject>> retiredObjects;
    std::vector<std::unique_ptr<Component>> retiredComponents;
    std::vector<Ref<Component>> pendingAwake;
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<GameObject>> pendingDestroyObjects;
    std::vector<Ref<Component>> pendingDestroyComponents;
    struct Delayed {
        Ref<GameObject> object;
        float at;
    };
    std::vector<Delayed> delayedDestroy;
    int buildDepth = 0;
    bool tearingDown = false;
};

// Engine-wide destroy helpers, acting on the object's own scene.
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);

class AsyncOperation {
public:
    [[nodiscard]] float Progress() const { return progress; }
    [[nodiscard]] bool IsDone() const { return done; }
    // While false, a background load stops at progress 0.9 and waits.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress = 0;
    bool done = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void RegisterScene(const std::string& name, Builder builder);
    // A scene built in steps: LoadScene runs them all at once, LoadSceneAsync one a frame, so that a
    // background load never holds a frame for longer than its longest step.
    void RegisterScene(const std::string& name, std::vector<Builder> steps);
    [[nodiscard]] bool HasScene(const std::string& name) const { return builders.count(name) != 0; }
    [[nodiscard]] Scene& ActiveScene() { return *active; }
    // Objects that outlive scene changes (a service living across the whole run) are made here. It runs
    // its passes right after the active scene's each frame, but is not drawn (cameras and renderers
    // belong to the active scene). It goes when the manager does.
    [[nodiscard]] Scene& PersistentScene() { return *persistent; }

    // Replaces the active scene at the end of the frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Builds the scene over the next frames and activates it when allowed; null for unknown names.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // The scene a background load is building (its components not yet awake), or null.
    [[nodiscard]] Scene* LoadingScene() { return background ? background->scene.get() : nullptr; }

    // Called by the Runtime at the end of each frame.
    void EndOfFrame();

private:
    std::map<std::string, std::vector<Builder>> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::string pendingLoad;
    struct Background {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> scene;
        int frames = 0;
        size_t stepsDone = 0;
    };
    std::unique_ptr<Background> background;
};

}  // namespace engine
