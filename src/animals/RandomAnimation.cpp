/*
 * Start collects the player's states and launches an endless sequence that, after each random
 * wait, picks one state, sets its speed and cross-fades to it.
 */
#include "src/animals/RandomAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace florimo {
using engine::Random;

void RandomAnimation::Start() {
    player = GetComponent<engine::Animation>();
    if (!player) return;
    animations = player->States();
    if (animations.empty()) return;
    StartCoroutine(PlayRandomly());
}

engine::Sequence RandomAnimation::PlayRandomly() {
    for (;;) {
        co_await engine::WaitSeconds{Random::Range(MinWait, MaxWait)};
        // Fetched anew after each wait, as the player may be gone by then.
        engine::Animation* p = player.Get();
        if (!p) co_return;
        engine::AnimationState* s = animations[static_cast<size_t>(Random::Range(0, static_cast<int>(animations.size())))];
        s->SetSpeed(Random::Range(MinSpeed, MaxSpeed));
        p->CrossFade(s->Name(), FadeLength);
    }
}

}  // namespace florimo
