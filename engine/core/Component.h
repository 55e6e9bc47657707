#pragma once
// Components: behaviour attached to a GameObject.
//
// Lifecycle, per component:
//   Awake       once, when it is first in an active object (at AddComponent, or after a whole prefab
//               or scene has been built, so siblings exist).
//   OnEnable    each time it becomes active and enabled (right after Awake the first time).
//   Start       once, before its first Update: at the start of the next frame that finds it active.
//               A component added during a frame is started at the start of the following frame.
//   FixedUpdate zero or more times per frame, at the fixed step.
//   Update      once per frame while active and enabled.
//   LateUpdate  once per frame, after every Update, timed sequence and animation.
//   OnDisable   each time it stops being active and enabled (also before OnDestroy); stops its sequences.
//   OnDestroy   once, when it is destroyed (at the end of the frame for Destroy), if Awake ran.
//   OnApplicationPause(paused) when the application loses or regains the foreground.
// Within a pass components are called in creation order; the system relies on no order across objects.
// Activating a parent runs Awake/OnEnable on its object's components before its children's;
// destroying one runs OnDisable/OnDestroy on its children's components before its own.
//
// A callback that throws is caught by the engine: the exception is logged with the object's name
// (LogType::Exception) and the component is disabled; everything else in the frame goes on. An
// exception from a timed sequence does the same to the component that started it.
//
// What callbacks may do to the scene is described in Scene.h.
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] GameObject& gameObject() const { return *owner; }
    [[nodiscard]] Transform& transform() const;

    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    [[nodiscard]] bool IsActiveAndEnabled() const;

    // Sequences owned by this component (see Sequence.h).
    SequenceId StartCoroutine(Sequence seq);
    void StopCoroutine(SequenceId id);
    void StopAllCoroutines();

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class SequenceRunner;
    // Brings the OnEnable/OnDisable state in line with "active in hierarchy and enabled".
    void Refresh();

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool live = false;  // OnEnable called and not yet matched by OnDisable
    bool destroying = false;
    size_t sceneIndex = kUnlisted;  // slot in the scene's pass list
    int sequenceCount = 0;          // sequences it owns, so destroying one that owns none costs nothing
    static constexpr size_t kUnlisted = static_cast<size_t>(-1);
};

}  // namespace engine
