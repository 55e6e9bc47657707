/*
 * Hands sounds to a fixed set of pooled sources. Until Awake has filled the pools nothing plays.
 * Effects take sources in a ring; a loop pops one off the free stack, and SASource::EndLoop pushes
 * it back. The caller's handle ties one frame's loop request to the next, and each PlayLoop call
 * renews LastLoopTime, which the source's own Update reads to fade it.
 */
#include "src/light_sound/SimplyAudio.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace florimo {
using namespace engine;

void SimplyAudio::Awake() {
    trans = &transform();
    Scene& scene = gameObject().scene();
    auto add = [&](const char* name) -> SASource& {
        GameObject& child = scene.CreateGameObject(name, trans);
        auto& source = child.AddComponent<SASource>();
        // Lets the source return itself to the free stack when its loop ends.
        source.service = this;
        (void)source.GetSource();
        return source;
    };
    for (int i = 0; i < EffectSrcCount; ++i) effectSrcPool.push_back(&add("Effect Source"));
    for (int i = 0; i < LoopSrcCount; ++i) loopSrcPool.push_back(&add("Loop Source"));
    // Copied while every loop source is still free, since loopSrcPool shrinks as loops start and
    // PlayLoop needs the full list to check handles.
    allLoopSources = loopSrcPool;
    effectSrcPoolI = 0;
}

void SimplyAudio::LateUpdate() {
    if (FollowMainCamera)
        if (Camera* main = Camera::main()) listener = &main->transform();
}

bool SimplyAudio::OutOfRange(const SABase& sound, const Vector3& position) const {
    const Transform* ears = listener.Get();
    return ears && glm::distance(position, ears->Position()) > sound.Distance.y;
}

SASource& SimplyAudio::NextEffectSource() {
    // Advances before use, so with 10 sources the first effect takes index 1, and 9 wraps to 0.
    effectSrcPoolI = (effectSrcPoolI + 1) % static_cast<int>(effectSrcPool.size());
    return *effectSrcPool[static_cast<size_t>(effectSrcPoolI)];
}

void SimplyAudio::Play(const SAEffect& effect, const Vector3* position) {
    if (effectSrcPool.empty()) return;
    SASource& s = NextEffectSource();
    AudioSource& source = s.GetSource();
    if (!effect.Configure(source, false)) return;
    // Must follow Configure, which sets spatialBlend to PanLevel and would overwrite the 0 below.
    if (position) {
        s.transform().SetPosition(*position);
    } else {
        // Unplaced: heard straight, not from wherever this pooled source last played.
        source.spatialBlend = 0;
    }
    source.Play();
}

// The parameters are taken by value because the coroutine outlives the caller's references during
// the wait.
Sequence SimplyAudio::PlayDelayed(std::shared_ptr<const SAEffect> effect, Vector3 position, bool placed) {
    co_await WaitSeconds{effect->Delay};
    Play(*effect, placed ? &position : nullptr);
}

void SimplyAudio::PlayEffect(const std::shared_ptr<const SAEffect>& effect) {
    if (!effect) return;
    if (effect->Delay != 0) {
        StartCoroutine(PlayDelayed(effect, Vector3(0), false));
        return;
    }
    Play(*effect, nullptr);
}

void SimplyAudio::PlayEffect(const std::shared_ptr<const SAEffect>& effect, const Vector3& position) {
    if (!effect || OutOfRange(*effect, position)) return;
    if (effect->Delay != 0) {
        StartCoroutine(PlayDelayed(effect, position, true));
        return;
    }
    Play(*effect, &position);
}

SASource* SimplyAudio::PlayLoop(const std::shared_ptr<const SALoop>& loop, const Vector3& position,
                                SASource* currentSource) {
    if (!loop || OutOfRange(*loop, position)) return nullptr;
    // A handle from another service (one that has gone) is not read, only replaced.
    SASource* s = std::find(allLoopSources.begin(), allLoopSources.end(), currentSource) != allLoopSources.end() ? currentSource : nullptr;
    // If the handle still plays another loop, that one is left unrequested and fades out while
    // this one takes a free source.
    if (!s || !s->PlayingLoop || s->CurrentLoop != loop) {
        if (loopSrcPool.empty()) return nullptr;
        s = loopSrcPool.back();
        AudioSource& source = s->GetSource();
        if (!loop->Configure(source, true)) return nullptr;
        // Popped only once Configure has succeeded, so a loop that cannot play does not use up a
        // source.
        loopSrcPool.pop_back();
        s->PlayingLoop = true;
        s->CurrentLoop = loop;
        // Saved before the volume is zeroed below, because Update scales from it.
        s->LoopBaseVolume = source.volume;
        s->FirstLoopTime = Time::time;
        source.volume = 0;  // the fade-in starts from silence, whichever runs first this frame
        source.Play();
    }
    s->transform().SetPosition(position);
    s->LastLoopTime = Time::time;
    return s;
}

}  // namespace florimo
