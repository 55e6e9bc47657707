#pragma once
// Until the tool bars and buttons exist, keys and taps reach what they will: Return, or a tap on the home
// pose, starts the flight down; Z and then a tap on the map dives into the zoom view there; Escape (the
// back key) returns from the zoom view to the overview and from the overview to the home pose.
#include <memory>

#include "engine/core/Component.h"
#include "src/input/STTouch.h"

namespace florimo {

class ViewKeys final : public engine::Component {
public:
    // A zoom pick is waiting for its tap.
    [[nodiscard]] bool Picking() const { return picking; }

    void OnTouch(const STTouchList& touches);

    void Update() override;
    void OnDestroy() override;

private:
    void Listen(bool on);

    bool picking = false;
    bool listening = false;
    std::shared_ptr<STTouch> press;
};

}  // namespace florimo
