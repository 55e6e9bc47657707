// Thirty-six animals of every species live for ten simulated minutes on a sculpted map with trees:
// every position stays finite, on the map and (on the ground) out of every tree stem.
#include <gtest/gtest.h>

#include <cmath>

#include "src/foundation/Vectors.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;

class AnimalScenario : public AnimalWorld {};

TEST_F(AnimalScenario, ThirtySixAnimalsLiveTenMinutesOnASculptedMap) {
    Build(true, true);
    // Two hills, a lake between them, and a wood.
    for (int i = 0; i < 6; ++i) {
        NatureLib::ToolRaise(30, 30, 7, 1.4f, 0.15f, 0.5f);
        NatureLib::ToolRaise(70, 65, 8, 1.4f, 0.15f, 0.5f);
        NatureLib::ToolRaise(50, 48, 7, -1.6f, 0.15f, 0.5f);
    }
    // Stems by registry key (a tree that withers on the new ground leaves the registry).
    struct Stem {
        int64_t key;
        Vector2 at;
        float radius;
    };
    std::vector<Stem> wood;
    for (int i = 0; i < 24; ++i)
        if (TreeObjectInstance* t = Plant({20.0f + 7.0f * static_cast<float>(i % 6), 60.0f + 6.0f * static_cast<float>(i / 6)},
                                          static_cast<TreeCategory>(i % 5)))
            wood.push_back({t->PtrKey, t->CollisionPosition, t->CollisionRadius});
    ASSERT_GT(wood.size(), 15u);

    std::vector<engine::Ref<AnimalGameObject>> animals;
    for (int i = 0; i < 36; ++i) {
        const AnimalCategory kind = content::AllSpecies[static_cast<size_t>(i) % content::AllSpecies.size()];
        const Vector2 at(15.0f + 12.0f * static_cast<float>(i % 6), 15.0f + 13.0f * static_cast<float>(i / 6));
        if (AnimalGameObject* a = Spawn(kind, at)) animals.emplace_back(a);
    }
    ASSERT_EQ(animals.size(), 36u);

    const float size = world->Size;
    constexpr float step = 1.0f / 30;
    float closestToStem = 1e9f;
    for (int frame = 0; frame < 30 * 600; ++frame) {
        runtime->Step(step);
        if (frame % 3 != 0) continue;
        for (const auto& ref : animals) {
            const AnimalGameObject* a = ref.Get();
            ASSERT_TRUE(a) << "no animal leaves on its own here";
            const engine::Vector3 p = a->transform().Position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << frame;
            ASSERT_GE(p.x, 0);
            ASSERT_LE(p.x, size);
            ASSERT_GE(p.z, 0);
            ASSERT_LE(p.z, size);
            if (a->AnimalCategory == AnimalCategory::Bird) continue;  // birds fly over and sit in the crowns
            for (const Stem& t : wood)
                if (CollisionRefObject::GetByPtr(t.key))
                    closestToStem = std::min(closestToStem, glm::length(Vec2::XZ(p) - t.at) - t.radius);
        }
    }
    EXPECT_GT(closestToStem, 0) << "an animal stood inside a stem";
}

}  // namespace
}  // namespace florimo::testing
