/*
 * Fells trees within reach of the finger's map point. Begin and Continue both run FellStep, which
 * moves the trail, renews the swish and then walks the nearby trees, so a finger held still keeps
 * cutting too.
 */
#include "src/tools/RemoveTreeTool.h"

#include "src/light_sound/AudioHub.h"
#include "src/tools/CutEffect.h"
#include "src/tools/CutTrail.h"
#include "src/tools/ToolController.h"
#include "src/vegetation/TreesAround.h"

namespace florimo {
using engine::Vector2;
using engine::Vector3;

void RemoveTreeTool::Selected(bool selectedByUser) {
    if (selectedByUser) AudioHub::Play(&AudioHub::SelectAxe);
}

void RemoveTreeTool::Begin(const std::shared_ptr<STTouch>& touch) {
    if (touch) FellStep(touch->Position);
}

void RemoveTreeTool::Continue(const std::shared_ptr<STTouch>& touch) {
    if (touch) FellStep(touch->Position);
}

int RemoveTreeTool::FellStep(const Vector2& screenPos) {
    ToolController* tc = Controller();
    if (!tc) return 0;
    const Vector3 p = tc->ScreenToMapPosSafe(screenPos, 0);
    if (p == engine::Vec::Zero) return 0;
    if (CutTrail* trail = CutTrail::Instance()) trail->GoTo(p);
    cutLoop = AudioHub::Loop(&AudioHub::CutSwish, p, cutLoop);

    int felled = 0;
    ForTreesAround(Vector2(p.x, p.z), RadianSize, [&](TreeObjectInstance& tree) {
        // The walk can also meet objects of other categories; those are left standing.
        if (tree.MasterObject->Category != NatureObjectCategory::Tree) return;
        const Vector3 d = engine::Vec::Normalized(tree.Positions - p);
        // The height is dropped after normalizing, so the push is level but shorter than 1 when
        // tree and finger differ in height.
        const Vector3 away(d.x, 0, d.z);
        // A refused cut adds neither chips nor to the count.
        if (!tree.CutDown(away)) return;
        ++felled;
        if (CutEffect* chips = CutEffect::Instance()) chips->Fire(tree.Positions + Vector3(0, 1, 0), away);
    });
    return felled;
}

}  // namespace florimo
