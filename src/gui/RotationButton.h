#pragma once
// A side tab at a screen edge that slides along x. Hidden it lies just off the edge; shown, 12 % of
// its width peeks in; while a finger pulls it, it follows the finger's share of the screen width out
// to between 35 % and 75 % of its width (eased), and let go it springs back to its peek. FlipX puts
// it on the left edge (it slides out to the right); otherwise it sits on the right edge.
//
// Placement: the alignment puts the element's place at its edge (the tab fully out); the first frame
// then moves it to its hidden place. Moves are smoothed: each frame the tab covers a share of
// 10 x the frame time of the way to its target.
#include "engine/core/Math.h"
#include "src/gui/GuiAlignment.h"

namespace florimo {

class RotationButton : public GuiAlignment {
public:
    // --- Scene value ---
    bool FlipX = false;

    // --- State ---
    engine::Vector3 targetPos{0};
    int flipX = -1;
    engine::Vector3 hiddenPos{0}, showPos{0};
    bool dragging = false;
    float dragP = 0;
    float dragMin = 0, dragMax = 0, dragC = 0;
    bool started = false;

    void Show();
    void Hide();
    // p: the finger's share of the screen width, 0 at the left edge, 1 at the right.
    void StartDrag(float p);
    void UpdateDrag(float p);
    void EndDrag();
    [[nodiscard]] bool Dragging() const { return dragging; }

    void Awake() override;
    void Update() override;

protected:
    void LateStart() override;

private:
    void Measure();
    float layerZ = 0;  // the scene's z (its layer), for placing it again
};

}  // namespace florimo
