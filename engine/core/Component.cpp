/*
 * Turns changes of the enabled flag and of the object's active state into OnEnable and OnDisable
 * calls, and forwards coroutine requests to the runtime's sequence runner with this component as
 * owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner->transform(); }

bool Component::IsActiveAndEnabled() const { return live; }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    Refresh();
}

void Component::Refresh() {
    bool shouldLive = awoken && !destroying && enabled && owner->ActiveInHierarchy();
    if (shouldLive && !live) {
        // Set before the callback runs, so an OnEnable that disables its own component re-enters
        // Refresh and gets the matching OnDisable.
        live = true;
        if (!started) owner->scene().pendingStart.emplace_back(this);
        owner->scene().Guarded(this, "OnEnable", [this] { OnEnable(); });
    } else if (!shouldLive && live) {
        live = false;
        owner->scene().Guarded(this, "OnDisable", [this] { OnDisable(); });
        // Runs after OnDisable, so sequences started inside that callback are stopped too.
        StopAllCoroutines();
    }
}

SequenceId Component::StartCoroutine(Sequence seq) {
    if (!Runtime::Exists()) return {};
    return Runtime::Current().Sequences().Start(std::move(seq), this);
}

void Component::StopCoroutine(SequenceId id) {
    if (Runtime::Exists()) Runtime::Current().Sequences().Stop(id);
}

void Component::StopAllCoroutines() {
    if (sequenceCount > 0 && Runtime::Exists()) Runtime::Current().Sequences().StopAll(this);
}

}  // namespace engine
