// The demo of the ground animals' lives, run headless in the zoom view for twenty seconds: it keeps
// showing what it is for (the fox chases the hares and they run from it, the bear eats the wild
// blueberries beside it very happily, the deer keep to a leader) and nobody leaves the map.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/world/NatureController.h"

namespace florimo::testing {
namespace {

TEST(LivesScene, TheFoxChasesTheHaresRunTheBearEatsBlueberriesAndTheDeerFollowALeader) {
    engine::Log::SetEcho(false);
    // A fixed seed makes the random choices repeat from run to run, so the events awaited below do
    // not come and go by chance.
    engine::Random::InitState(3);
    engine::Screen::SetSize(1280, 800);
    // Held by pointer so that the runtime can be destroyed before the log echo is turned back on,
    // which keeps its teardown quiet too.
    auto runtime = std::make_unique<engine::Runtime>();
    engine::Scene& scene = runtime->ActiveScene();
    scene.BeginBuild();
    content::BuildLivesScene(scene, content::StartView::Zoom, std::nullopt);
    scene.EndBuild();

    // Once set, these stay set: each event has to show in just one of the 1200 frames, not at the
    // end.
    bool foxChased = false, bearAteLoved = false, deerFollowed = false;
    // Holds distinct hares, so one hare that flees twice counts once. The pointers serve only as
    // keys and are not followed later, when an animal might be gone.
    std::set<const AnimalGameObject*> haresFled;
    int deer = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        runtime->Step(1.0f / 60);
        const float size = NatureController::Instance()->Size;
        // Reset every frame, so after the loop it holds the count of the last frame: all four deer
        // must still be there at the end.
        deer = 0;
        for (AnimalObjectInstance* r :
             AnimalController::Instance()->GetAnimalsInArea({size / 2, size / 2}, size)) {
            const auto* a = dynamic_cast<const AnimalGameObject*>(r->animalGameObject.Get());
            const auto* b = a ? dynamic_cast<const TerrestrialBehaviour*>(a->animalBehaviour) : nullptr;
            // Skips animals whose behaviour is not a ground one, as well as entries without a game
            // object, for which the casts give null.
            if (!b) continue;
            const Movement& m = *b->movement;
            // A NaN in z fails as well, although only x is tested for being finite, because every
            // ordered comparison with NaN is false.
            ASSERT_TRUE(std::isfinite(m.position.x) && m.position.x >= 0 && m.position.x <= size &&
                        m.position.z >= 0 && m.position.z <= size)
                << "frame " << frame;
            switch (a->AnimalCategory) {
                case AnimalCategory::Fox:
                    // Having a quarry is not enough: the fox must be running during the same
                    // frame, and the same goes for the hares and their pursuer.
                    foxChased = foxChased || (m.quarry && b->terrestrialState() == TerrestrialState::RUN);
                    break;
                case AnimalCategory::Hare:
                    if (m.prosecutor && b->terrestrialState() == TerrestrialState::RUN) haresFled.insert(a);
                    break;
                case AnimalCategory::Bear:
                    bearAteLoved = bearAteLoved || (b->eating() && b->activeAnimationName == "EatVeryHappy");
                    break;
                case AnimalCategory::Deer:
                    ++deer;
                    deerFollowed = deerFollowed || m.leader;
                    break;
                default:
                    break;
            }
        }
    }
    EXPECT_TRUE(foxChased) << "the fox ran after a hare";
    EXPECT_GE(haresFled.size(), 2u) << "hares ran from it";
    EXPECT_TRUE(bearAteLoved) << "the bear ate a blueberry, its favourite";
    EXPECT_EQ(deer, 4);
    EXPECT_TRUE(deerFollowed) << "a deer followed the herd's leader";
    runtime.reset();
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace florimo::testing
