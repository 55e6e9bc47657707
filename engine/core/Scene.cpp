/*
 * Carries objects and components from creation through Awake, Start and the frame passes to
 * destruction, and swaps whole scenes at the end of a frame. New components enter a flat list at
 * once, but Awake waits while a build is open. Destruction is queued through Refs and carried out
 * in ProcessDestroyed: handlers run first, then list slots turn null, and memory is parked until
 * no game code is on the stack. The two depth counters, for builds and passes, decide when waking
 * and list compaction may happen. Scene loading reuses the build bracket, so a scene's components
 * wake together after its last step.
 */
#include "engine/core/Scene.h"

#include <chrono>
#include <cstdio>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

Scene::Scene(std::string n) : name(std::move(n)) {}

Scene::~Scene() {
    tearingDown = true;
    // OnDestroy handlers may make new objects; run until none is left.
    for (int guard = 0; guard < 16 && ObjectCount() > 0; ++guard) {
        // Refs rather than raw pointers: an OnDestroy run for one root may destroy a later one,
        // which then reads empty.
        std::vector<Ref<GameObject>> roots;
        for (GameObject* r : RootObjects()) roots.emplace_back(r);
        for (auto& r : roots)
            if (GameObject* o = r.Get()) {
                DestroyNow(o);
                ReleaseRetired();
            }
    }
    pendingAwake.clear();
    pendingStart.clear();
    // ReleaseRetired does nothing while game code is on the stack, so entries can still be parked
    // here when a scene is torn down from inside a callback.
    retiredComponents.clear();
    retiredObjects.clear();
    objects.clear();
}

GameObject& Scene::CreateGameObject(std::string objectName, Transform* parent) {
    if (parent && parent->gameObject().destroying) {
        Log::Warning("CreateGameObject: '" + objectName + "' was given the parent '" + parent->gameObject().Name() +
                     "', which is being destroyed; it is made at the root instead");
        parent = nullptr;
    }
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& go = *objects.back();
    // The index lets Unlist reach the slot without a search. It has to match the position in the
    // list, so code that moves entries must rewrite it, as Compact does.
    go.sceneIndex = objects.size() - 1;
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    // Holds Awake back until the parent and the pose are set. Inside an outer build the matching
    // EndBuild only lowers the depth, and waking waits for the outer one.
    BeginBuild();
    GameObject* root = nullptr;
    if (prefab.Valid()) {
        root = &prefab.Build(*this);
    } else {
        Log::Error("Scene::Instantiate: the prefab '" + prefab.Name() + "' has no builder");
        // The caller gets a reference, so a prefab without a builder still yields an object, an
        // empty one under the prefab's name.
        root = &CreateGameObject(prefab.Name().empty() ? "Empty" : prefab.Name());
    }
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetLocalPositionAndRotation(position, rotation);
    // Position and rotation are world values even under a parent. For a root the local pose set
    // above is already the world pose.
    if (parent) root->transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return *root;
}

void Scene::BeginBuild() { ++buildDepth; }

// Wakes only when the outermost build closes: with two builds open, the first call takes the depth
// from 2 to 1 and returns, the second reaches 0 and wakes the list. A call without an open build
// is ignored.
void Scene::EndBuild() {
    if (buildDepth == 0) return;
    if (--buildDepth > 0) return;
    // The list is moved out first because an Awake may open a build of its own, which fills
    // pendingAwake again while this loop runs.
    auto list = std::move(pendingAwake);
    pendingAwake.clear();
    for (auto& ref : list)
        if (Component* c = ref.Get()) Awaken(c);
}

void Scene::Register(Component* c) {
    // Taken before the push, so the old size is the new entry's slot.
    c->sceneIndex = components.size();
    components.push_back(c);
    Awaken(c);
}

// May be called repeatedly for one component; the awoken flag lets Awake run once. While a build
// is open the component is queued, and on an inactive object it is left unawoken.
void Scene::Awaken(Component* c) {
    if (c->awoken || c->destroying) return;
    if (buildDepth > 0) {
        pendingAwake.emplace_back(c);
        return;
    }
    if (!c->owner->ActiveInHierarchy()) return;  // awoken when its object becomes active
    // Set before the call, so a nested call to Awaken from inside Awake returns at once.
    c->awoken = true;
    // Awake may destroy its own component. The Ref then reads empty and Refresh is skipped; after
    // an exception it is skipped too, since Fault has dealt with the component.
    Ref<Component> alive(c);
    if (!Guarded(c, "Awake", [c] { c->Awake(); })) return;
    if (alive) c->Refresh();
}

void Scene::Fault(Component* c, std::string_view callback, std::string_view exceptionText) {
    std::string text = "'" + c->gameObject().Name() + "': " + std::string(callback) +
                       " threw an exception; the component was disabled";
    Log::Exception(text, exceptionText);
    if (c->enabled) {
        // Cleared before Refresh, so a further fault raised during the refresh finds the component
        // disabled and is only logged.
        c->enabled = false;
        c->Refresh();
    }
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (delaySeconds > 0) {
        // The due time is on the scaled clock: a delay of 2 asked for at time 10 is stored as 12
        // and moves to the pending list at the first ProcessDestroyed that sees 12 or more. Zero
        // and negative delays are queued directly.
        delayedDestroy.push_back({Ref<GameObject>(object), Time::time + delaySeconds});
        return;
    }
    // The same object may be queued twice; ProcessDestroyed skips an entry whose Ref is empty or
    // whose teardown has begun.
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
    if (!object || !object->IsAlive() || object->destroying) return;
    DestroyNow(object);
    // Both calls hold back by themselves: Compact during a pass, ReleaseRetired under game code.
    // ProcessDestroyed repeats them at the end.
    Compact();
    ReleaseRetired();
}

// Disables the component and runs OnDestroy; it stays listed until Unlist.
void Scene::RetireComponent(Component* c) {
    c->destroying = true;
    c->Refresh();
    // OnDestroy pairs with Awake: a component that was never awoken, for example one in an
    // abandoned build, gets neither. Coroutines are stopped afterwards, so one started by the
    // handler is covered too.
    if (c->awoken) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->StopAllCoroutines();
}

void Scene::Unlist(Component* c) {
    if (c->sceneIndex != Component::kUnlisted) {
        // The slot is nulled, not erased, so the indexes of other components and of a running pass
        // stay valid.
        components[c->sceneIndex] = nullptr;
        c->sceneIndex = Component::kUnlisted;
        ++componentHoles;
    }
    c->MarkDead();
}

void Scene::Unlist(GameObject* object) {
    size_t i = object->sceneIndex;
    if (i < objects.size() && objects[i].get() == object) {
        // Ownership moves to the retired list, which keeps the object valid for MarkDead below and
        // for callbacks still on the stack. A repeated call finds the slot empty and retires
        // nothing.
        retiredObjects.push_back(std::move(objects[i]));
        ++objectHoles;
    }
    object->MarkDead();
}

// Tears down a subtree depth first: children, then this object's components, then children that
// appeared meanwhile. Setting destroying first keeps a handler from starting the same teardown
// again.
void Scene::DestroyNow(GameObject* object) {
    object->destroying = true;
    Transform& t = object->transform();
    auto destroyChildren = [&] {
        // A copy of Refs, since handlers may reparent or destroy siblings while the loop runs.
        std::vector<Ref<GameObject>> kids;
        kids.reserve(t.children.size());
        for (Transform* k : t.children) kids.emplace_back(&k->gameObject());
        for (auto& k : kids)
            if (GameObject* g = k.Get(); g && !g->destroying) DestroyNow(g);
    };
    destroyChildren();
    // By index: OnDestroy may add components (never awoken, see Attach).
    for (size_t i = 0; i < object->components.size(); ++i) {
        Component* c = object->components[i].get();
        if (c != object->transformPtr) RetireComponent(c);
    }
    destroyChildren();  // children made by an OnDestroy of this object
    t.children.clear();
    // Only the top of a destroyed subtree has to leave its parent's list; a parent that is itself
    // being destroyed clears its whole list.
    if (Transform* p = t.parent; p && !p->gameObject().destroying) p->DetachChild(&t);
    t.parent = nullptr;
    // Unlisting waits until every OnDestroy above has run, so handlers can still reach sibling
    // components through Refs. The Transform, skipped above, is unlisted here as well.
    for (auto& c : object->components) Unlist(c.get());
    Unlist(object);
}

void Scene::Compact() {
    if (passDepth > 0) return;
    // Only once holes are a quarter of a list, so a frame with a few deaths does not walk it all.
    if (componentHoles > 0 && componentHoles * 4 >= components.size()) {
        // With 100 slots, 24 holes give 96 and are left alone, while 25 give 100 and are swept.
        // Survivors shift down and keep their order, so each needs its new index.
        std::erase(components, nullptr);
        for (size_t i = 0; i < components.size(); ++i) components[i]->sceneIndex = i;
        componentHoles = 0;
    }
    if (objectHoles > 0 && objectHoles * 4 >= objects.size()) {
        std::erase(objects, nullptr);
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->sceneIndex = i;
        objectHoles = 0;
    }
}

void Scene::ReleaseRetired() {
    // The depth is shared by all scenes: a callback on the stack may belong to the very object
    // that would be freed.
    if (GameCode::depth > 0) return;
    // Destructors of components may still reach into the scene; nothing they do brings more here.
    auto comps = std::move(retiredComponents);
    auto objs = std::move(retiredObjects);
    comps.clear();
    objs.clear();
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // Only the first slash splits here: "A/B/C" looks for a root "A" and hands "B/C" to its
        // Transform. Roots sharing a name are tried in turn until one has the path.
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (auto& o : objects)
            if (o && !o->destroying && !o->transform().Parent() && o->Name() == rootName)
                if (Transform* t = o->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
        return nullptr;
    }
    for (auto& o : objects)
        if (o && o->Name() == nameOrPath && !o->destroying) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (o && !o->transform().Parent()) out.push_back(o.get());
    return out;
}

template <class F>
void Scene::Pass(const char* callback, F&& call) {
    // Entries only turn null or are appended while the pass runs (Compact waits for it).
    ++passDepth;
    // Components added during the pass land beyond n and are not visited, even if the list
    // reallocates.
    size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c && c->live && c->started) Guarded(c, callback, [&] { call(c); });
    }
    --passDepth;
}

void Scene::StartPending() {
    ++passDepth;
    // A Start may queue more components; they land in the emptied list and are handled in another
    // round before this returns.
    while (!pendingStart.empty()) {
        auto list = std::move(pendingStart);
        pendingStart.clear();
        for (auto& ref : list) {
            Component* c = ref.Get();
            if (!c || c->started || !c->live) continue;
            // Set before the call, so a component queued twice, or one whose Start throws, is not
            // started again.
            c->started = true;
            Guarded(c, "Start", [c] { c->Start(); });
        }
    }
    --passDepth;
}

void Scene::FixedUpdate() {
    Pass("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}
void Scene::Update() {
    Pass("Update", [](Component* c) { c->Update(); });
}
void Scene::LateUpdate() {
    Pass("LateUpdate", [](Component* c) { c->LateUpdate(); });
}
void Scene::ApplicationPause(bool paused) {
    Pass("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::ProcessDestroyed() {
    // Due entries move to the pending list and are reset; the erase below then drops them together
    // with entries whose object died earlier.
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
            if (!c || c->destroying) continue;
            RetireComponent(c);
            Unlist(c);
            auto& list = c->owner->components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // The owner's list held the memory until now, so c stayed valid through Unlist.
                // Parking it leaves the release to ReleaseRetired.
                retiredComponents.push_back(std::move(*it));
                list.erase(it);
            }
            ReleaseRetired();
        }
        auto objs = std::move(pendingDestroyObjects);
        pendingDestroyObjects.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.Get(); o && !o->destroying) {
                DestroyNow(o);
                ReleaseRetired();
            }
    }
    Compact();
    // Also frees what DestroyImmediate parked when it was called from callbacks earlier in the
    // frame.
    ReleaseRetired();
}

void Destroy(GameObject* object, float delaySeconds) {
    if (object) object->scene().Destroy(object, delaySeconds);
}
void Destroy(Component* component) {
    if (component) component->gameObject().scene().Destroy(component);
}

// --- SceneManager ---

SceneManager::SceneManager()
    : active(std::make_unique<Scene>("Untitled")), persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}
SceneManager::~SceneManager() {
    // The persistent scene goes last, so its objects still exist while handlers of the other
    // scenes run.
    background.reset();
    active.reset();
    persistent.reset();
}

void SceneManager::RegisterScene(const std::string& sceneName, Builder builder) {
    builders[sceneName] = {std::move(builder)};
}

void SceneManager::RegisterScene(const std::string& sceneName, std::vector<Builder> steps) {
    builders[sceneName] = std::move(steps);
}

void SceneManager::LoadScene(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("SceneManager::LoadScene: no scene named '" + sceneName + "'");
        return;
    }
    // Only the name is kept, so the last request in a frame wins.
    pendingLoad = sceneName;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& sceneName) {
    if (!HasScene(sceneName)) {
        Log::Error("SceneManager::LoadSceneAsync: no scene named '" + sceneName + "'");
        return nullptr;
    }
    // A new request replaces a load in progress, its partly built scene included.
    background = std::make_unique<Background>();
    background->name = sceneName;
    background->op = std::make_shared<AsyncOperation>();
    return background->op;
}

void SceneManager::EndOfFrame() {
    // A direct load goes first; a background load makes no progress in that frame.
    if (!pendingLoad.empty()) {
        std::string sceneName = std::move(pendingLoad);
        pendingLoad.clear();
        active.reset();
        active = std::make_unique<Scene>(sceneName);
        active->BeginBuild();
        for (const Builder& step : builders[sceneName]) step(*active);
        active->EndBuild();
        return;
    }
    if (!background) return;
    auto& bg = *background;
    ++bg.frames;
    const std::vector<Builder>& steps = builders[bg.name];
    // The second test covers a scene registered with no steps, which still needs its Scene object
    // made.
    if (bg.stepsDone < steps.size() || !bg.scene) {
        // One step a frame, awakened on activation: the old scene runs on meanwhile.
        if (!bg.scene) {
            bg.scene = std::make_unique<Scene>(bg.name);
            bg.scene->BeginBuild();
        }
        if (bg.stepsDone < steps.size()) {
            const auto t0 = std::chrono::steady_clock::now();
            steps[bg.stepsDone](*bg.scene);
            ++bg.stepsDone;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms > 50) {
                char line[128];
                std::snprintf(line, sizeof(line), "SceneManager: %s, step %zu of %zu held its frame for %.1f ms",
                              bg.name.c_str(), bg.stepsDone, steps.size(), ms);
                Log::Warning(line);
            }
        }
        // Three steps report 0.3, 0.6 and 0.9 on successive frames, with activation in the fourth
        // at the earliest. With no steps the first branch avoids a division by zero.
        bg.op->progress = bg.stepsDone >= steps.size()
                              ? 0.9f
                              : 0.9f * static_cast<float>(bg.stepsDone) / static_cast<float>(steps.size());
        return;
    }
    if (!bg.op->allowSceneActivation) return;
    const auto t0 = std::chrono::steady_clock::now();
    // Operation and scene are taken out before the reset, which destroys the Background that bg
    // refers to.
    auto op = bg.op;
    auto scene = std::move(bg.scene);
    background.reset();
    active.reset();
    active = std::move(scene);
    // Closes the build opened at the first step. The scene is already active, so its Awake
    // handlers see it through ActiveScene.
    active->EndBuild();
    char line[128];
    std::snprintf(line, sizeof(line), "SceneManager: %s activated in %.1f ms", active->Name().c_str(),
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    Log::Message(line);
    op->progress = 1.0f;
    op->done = true;
}

}  // namespace engine
