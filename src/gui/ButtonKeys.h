#pragma once
// Desktop shortcuts that press the on-screen buttons: a key going down puts a finger on the middle of its
// button's hit area, held while the key is held, lifted with it. The finger goes through the button's
// collider button as a real one would, so a key does exactly what a tap on that button does, and does
// nothing while the button is hidden or disabled. The back key (Escape) needs no binding: the buttons
// read it themselves.
//
// Create it before the interface's bars, so that a key's press is seen by the bars the same frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "src/input/STTouch.h"

namespace florimo {

class Button;

class ButtonKeys final : public engine::Component {
public:
    struct Binding {
        engine::KeyCode key;
        std::string button;  // the name of the button's object
    };
    std::vector<Binding> Bindings;

    void Bind(engine::KeyCode key, std::string button) { Bindings.push_back({key, std::move(button)}); }

    // The enabled button of that name under the scene's roots, or null.
    [[nodiscard]] Button* FindButton(const std::string& name) const;

    void Update() override;

private:
    struct Held {
        engine::KeyCode key;
        engine::Ref<Button> button;
        std::shared_ptr<STTouch> finger;
    };
    std::vector<Held> held;
};

}  // namespace florimo
