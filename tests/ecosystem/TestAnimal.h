#pragma once
// A small stand-in animal for ecosystem tests: it records what the ecosystem asks of it and stays
// where it was spawned (its movement position is its transform's position).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo::testing {

class TestAnimal final : public EcosystemAnimal {
public:
    void ShowOverViewVersion() override { calls.push_back("overview"); }
    void ShowZoomViewVersion() override { calls.push_back("zoom"); }
    void MakePolar() override { calls.push_back("polar"); }
    void MakeVariant() override { calls.push_back("variant"); }
    void OnFleeFrom(const engine::Vector3& position, float radius) override {
        fleeFrom = position;
        fleeRadius = radius;
        calls.push_back("flee");
    }
    void EmigrateTo(const engine::Vector2& pos, float emigrationRadius) override {
        emigrateTo = pos;
        emigrateRadius = emigrationRadius;
        calls.push_back("emigrate");
    }
    void GoDie() override {
        dying = true;
        calls.push_back("die");
    }
    void UpdateAudio() override { ++audioUpdates; }
    [[nodiscard]] engine::Vector3 MovementPosition() const override { return transform().Position(); }

    [[nodiscard]] int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    engine::Vector3 fleeFrom{0};
    float fleeRadius = 0;
    engine::Vector2 emigrateTo{0};
    float emigrateRadius = 0;
    bool dying = false;
    int audioUpdates = 0;
};

// A template whose root carries a TestAnimal of the category (or, with `bare`, no animal component).
inline engine::Prefab TestAnimalPrefab(AnimalCategory category, bool bare = false) {
    return engine::Prefab("Test/Animal", [category, bare](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& go = scene.CreateGameObject("TestAnimal");
        if (!bare) go.AddComponent<TestAnimal>().AnimalCategory = category;
        return go;
    });
}

}  // namespace florimo::testing
