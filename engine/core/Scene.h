#pragma once
// A scene owns its objects and runs their components; SceneManager loads scenes by name.
//
// Changes while a pass runs: objects and components created during a frame get Awake/OnEnable at once
// (or at the end of the prefab or scene build), but no Update until they have been started at the start
// of the next frame. Destroy marks objects and components and removes them at the end of the frame
// (OnDisable, then OnDestroy, children first); until then they stay usable.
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
    // Immediate removal, for teardown and tests; never from inside a pass over the same object.
    void DestroyImmediate(GameObject* object);

    // First object with this name ("A/B/C" searches a path from a root); null when absent.
    [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
    [[nodiscard]] std::vector<GameObject*> RootObjects() const;
    [[nodiscard]] size_t ObjectCount() const { return objects.size(); }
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
    template <class F>
    void Pass(F&& call);

    std::string name;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;  // creation order
    std::vector<Component*> pendingAwake;
    std::vector<Component*> pendingStart;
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
    [[nodiscard]] bool HasScene(const std::string& name) const { return builders.count(name) != 0; }
    [[nodiscard]] Scene& ActiveScene() { return *active; }

    // Replaces the active scene at the end of the frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Builds the scene over the next frames and activates it when allowed; null for unknown names.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Called by the Runtime at the end of each frame.
    void EndOfFrame();

private:
    std::map<std::string, Builder> builders;
    std::unique_ptr<Scene> active;
    std::string pendingLoad;
    struct Background {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> scene;
        int frames = 0;
    };
    std::unique_ptr<Background> background;
};

}  // namespace engine
