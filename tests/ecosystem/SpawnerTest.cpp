// The scene spawner: its copies stand on the ground inside its box, under it, with whole-degree headings.
#include <gtest/gtest.h>

#include <cmath>

#include "src/ecosystem/Spawner.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector3;

class SpawnerTest : public EcoWorld {};

TEST_F(SpawnerTest, CopiesStandOnTheGroundInsideTheTurnedBox) {
    Build();
    Frame();
    engine::Scene& scene = runtime->ActiveScene();
    struct Case {
        int copies;
        size_t made;
    };
    for (const Case c : {Case{0, 0}, Case{-3, 0}, Case{12, 12}}) {
        SCOPED_TRACE(c.copies);
        engine::GameObject& go = scene.CreateGameObject("Spawner");
        // Turned by 90 degrees its right runs along world z and its forward along world x: the box is
        // 3 units either side in z and 1 in x.
        go.transform().SetPositionAndRotation(Vector3(40, 0, 60), engine::Quat::Euler(Vector3(0, 90, 0)));
        Spawner& s = go.AddComponent<Spawner>();
        s.Prefab = TestAnimalPrefab(AnimalCategory::Bird);
        s.Copies = c.copies;
        s.Size = Vector3(3, 0, 1);
        Frame();
        const auto children = go.transform().Children();
        ASSERT_EQ(children.size(), c.made);
        for (engine::Transform* child : children) {
            const Vector3 p = child->Position();
            EXPECT_LE(std::abs(p.x - 40), 1 + 1e-4f);
            EXPECT_LE(std::abs(p.z - 60), 3 + 1e-4f);
            EXPECT_NEAR(p.y, NatureLib::GetDepth(p.x, p.z), 1e-4f);
            const float whole = std::fmod(child->EulerAngles().y + 720, 360.0f);
            EXPECT_NEAR(whole, std::round(whole), 0.01f);
        }
    }
}

}  // namespace
}  // namespace florimo::testing
