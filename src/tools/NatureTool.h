#pragma once
// Base of the player's tools (raise, dig, trees, axe, food, zoom, camera).
//
// The tool controller drives one current tool with one finger:
//   Selected(byUser)                   the tool became the current tool
//   Begin(touch) | BeginDrag(touch)    first frame of a claimed finger | a finger handed over mid-drag
//   Continue(touch)                    every later frame while the finger is held
//   End()                              the frame after the finger was let go
//   Unselected()                       another tool (or none) replaced it
// A tool switch in the middle of a finger skips End on the old tool; the new tool then gets Begin
// with the still-held finger. Every operation does nothing in the base class.
//
// A tool is a component on a scene object; it finds the tool controller on its first frame (or on its
// first use, when it is driven before that).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/input/STTouch.h"

namespace florimo {

class AnimalController;
class ToolController;

class NatureTool : public engine::Component {
public:
    // Animals closer than this on the map plane react to a tool acting at a point.
    static constexpr float AnimalInteractionRadius = 10;

    // --- Called by the tool controller ---
    virtual void Selected(bool /*selectedByUser*/) {}
    virtual void Unselected() {}
    virtual void Begin(const std::shared_ptr<STTouch>& /*touch*/) {}
    virtual void BeginDrag(const std::shared_ptr<STTouch>& /*touch*/) {}
    virtual void Continue(const std::shared_ptr<STTouch>& /*touch*/) {}
    virtual void End() {}
    // A released finger that the zoom-view camera saw and did not use.
    virtual void OnLeftOverRelease(const std::shared_ptr<STTouch>& /*touch*/) {}
    // May the controller claim this finger for the tool.
    [[nodiscard]] virtual bool CaptureTouch(const STTouch& /*touch*/) { return true; }

    // Tells every animal within AnimalInteractionRadius of the position (on the map plane) that a tool
    // acts there, so that it can flee.
    void InteractWithAnimals(const engine::Vector3& worldPos);

    // Derived tools that override Start call this first.
    void Start() override;

protected:
    // The tool controller: the one taken on the first frame, else the live instance (null when none).
    [[nodiscard]] ToolController* Controller();

    engine::Ref<ToolController> toolController;
    // Taken on the first frame (or the first use); InteractWithAnimals reaches the animals through it.
    engine::Ref<AnimalController> animalController;
};

}  // namespace florimo
