/*
 * Builds an object around its Transform and passes activation changes down the tree. SetActive
 * flips the object's own flag, then RefreshHierarchy brings its components and all its descendants
 * in line. Attach takes ownership of new components and registers them with the scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string n) : ownerScene(&scene) {
    SetName(std::move(n));
    auto t = std::make_unique<Transform>();
    transformPtr = t.get();
    t->owner = this;
    // RefreshHierarchy skips the Transform, so it is marked awoken here.
    t->awoken = true;
    t->SetName(Name());
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int l) {
    if (l < 0 || l > 31) {
        Log::Warning("GameObject::SetLayer: layer " + std::to_string(l) + " is outside 0..31; kept " +
                     std::to_string(layer));
        return;
    }
    layer = l;
}

void GameObject::SetLayerRecursively(int l) {
    SetLayer(l);
    for (Transform* c : transformPtr->Children()) c->gameObject().SetLayerRecursively(l);
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = transformPtr; t; t = t->Parent())
        if (!t->gameObject().activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Changed before the refresh, because ActiveInHierarchy reads it.
    activeSelf = value;
    RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
    bool active = ActiveInHierarchy();
    // Copy: handlers may add components.
    std::vector<Component*> list;
    for (auto& c : components)
        if (c.get() != transformPtr) list.push_back(c.get());
    for (Component* c : list) {
        // A component added while the object was inactive gets its first awakening here; the
        // others only need their enabled state updated.
        if (!c->awoken && active)
            ownerScene->Awaken(c);
        else
            c->Refresh();
    }
    // A copy as well, since callbacks may change the list of children.
    auto kids = transformPtr->Children();
    for (Transform* child : kids) child->gameObject().RefreshHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and name are set before Register, which may run callbacks that use them.
    raw->owner = this;
    raw->SetName(Name());
    components.push_back(std::move(c));
    if (destroying) {
        // Keeps Refresh from enabling it and GetComponent from finding it.
        raw->destroying = true;
        Log::Warning("AddComponent on '" + Name() + "' while it is being destroyed: the component is never awoken");
        return;
    }
    ownerScene->Register(raw);
}

}  // namespace engine
