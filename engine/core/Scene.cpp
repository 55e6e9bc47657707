#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

Scene::Scene(std::string n) : name(std::move(n)) {}

Scene::~Scene() {
    tearingDown = true;
    auto roots = RootObjects();
    for (GameObject* r : roots) DestroyNow(r);
    objects.clear();
}

GameObject& Scene::CreateGameObject(std::string objectName, Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& go = *objects.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    BeginBuild();
    GameObject* root = nullptr;
    if (prefab.Valid()) {
        root = &prefab.Build(*this);
    } else {
        Log::Error("Scene::Instantiate: the prefab '" + prefab.Name() + "' has no builder");
        root = &CreateGameObject(prefab.Name().empty() ? "Empty" : prefab.Name());
    }
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetLocalPositionAndRotation(position, rotation);
    if (parent) root->transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return *root;
}

void Scene::BeginBuild() { ++buildDepth; }

void Scene::EndBuild() {
    if (buildDepth == 0) return;
    if (--buildDepth > 0) return;
    auto list = std::move(pendingAwake);
    pendingAwake.clear();
    for (Component* c : list) Awaken(c);
}

void Scene::Register(Component* c) {
    components.push_back(c);
    Awaken(c);
}

void Scene::Awaken(Component* c) {
    if (c->awoken || c->destroying) return;
    if (buildDepth > 0) {
        pendingAwake.push_back(c);
        return;
    }
    if (!c->owner->ActiveInHierarchy()) return;  // awoken when its object becomes active
    c->awoken = true;
    Ref<Component> alive(c);
    c->Awake();
    if (alive) c->Refresh();
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (delaySeconds > 0) {
        delayedDestroy.push_back({Ref<GameObject>(object), Time::time + delaySeconds});
        return;
    }
    pendingDestroyObjects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    pendingDestroyComponents.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) DestroyNow(object);
    std::erase(components, nullptr);
}

void Scene::DestroyNow(GameObject* object) {
    object->destroying = true;
    auto kids = object->transform().Children();
    for (Transform* k : kids) DestroyNow(&k->gameObject());

    for (auto& c : object->components) {
        if (c.get() == object->transformPtr) continue;
        Component* comp = c.get();
        comp->destroying = true;
        comp->Refresh();
        if (comp->awoken) comp->OnDestroy();
        comp->StopAllCoroutines();
    }
    if (Transform* p = object->transform().Parent()) p->DetachChild(&object->transform());
    object->transform().parent = nullptr;
    for (auto& c : object->components) {
        auto it = std::find(components.begin(), components.end(), c.get());
        if (it != components.end()) *it = nullptr;
        std::erase(pendingStart, c.get());
        std::erase(pendingAwake, c.get());
        c->MarkDead();
    }
    object->MarkDead();
    auto it = std::find_if(objects.begin(), objects.end(), [&](auto& o) { return o.get() == object; });
    if (it != objects.end()) objects.erase(it);
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (auto& o : objects)
            if (!o->transform().Parent() && o->Name() == rootName)
                if (Transform* t = o->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
        return nullptr;
    }
    for (auto& o : objects)
        if (o->Name() == nameOrPath && !o->destroying) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (!o->transform().Parent()) out.push_back(o.get());
    return out;
}

template <class F>
void Scene::Pass(F&& call) {
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && c->live && c->started) call(c);
    }
}

void Scene::StartPending() {
    while (!pendingStart.empty()) {
        auto list = std::move(pendingStart);
        pendingStart.clear();
        for (Component* c : list) {
            if (!c || c->started || !c->live) continue;
            c->started = true;
            c->Start();
        }
    }
}

void Scene::FixedUpdate() {
    Pass([](Component* c) { c->FixedUpdate(); });
}
void Scene::Update() {
    Pass([](Component* c) { c->Update(); });
}
void Scene::LateUpdate() {
    Pass([](Component* c) { c->LateUpdate(); });
}
void Scene::ApplicationPause(bool paused) {
    Pass([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::ProcessDestroyed() {
    for (auto& d : delayedDestroy)
        if (d.object && Time::time >= d.at) {
            pendingDestroyObjects.push_back(d.object);
            d.object.Reset();
        }
    std::erase_if(delayedDestroy, [](const Delayed& d) { return !d.object; });

    // Destruction handlers may destroy more; run until quiet.
    for (int guard = 0; guard < 16 && (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty());
         ++guard) {
        auto comps = std::move(pendingDestroyComponents);
        pendingDestroyComponents.clear();
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            c->destroying = true;
            c->Refresh();
            if (c->awoken) c->OnDestroy();
            c->StopAllCoroutines();
            std::replace(components.begin(), components.end(), c, static_cast<Component*>(nullptr));
            std::erase(pendingStart, c);
            std::erase(pendingAwake, c);
            c->MarkDead();
            auto& list = c->owner->components;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
        }
        auto objs = std::move(pendingDestroyObjects);
        pendingDestroyObjects.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.Get()) DestroyNow(o);
    }
    std::erase(components, nullptr);
}

void Destroy(GameObject* object, float delaySeconds) {
    if (object) object->scene().Destroy(object, delaySeconds);
}
void Destroy(Component* component) {
    if (component) component->gameObject().scene().Destroy(component);
}

// --- SceneManager ---

SceneManager::SceneManager() : active(std::make_unique<Scene>("Untitled")) {}
SceneManager::~SceneManager() {
    background.reset();
    active.reset();
}

void SceneManager::RegisterScene(const std::string& sceneName, Builder builder) {
    builders[sceneName] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("SceneManager::LoadScene: no scene named '" + sceneName + "'");
        return;
    }
    pendingLoad = sceneName;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("SceneManager::LoadSceneAsync: no scene named '" + sceneName + "'");
        return nullptr;
    }
    background = std::make_unique<Background>();
    background->name = sceneName;
    background->op = std::make_shared<AsyncOperation>();
    return background->op;
}

void SceneManager::EndOfFrame() {
    if (!pendingLoad.empty()) {
        std::string sceneName = std::move(pendingLoad);
        pendingLoad.clear();
        active.reset();
        active = std::make_unique<Scene>(sceneName);
        active->BeginBuild();
        builders[sceneName](*active);
        active->EndBuild();
        return;
    }
    if (!background) return;
    auto& bg = *background;
    ++bg.frames;
    if (!bg.scene) {
        // Build now, awaken on activation: the old scene runs on meanwhile.
        bg.op->progress = 0.5f;
        bg.scene = std::make_unique<Scene>(bg.name);
        bg.scene->BeginBuild();
        builders[bg.name](*bg.scene);
        bg.op->progress = 0.9f;
        return;
    }
    if (!bg.op->allowSceneActivation) return;
    auto op = bg.op;
    auto scene = std::move(bg.scene);
    background.reset();
    active.reset();
    active = std::move(scene);
    active->EndBuild();
    op->progress = 1.0f;
    op->done = true;
}

}  // namespace engine
