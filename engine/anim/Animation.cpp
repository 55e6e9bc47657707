/*
 * Keeps a list of enabled animation players and, once per frame, moves their clip states forward,
 * delivers the events passed and writes the blended pose to the bones. Calls that play, stop or
 * fade a clip only change fields of its state; bones are written later by ApplyPose, reached from
 * Advance or Sample. Advance keeps a fixed order of fades and times, then events, then the pose,
 * so what a handler changes already shows in the same frame. Clip paths are resolved lazily by
 * Bind when bindDirty is set, and the bone indexes stored in the states are valid only for the
 * table it built.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// --- The frame loop's list of players ---

// Runs every enabled player once per frame in the Runtime's AfterUpdate phase. One hook per Runtime: the
// hook holds a token, so a new Runtime (tests make many) is noticed when the old one's hooks are gone.
class AnimationSystem {
  public:
    static void Add(Animation& a) {
        EnsureHook();
        // The slot is the player's index in the list, so Remove finds the entry without a search.
        a.systemSlot = static_cast<int>(players.size());
        players.push_back(&a);
    }
    static void Remove(Animation& a) {
        // A slot of -1 means not listed, so the destructor may call this again after OnDisable.
        if (a.systemSlot < 0) return;
        // The entry is nulled, not erased: Tick may be walking the list by index, and erasing
        // would shift the players behind it.
        if (a.systemSlot < static_cast<int>(players.size()) && players[a.systemSlot] == &a)
            players[a.systemSlot] = nullptr;
        a.systemSlot = -1;
        holes = true;
    }

  private:
    static void EnsureHook() {
        // The token is owned by the hook's lambda and expires when the Runtime drops that hook.
        // Without a Runtime the player is still listed, and a later Add installs the hook.
        if (!hookToken.expired() || !Runtime::Exists()) return;
        auto token = std::make_shared<int>(0);
        hookToken = token;
        Runtime::Current().AddHook(FramePhase::AfterUpdate, [token] { Tick(); });
    }
    static void Tick() {
        const float dt = Time::deltaTime;
        // Players enabled during this pass (by an event handler) wait for the next frame.
        const size_t count = players.size();
        // Walked by index because a handler may enable a player, and the push_back can reallocate
        // the list. The null test skips players removed earlier in this pass.
        for (size_t i = 0; i < count; ++i)
            if (Animation* a = players[i]) a->Advance(dt);
        if (!holes) return;
        size_t out = 0;
        // Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], and C's slot
        // changes from 2 to 1. The slots must follow, or Remove would miss its entry.
        for (Animation* a : players)
            if (a) {
                a->systemSlot = static_cast<int>(out);
                players[out++] = a;
            }
        players.resize(out);
        holes = false;
    }

    // Pointers are not owned. Entries may be null between a Remove and the compaction at the end
    // of Tick.
    static inline std::vector<Animation*> players;
    // Weak, so that this class does not itself keep the token of a finished Runtime alive.
    static inline std::weak_ptr<int> hookToken;
    static inline bool holes = false;
};

// --- AnimationState ---

void AnimationState::SetTime(float seconds) {
    // NaN or infinity would spread into every later time and pose, so it becomes 0.
    time = std::isfinite(seconds) ? seconds : 0.0f;
}

float AnimationState::NormalizedTime() const {
    const float len = clip->Length();
    // Not wrapped: 3 seconds into a 2 second clip gives 1.5. A clip without length gives 0 instead
    // of a division by zero.
    return len > 0 ? time / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) {
    SetTime(t * clip->Length());
}

void AnimationState::SetWeight(float w) {
    // There is no upper limit; ApplyPose scales a layer down when its weights sum to more than 1.
    weight = std::isfinite(w) ? std::max(w, 0.0f) : 0.0f;
    fading = false;
}

WrapMode AnimationState::GetWrapMode() const {
    return wrapMode == WrapMode::Default ? clip->GetWrapMode() : wrapMode;
}

void AnimationState::AddMixingTransform(Transform& bone, bool recursive) {
    // A bone already listed only gets the new recursive flag, so there is one entry per bone.
    // Rebind marks the masks as stale, and the next ApplyPose rebuilds them.
    for (auto& m : mixing)
        if (m.bone.Get() == &bone) {
            m.recursive = recursive;
            if (owner) owner->Rebind();
            return;
        }
    mixing.push_back({Ref<Transform>(&bone), recursive});
    if (owner) owner->Rebind();
}

void AnimationState::RemoveMixingTransform(Transform& bone) {
    // Also drops entries whose bone no longer exists. Once the list is empty, Bind lets the state
    // drive every bone its clip keys again.
    std::erase_if(mixing, [&](const Mixing& m) { return m.bone.Get() == &bone || !m.bone; });
    if (owner) owner->Rebind();
}

// --- Animation: clips ---

Animation::Animation() = default;

Animation::~Animation() {
    // Takes the player off the frame loop's list, which would otherwise keep a dangling pointer.
    AnimationSystem::Remove(*this);
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> c, std::string stateName) {
    if (!c) {
        Log::Warning("Animation: AddClip without a clip on '" + gameObject().Name() + "'");
        return;
    }
    // The name must be read before c is moved into the state below.
    if (stateName.empty()) stateName = c->name;
    auto s = std::make_unique<AnimationState>();
    s->name = stateName;
    s->clip = std::move(c);
    s->owner = this;
    for (auto& existing : states)
        if (existing->name == stateName) {
            // The old state is destroyed here, so pointers to it become invalid. The new one
            // starts disabled, with weight 0, layer 0 and no mixing transforms.
            existing = std::move(s);
            bindDirty = true;
            return;
        }
    states.push_back(std::move(s));
    bindDirty = true;
}

void Animation::RemoveClip(std::string_view stateName) {
    std::erase_if(states, [&](const std::unique_ptr<AnimationState>& s) { return s->name == stateName; });
    bindDirty = true;
}

AnimationState* Animation::Find(std::string_view stateName) const {
    for (auto& s : states)
        if (s->name == stateName) return s.get();
    return nullptr;
}

AnimationState* Animation::FindOrWarn(std::string_view stateName) {
    if (AnimationState* s = Find(stateName)) return s;
    // The warned list is shared with missing bones and unheard events; the prefix keeps equal
    // names of different kinds apart.
    std::string key = "clip:" + std::string(stateName);
    if (std::find(warned.begin(), warned.end(), key) == warned.end()) {
        warned.push_back(key);
        Log::Warning("Animation on '" + gameObject().Name() + "' has no clip '" + std::string(stateName) +
                     "'");
    }
    return nullptr;
}

AnimationState* Animation::GetState(std::string_view stateName) {
    return FindOrWarn(stateName);
}

const AnimationState* Animation::GetState(std::string_view stateName) const {
    // Unlike the non-const overload, this one returns null without logging.
    return Find(stateName);
}

std::vector<AnimationState*> Animation::States() const {
    std::vector<AnimationState*> out;
    out.reserve(states.size());
    for (auto& s : states) out.push_back(s.get());
    return out;
}

// --- Animation: playing ---

void Animation::StopState(AnimationState& s) {
    // Resets only the playback position and the fade. Speed, layer, wrap mode and mixing
    // transforms survive for the next Play.
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fading = false;
}

bool Animation::Play(std::string_view stateName, PlayMode mode) {
    AnimationState* s = FindOrWarn(stateName);
    // Returns before touching the other states, so an unknown name does not interrupt what is
    // playing.
    if (!s) return false;
    for (auto& other : states)
        if (other.get() != s && (mode == PlayMode::StopAll || other->layer == s->layer)) StopState(*other);
    // A running state carries on from its present time, while a paused one, being disabled, starts
    // again from 0.
    if (!s->enabled) s->time = 0;
    s->enabled = true;
    s->weight = 1;
    s->fading = false;
    return true;
}

void Animation::CrossFade(std::string_view stateName, float fadeLength, PlayMode mode) {
    AnimationState* s = FindOrWarn(stateName);
    if (!s) return;
    // Written as a negated test so that NaN also takes the immediate path and never reaches the
    // divisions below.
    if (!(fadeLength > 0)) {
        Play(stateName, mode);
        return;
    }
    for (auto& other : states) {
        if (other.get() == s || !(mode == PlayMode::StopAll || other->layer == s->layer)) continue;
        if (!other->enabled) continue;
        if (other->weight <= 0) {
            StopState(*other);
            continue;
        }
        other->fading = true;
        other->fadeTarget = 0;
        // Each rate is chosen so that all fades end together. With fadeLength 0.3, a state at 0.6
        // falls by 2 per second while the new one rises from 0.4 by 2 per second, so the sum stays
        // 1.
        other->fadeRate = other->weight / fadeLength;
        other->stopWhenFaded = true;
    }
    if (!s->enabled) {
        s->time = 0;
        s->enabled = true;
    }
    // The fade starts from the current weight, so a state that was fading out turns round without
    // a jump. At exactly 1 there is nothing to fade.
    s->fading = s->weight != 1.0f;
    s->fadeTarget = 1;
    s->fadeRate = std::fabs(1.0f - s->weight) / fadeLength;
    // An earlier CrossFade to another state may have set this flag.
    s->stopWhenFaded = false;
}

void Animation::Blend(std::string_view stateName, float targetWeight, float fadeLength) {
    AnimationState* s = FindOrWarn(stateName);
    if (!s) return;
    if (!std::isfinite(targetWeight)) targetWeight = 0;
    targetWeight = std::max(targetWeight, 0.0f);
    if (!s->enabled) {
        s->time = 0;
        s->enabled = true;
    }
    // Blending to 0 does not stop the state: it stays enabled and its time runs on, but it adds
    // nothing to the pose and fires no events.
    s->stopWhenFaded = false;
    if (!(fadeLength > 0)) {
        s->weight = targetWeight;
        s->fading = false;
        return;
    }
    s->fading = s->weight != targetWeight;
    s->fadeTarget = targetWeight;
    s->fadeRate = std::fabs(targetWeight - s->weight) / fadeLength;
}

void Animation::Stop() {
    for (auto& s : states) StopState(*s);
}

void Animation::Stop(std::string_view stateName) {
    if (AnimationState* s = FindOrWarn(stateName)) StopState(*s);
}

void Animation::Rewind() {
    // Enabled flags, weights and fades are kept, so playing states go on from the start. The jump
    // itself fires no events.
    for (auto& s : states) s->time = 0;
}

void Animation::Rewind(std::string_view stateName) {
    if (AnimationState* s = FindOrWarn(stateName)) s->time = 0;
}

bool Animation::IsPlaying() const {
    return std::any_of(states.begin(), states.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view stateName) const {
    const AnimationState* s = Find(stateName);
    return s && s->enabled;
}

void Animation::AddEventHandler(const std::string& functionName, EventHandler handler) {
    // The old handler is removed first, which both keeps one per name and makes an empty handler
    // act as a removal.
    std::erase_if(handlers, [&](auto& h) { return h.first == functionName; });
    if (handler) handlers.emplace_back(functionName, std::move(handler));
}

// --- Lifecycle ---

void Animation::Awake() {
    bindDirty = true;
}

void Animation::Start() {
    // An empty clip name is skipped here, since Play would log it as an unknown clip.
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnEnable() {
    AnimationSystem::Add(*this);
}

void Animation::OnDisable() {
    AnimationSystem::Remove(*this);
}

// --- Binding clips to bones ---

int Animation::BoneIndex(std::string_view path) {
    // A path that was not found is kept in the table with an empty reference, so other curves with
    // the same path get -1 without searching the hierarchy again.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].path == path) return bones[i].transform ? static_cast<int>(i) : -1;
    Transform* t = transform().Find(path);
    bones.push_back({Ref<Transform>(t), std::string(path)});
    if (!t) {
        std::string key = "bone:" + std::string(path);
        if (std::find(warned.begin(), warned.end(), key) == warned.end()) {
            warned.push_back(key);
            Log::Warning("Animation on '" + gameObject().Name() + "': no bone '" + std::string(path) + "'");
        }
        return -1;
    }
    return static_cast<int>(bones.size()) - 1;
}

void Animation::BindState(AnimationState& s) {
    const auto& curves = s.clip->Curves();
    // curveBone runs parallel to the clip's curves, and ApplyPose indexes both with the same
    // number.
    s.curveBone.resize(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) s.curveBone[i] = BoneIndex(curves[i].path);
}

void Animation::Bind() {
    bones.clear();
    // All states must be bound before any mask is sized, because each one may add bones to the
    // shared table.
    for (auto& s : states) BindState(*s);
    for (auto& s : states) {
        // Without mixing transforms each bone is allowed. Otherwise all start closed, and the loop
        // below opens the listed bones and, for recursive entries, their descendants.
        s->boneMask.assign(bones.size(), s->mixing.empty() ? 1 : 0);
        if (s->mixing.empty()) continue;
        for (size_t b = 0; b < bones.size(); ++b) {
            Transform* bone = bones[b].transform.Get();
            if (!bone) continue;
            for (auto& m : s->mixing) {
                Transform* root = m.bone.Get();
                if (root && (bone == root || (m.recursive && bone->IsChildOf(*root)))) s->boneMask[b] = 1;
            }
        }
    }
    // Kept the same size as bones, since both are indexed by the same bone number.
    mixes.assign(bones.size(), Mix{});
    bindDirty = false;
}

// --- Advancing time ---

void Animation::Advance(float seconds) {
    // Bad or negative steps count as 0, so the pose is still written. Backward playback comes from
    // a state's negative speed, not from here.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    pending.clear();
    for (size_t i = 0; i < states.size(); ++i) AdvanceState(*states[i], seconds);
    // Events are only collected in the loop above and delivered here, so a handler that adds or
    // removes clips cannot disturb the walk over states.
    DispatchEvents();
    ApplyPose();
}

void Animation::AdvanceState(AnimationState& s, float seconds) {
    if (s.fading) {
        // The fade comes before the time step, so a state that has just faded out stops without
        // firing this frame's events. The equality test below relies on MoveTowards landing
        // exactly on the target.
        s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeRate * seconds);
        if (s.weight == s.fadeTarget) {
            s.fading = false;
            if (s.stopWhenFaded && s.fadeTarget <= 0) {
                StopState(s);
                return;
            }
        }
    }
    if (!s.enabled) return;
    const float from = s.time;
    const float to = from + seconds * s.speed;
    const float length = s.clip->Length();
    const WrapMode wrap = s.GetWrapMode();
    // Must come before a possible StopState, which would clear the weight and time that events
    // depend on.
    if (s.weight > 0) CollectEvents(s, from, to);
    s.time = to;
    // A finished Once state is already disabled when ApplyPose runs, so it has no part in this
    // frame's pose. ClampForever is not stopped, and its time keeps growing past the length.
    if (wrap == WrapMode::Once && (to >= length || to < 0)) StopState(s);
}

void Animation::CollectEvents(AnimationState& s, float from, float to) {
    const auto& events = s.clip->Events();
    if (events.empty() || from == to) return;
    const float length = s.clip->Length();
    const WrapMode wrap = s.GetWrapMode();
    const bool forward = to > from;
    auto add = [&](size_t i) { pending.push_back({s.clip, i, &s}); };
    // The stretch of unwrapped time this frame covers: [from, to) forwards, (to, from] backwards.
    auto covers = [&](float t) { return forward ? (t >= from && t < to) : (t <= from && t > to); };

    if (wrap == WrapMode::Once || wrap == WrapMode::ClampForever || length <= 0) {
        // A single pass; reaching an end also fires the events that sit exactly on it.
        const bool reachesEnd = forward ? to >= length : to <= 0;
        for (size_t i = 0; i < events.size(); ++i) {
            // Events placed outside the clip are pulled to its nearest end, so they can still
            // fire.
            const float t = std::clamp(events[i].time, 0.0f, std::max(length, 0.0f));
            const bool atEnd = forward ? t >= length : t <= 0;
            // Keeps a ClampForever state that has already gone past the end from firing the end
            // events again each frame.
            const bool inside = forward ? t >= from : t <= from;
            if (covers(t) || (reachesEnd && atEnd && inside)) add(i);
        }
        return;
    }

    // Loop and ping-pong: pass k covers [k * length, (k + 1) * length). Each event occurs once per pass.
    constexpr int kMaxPasses = 256;
    const float lo = std::min(from, to), hi = std::max(from, to);
    // Starts one pass early because an event at the clip's very end falls on the next pass's first
    // moment. With length 2 and lo = 4, an event at 2 in pass 1 lies at 2 + 2 = 4, while floor(4 /
    // 2) alone would begin at pass 2.
    const int firstPass = static_cast<int>(std::floor(lo / length)) - 1;
    // Bounds the work when one step spans a huge number of passes; those beyond the cap fire
    // nothing.
    const int lastPass = std::min(static_cast<int>(std::floor(hi / length)), firstPass + kMaxPasses);
    const bool pingPong = wrap == WrapMode::PingPong;
    for (int pass = forward ? firstPass : lastPass; forward ? pass <= lastPass : pass >= firstPass;
         pass += forward ? 1 : -1) {
        const float base = static_cast<float>(pass) * length;
        // Odd passes run from the end to the start. The bit test also holds for negative passes,
        // where a remainder would give -1.
        const bool backPass = pingPong && (pass & 1) != 0;
        // In the pass order a frame runs through them; within a pass in the order they happen.
        const bool ascending = backPass != !forward;
        for (size_t j = 0; j < events.size(); ++j) {
            const size_t i = ascending ? j : events.size() - 1 - j;
            const float t = std::clamp(events[i].time, 0.0f, length);
            // At a ping-pong turn an event on the turning point belongs to the pass that ends there.
            if (pingPong && !backPass && pass != 0 && t <= 0) continue;
            if (pingPong && backPass && t >= length) continue;
            // Maps the event to unwrapped time. With length 2, an event at 0.5 in pass 1 lies at 2
            // + 0.5 = 2.5 in a loop, but at 2 + 1.5 = 3.5 on a ping-pong back pass.
            const float at = backPass ? base + (length - t) : base + t;
            if (covers(at)) add(i);
        }
    }
}

void Animation::DispatchEvents() {
    for (size_t p = 0; p < pending.size(); ++p) {
        // Copied, because animationState is filled in per delivery and the clip is const.
        AnimationEvent e = pending[p].clip->Events()[pending[p].eventIndex];
        const AnimationState* state = pending[p].state;
        bool stillThere = false;
        // An earlier handler may have removed or replaced the state. The stored pointer is only
        // compared, not followed, and receivers get null if it is gone.
        for (auto& s : states) stillThere |= s.get() == state;
        e.animationState = stillThere ? state : nullptr;

        bool heard = false;
        for (size_t h = 0; h < handlers.size(); ++h)
            if (handlers[h].first == e.functionName) {
                EventHandler fn = handlers[h].second;  // the handler may replace itself
                fn(e);
                heard = true;
                break;
            }
        // The component list is read afresh at each step, since a receiver may change it.
        for (size_t c = 0; c < gameObject().Components().size(); ++c) {
            Component* comp = gameObject().Components()[c].get();
            if (!comp->IsActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<IAnimationEventReceiver*>(comp)) {
                r->OnAnimationEvent(e);
                heard = true;
            }
        }
        if (!heard) {
            std::string key = "event:" + e.functionName;
            if (std::find(warned.begin(), warned.end(), key) == warned.end()) {
                warned.push_back(key);
                Log::Warning("Animation event '" + e.functionName + "' on '" + gameObject().Name() +
                             "' has no receiver");
            }
        }
    }
    pending.clear();
}

// --- Writing the pose ---

void Animation::Sample() {
    ApplyPose();
}

void Animation::ApplyPose() {
    // Binding waits until a pose is needed, so adding many clips in a row costs one rebuild.
    if (bindDirty) Bind();
    if (bones.empty()) return;

    layers.clear();
    for (auto& s : states)
        if (s->enabled && s->weight > 0 && std::find(layers.begin(), layers.end(), s->layer) == layers.end())
            layers.push_back(s->layer);
    // With nothing playing, the bones keep the pose they have.
    if (layers.empty()) return;
    std::sort(layers.begin(), layers.end(), std::greater<>());

    // The *Weight fields hold what higher layers took so far; 1 minus that is still to be shared.
    for (Mix& m : mixes) m = Mix{};

    for (int layer : layers) {
        // These sums belong to one layer, whereas the *Weight fields carry over from layer to
        // layer.
        for (Mix& m : mixes) m.layerPosition = m.layerRotation = m.layerScale = 0;
        // Pass 1: how much weight this layer puts on each bone channel.
        for (auto& sp : states) {
            const AnimationState& s = *sp;
            if (!s.enabled || s.weight <= 0 || s.layer != layer) continue;
            const auto& curves = s.clip->Curves();
            for (size_t c = 0; c < curves.size(); ++c) {
                const int b = s.curveBone[c];
                if (b < 0 || !s.boneMask[b]) continue;
                Mix& m = mixes[b];
                // Counted per channel, so a clip that keys only rotation leaves a bone's position
                // and scale to other states.
                if (!curves[c].position.empty()) m.layerPosition += s.weight;
                if (!curves[c].rotation.empty()) m.layerRotation += s.weight;
                if (!curves[c].scale.empty()) m.layerScale += s.weight;
            }
        }
        // Pass 2: sample and accumulate, each state's share of what higher layers left.
        for (auto& sp : states) {
            const AnimationState& s = *sp;
            if (!s.enabled || s.weight <= 0 || s.layer != layer) continue;
            const float length = s.clip->Length();
            const WrapMode wrap = s.GetWrapMode();
            // The state's time stays unwrapped for event collection; only this copy is folded into
            // the clip's range.
            float local = s.time;
            if (wrap == WrapMode::Loop)
                local = Mathf::Repeat(local, length);
            else if (wrap == WrapMode::PingPong)
                local = Mathf::PingPong(local, length);
            const bool looped = wrap == WrapMode::Loop;
            const auto& curves = s.clip->Curves();
            for (size_t c = 0; c < curves.size(); ++c) {
                const int b = s.curveBone[c];
                if (b < 0 || !s.boneMask[b]) continue;
                Mix& m = mixes[b];
                const BonePose pose = s.clip->Sample(c, local, looped);
                if (pose.hasPosition) {
                    // Weights are scaled down only when their sum exceeds 1. Two states at weight
                    // 1 get 0.5 each, while a lone state at 0.3 takes 0.3 and leaves 0.7 for lower
                    // layers. positionWeight stays fixed during this pass, so all states of the
                    // layer share the same remainder.
                    const float f = s.weight / std::max(m.layerPosition, 1.0f) * (1.0f - m.positionWeight);
                    m.position += pose.position * f;
                }
                if (pose.hasRotation) {
                    const float f = s.weight / std::max(m.layerRotation, 1.0f) * (1.0f - m.rotationWeight);
                    Vector4 q(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
                    // q and -q are the same rotation, but adding them would cancel out. Flipping
                    // to the side of the sum so far avoids that; the first state meets a zero sum
                    // and is not flipped.
                    if (glm::dot(q, m.rotation) < 0) q = -q;
                    m.rotation += q * f;
                }
                if (pose.hasScale) {
                    const float f = s.weight / std::max(m.layerScale, 1.0f) * (1.0f - m.scaleWeight);
                    m.scale += pose.scale * f;
                }
            }
        }
        // What this layer took is no longer there for the layers below.
        for (Mix& m : mixes) {
            // After a higher layer took 0.3, a layer with sum 2 counts as 1 and takes the
            // remaining 0.7, bringing the total to 1. Layers below then get a share of 0.
            m.positionWeight += (1.0f - m.positionWeight) * std::min(m.layerPosition, 1.0f);
            m.rotationWeight += (1.0f - m.rotationWeight) * std::min(m.layerRotation, 1.0f);
            m.scaleWeight += (1.0f - m.scaleWeight) * std::min(m.layerScale, 1.0f);
        }
    }

    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* t = bones[b].transform.Get();
        const Mix& m = mixes[b];
        if (!t) continue;
        if (m.positionWeight > 0) {
            // Dividing by the total makes a partial sum a full pose: a single state at weight 0.25
            // gives p * 0.25 / 0.25 = p. A total of 0 means no playing state keyed this channel,
            // and the bone is left alone.
            const Vector3 p = m.position / m.positionWeight;
            if (p != t->LocalPosition()) t->SetLocalPosition(p);
        }
        // Opposing rotations can cancel to almost nothing. Normalising that would divide by nearly
        // zero, so the bone keeps its rotation instead.
        if (m.rotationWeight > 0 && glm::length(m.rotation) > 1e-6f) {
            const Vector4 v = m.rotation / glm::length(m.rotation);
            // The constructor takes w first, while the vector holds it last.
            const Quaternion q(v.w, v.x, v.y, v.z);
            if (q != t->LocalRotation()) t->SetLocalRotation(q);
        }
        if (m.scaleWeight > 0) {
            const Vector3 s = m.scale / m.scaleWeight;
            if (s != t->LocalScale()) t->SetLocalScale(s);
        }
    }
}

}  // namespace engine
