#pragma once
// Keys that select tools, standing in for the tool bars on a desktop: each bound key selects its tool
// (as the player's own choice), and 0 selects none. Bindings are added by whoever builds the tools.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"

namespace florimo {

class NatureTool;

class ToolKeys final : public engine::Component {
public:
    struct Binding {
        engine::KeyCode key;
        engine::Ref<NatureTool> tool;  // empty: no tool
    };
    std::vector<Binding> Bindings;

    void Bind(engine::KeyCode key, NatureTool* tool) { Bindings.push_back({key, tool}); }

    void Update() override;
};

}  // namespace florimo
