#pragma once
// The animation player: plays, fades and mixes clips on the bones below its object.
//
// When it runs: once per frame after every Update and timed sequence and before every LateUpdate
// (the Runtime's AfterUpdate phase). So Update decides what to play, and LateUpdate sees the pose of this
// frame and may bend bones further; nothing overwrites those changes before drawing.
//
// Weights: every enabled state has a weight. Layers are mixed from the highest down: a layer takes the sum
// of its states' weights (at most 1) of what higher layers left, shared among its states by their weights
// (normalised when they sum to more than 1). If all layers together leave something over, the result is
// scaled up to a full pose. Weights are counted per bone, so a state limited to a bone subtree
// (AddMixingTransform) takes nothing from the bones outside it. Bones no playing clip keys stay as they are.
//
// Events: when a state's time passes an event's time the event is delivered once per pass through the
// clip (also across a loop boundary, and once per pass crossed when one frame spans several), to
//   1. the handler registered under the event's function name (AddEventHandler), and
//   2. every component on this object that implements IAnimationEventReceiver.
// Only states with a weight above 0 fire events. An event nobody receives is logged once per name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
class Animation;

// Implemented by components that want the animation events of the player on their object.
class IAnimationEventReceiver {
  public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

enum class PlayMode { StopSameLayer, StopAll };

// One clip on one player: its time, speed, weight, layer and bone mask. Owned by the player; valid
// until the clip is removed or the player destroyed.
class AnimationState {
  public:
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const AnimationClip& Clip() const { return *clip; }
    [[nodiscard]] float Length() const { return clip->Length(); }

    // Playing time in seconds since the state started; keeps growing in a loop (normalised time > 1).
    [[nodiscard]] float Time() const { return time; }
    // Jumps to a time; events between the old and the new time are not fired.
    void SetTime(float seconds);
    [[nodiscard]] float NormalizedTime() const;
    void SetNormalizedTime(float t);
    // Playback speed factor (negative plays backwards).
    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    // Setting the weight ends a fade running on it.
    [[nodiscard]] float Weight() const { return weight; }
    void SetWeight(float w);
    [[nodiscard]] int Layer() const { return layer; }
    void SetLayer(int l) { layer = l; }
    // An enabled state advances and takes part in the pose. Disabling keeps its time (a pause).
    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool e) { enabled = e; }
    // The state's own wrap mode; Default means the clip's.
    [[nodiscard]] WrapMode GetWrapMode() const;
    void SetWrapMode(WrapMode mode) { wrapMode = mode; }

    // Limits the state to the bone and (recursive) everything below it. With no mixing transforms a
    // state animates every bone its clip keys.
    void AddMixingTransform(Transform& bone, bool recursive = true);
    void RemoveMixingTransform(Transform& bone);
    [[nodiscard]] bool HasMixingTransforms() const { return !mixing.empty(); }

  private:
    friend class Animation;
    struct Mixing {
        Ref<Transform> bone;
        bool recursive;
    };

    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    Animation* owner = nullptr;
    float time = 0;
    float speed = 1;
    float weight = 0;
    int layer = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    // Weight fade: moves towards fadeTarget at fadeRate per second; stopAtEnd stops the state at 0.
    bool fading = false;
    float fadeTarget = 0;
    float fadeRate = 0;
    bool stopWhenFaded = false;
    std::vector<Mixing> mixing;
    // Per curve of the clip: index into the player's bone table (-1 when the path is not found).
    std::vector<int> curveBone;
    std::vector<char> boneMask;  // per bone of the player: 1 when the mixing transforms allow it
};

class Animation : public Component {
  public:
    Animation();
    ~Animation() override;

    // --- Clips ---
    // Adds a clip under its own name or the given one; a state of the same name is replaced.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = "");
    void RemoveClip(std::string_view name);
    [[nodiscard]] int GetClipCount() const { return static_cast<int>(states.size()); }
    // The state of a clip by name; null (and one logged warning) when there is none.
    [[nodiscard]] AnimationState* operator[](std::string_view name) { return GetState(name); }
    [[nodiscard]] AnimationState* GetState(std::string_view name);
    [[nodiscard]] const AnimationState* GetState(std::string_view name) const;
    // Every state, in the order the clips were added.
    [[nodiscard]] std::vector<AnimationState*> States() const;

    // The clip played by Play() and, with playAutomatically, when the player starts.
    std::string clip;
    bool playAutomatically = true;

    // --- Playing ---
    // Starts the state at full weight at once (from its start unless it is playing) and stops the other
    // states of its layer (or all). False when the name is unknown.
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    bool Play() { return Play(clip); }
    // Fades the state in to weight 1 and the other states of its layer (or all) out to 0 over fadeLength
    // seconds; the faded-out states stop. The weights of the layer keep their sum throughout.
    void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state's weight to targetWeight over fadeLength seconds, starting it if needed; other
    // states are left alone.
    void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPlaying(std::string_view name) const;
    // Writes the pose of the current times and weights to the bones now, without advancing time.
    void Sample();

    // --- Events ---
    using EventHandler = std::function<void(const AnimationEvent&)>;
    // One handler per function name; an empty handler removes it.
    void AddEventHandler(const std::string& functionName, EventHandler handler);

    // Finds the bones again, after bones were added, removed or renamed below this object.
    void Rebind() { bindDirty = true; }

    // Advances every state by seconds of scaled time, fires events, then applies the pose.
    // Called by the frame loop; tests may call it directly.
    void Advance(float seconds);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Bone {
        Ref<Transform> transform;
        std::string path;
    };
    // Accumulated pose of one bone in one frame.
    struct Mix {
        Vector3 position{0};
        Vector4 rotation{0};
        Vector3 scale{0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
        // This layer's weight sums per channel.
        float layerPosition = 0, layerRotation = 0, layerScale = 0;
    };
    struct PendingEvent {
        std::shared_ptr<const AnimationClip> clip;  // keeps the event alive if a handler removes the clip
        size_t eventIndex;
        const AnimationState* state;
    };

    [[nodiscard]] AnimationState* Find(std::string_view name) const;
    AnimationState* FindOrWarn(std::string_view name);
    void Bind();
    void BindState(AnimationState& s);
    int BoneIndex(std::string_view path);
    void StopState(AnimationState& s);
    void AdvanceState(AnimationState& s, float seconds);
    void CollectEvents(AnimationState& s, float from, float to);
    void DispatchEvents();
    void ApplyPose();

    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<Bone> bones;
    std::vector<Mix> mixes;
    std::vector<int> layers;  // distinct layers of the frame, highest first
    std::vector<PendingEvent> pending;
    std::vector<std::pair<std::string, EventHandler>> handlers;
    std::vector<std::string> warned;  // names already reported (unknown states, unheard events)
    bool bindDirty = true;
    int systemSlot = -1;  // place in the frame loop's list of players

    friend class AnimationSystem;
};

}  // namespace engine
