#pragma once
// Plays random clips of a decorative animated object: every 2 to 5 seconds one of its player's clips,
// at 0.8 to 1.5 times its speed, cross-faded in over 0.1 s.
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"

namespace florimo {

class RandomAnimation : public engine::Component {
public:
    float time = 0;  // not used
    std::vector<engine::AnimationState*> animations;

    static constexpr float MinWait = 2, MaxWait = 5;
    static constexpr float MinSpeed = 0.8f, MaxSpeed = 1.5f;
    static constexpr float FadeLength = 0.1f;

    void Start() override;

private:
    engine::Sequence PlayRandomly();
    engine::Ref<engine::Animation> player;
};

}  // namespace florimo
