// The species' values file: values out of any sane range are logged with the file and key, and the
// species keeps its defaults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/animals/templates/AnimalTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "src/animals/Movement.h"

using namespace florimo;

// Puts one bad value at a time under Default/Movement, builds a Hare template from that document
// and instantiates it in a fresh Runtime, while a log subscription gathers the errors. The hare's
// Movement is then compared with a default-constructed one, and the single error must name both
// file and key.
TEST(AnimalTemplatesTest, ValuesOutOfRangeAreLoggedAndTheDefaultsKept) {
    struct Case {
        const char* key;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"NeighbourRadius", 1e30},
        {"WalkSpeedRange", {1e30, 2e30}},
        {"WalkProbability", 3},
        {"WalkProbability", -0.5},
        {"SwimSpeed", "fast"},
    };
    // Taken from the class itself, so changing a default there needs no edit here.
    const Movement defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        nlohmann::json doc = {{"Default", {{"Movement", {{c.key, c.value}}}}}};
        std::vector<std::string> errors;
        engine::Log::SetEcho(false);
        // The callback holds a reference to this pass's errors, so it is removed before the first
        // ASSERT, which could leave the function early.
        const int id = engine::Log::Subscribe([&](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) errors.push_back(e.text);
        });
        engine::Runtime runtime;
        const engine::Prefab prefab = content::MakeAnimalTemplate(AnimalCategory::Hare, doc);
        engine::GameObject& hare = runtime.ActiveScene().Instantiate(prefab);
        engine::Log::Unsubscribe(id);
        engine::Log::SetEcho(true);
        const Movement* m = hare.GetComponent<Movement>();
        ASSERT_NE(m, nullptr);
        // All five values are compared in each case, so one bad key must not disturb the others.
        EXPECT_EQ(m->NeighbourRadius, defaults.NeighbourRadius);
        EXPECT_EQ(m->WalkSpeedRange.x, defaults.WalkSpeedRange.x);
        EXPECT_EQ(m->WalkSpeedRange.y, defaults.WalkSpeedRange.y);
        EXPECT_EQ(m->WalkProbability, defaults.WalkProbability);
        EXPECT_EQ(m->SwimSpeed, defaults.SwimSpeed);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("templates.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
    }
}
