#pragma once
// The audio service: every game sound plays through it.
//
// Effects take the next source of a fixed pool in turn (cutting off what still plays there); loops come
// from a stack of free sources, are kept alive by requesting them every frame and fade out by themselves
// when the requests stop. Sounds farther from the listener than their audible range (Distance.y) are not
// played at all. No sources are made after Awake.
//
//   loopSrc = audio->PlayLoop(hub->DigLoop, p, loopSrc);  // every frame while digging
//   audio->PlayEffect(hub->TreePlanted, treePosition);
//
// The handles PlayLoop returns stay valid as long as the service; a handle whose loop faded out, or one
// of a service that has gone, is recognised on the next call and replaced.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Sequence.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/light_sound/SABase.h"
#include "src/light_sound/SASource.h"

namespace florimo {

class SimplyAudio final : public SingleBehaviour<SimplyAudio> {
public:
    // --- Settings (scene values) ---
    int EffectSrcCount = 10;
    int LoopSrcCount = 5;
    // The point distances are measured from; none plays everything. While FollowMainCamera holds, the
    // service takes the main camera's transform each frame (the camera controller may set it instead).
    engine::Ref<engine::Transform> listener;
    bool FollowMainCamera = true;

    // --- Playing ---
    // Plays unplaced and unpositioned (heard straight, wherever the pooled source stands).
    void PlayEffect(const std::shared_ptr<const SAEffect>& effect);
    // Plays at a world position, unless it is out of the listener's range.
    void PlayEffect(const std::shared_ptr<const SAEffect>& effect, const engine::Vector3& position);
    // Starts or keeps alive a loop at a position; pass back what the previous call returned. None when the
    // loop is none, out of range, or every loop source is taken.
    SASource* PlayLoop(const std::shared_ptr<const SALoop>& loop, const engine::Vector3& position,
                       SASource* currentSource);
    void SetListener(engine::Transform* transform) { listener = transform; }

    // --- Pools (for tests and diagnostics) ---
    [[nodiscard]] const std::vector<SASource*>& EffectSources() const { return effectSrcPool; }
    [[nodiscard]] int FreeLoopSources() const { return static_cast<int>(loopSrcPool.size()); }
    [[nodiscard]] const std::vector<SASource*>& LoopSources() const { return allLoopSources; }
    [[nodiscard]] int LastEffectSource() const { return effectSrcPoolI; }

    void Awake() override;
    void OnEnable() override { SingleBehaviour::OnEnable(); }
    void OnDisable() override { SingleBehaviour::OnDisable(); }
    // Follows the main camera while FollowMainCamera holds. (The ears, an AudioListener, sit on the view
    // cameras themselves.)
    void LateUpdate() override;

private:
    friend class SASource;
    [[nodiscard]] bool OutOfRange(const SABase& sound, const engine::Vector3& position) const;
    [[nodiscard]] SASource& NextEffectSource();
    void Play(const SAEffect& effect, const engine::Vector3* position);
    engine::Sequence PlayDelayed(std::shared_ptr<const SAEffect> effect, engine::Vector3 position, bool placed);
    void ReturnLoopSource(SASource& source) { loopSrcPool.push_back(&source); }

    engine::Transform* trans = nullptr;
    int effectSrcPoolI = 0;
    std::vector<SASource*> effectSrcPool;
    std::vector<SASource*> loopSrcPool;  // free loop sources; the back is the top
    std::vector<SASource*> allLoopSources;
};

}  // namespace florimo
