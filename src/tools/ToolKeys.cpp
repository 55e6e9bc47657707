/*
 * Polls the bound keys each frame; when several go down together, the later binding ends up
 * current.
 */
#include "src/tools/ToolKeys.h"

#include "engine/input/Input.h"
#include "src/tools/NatureTool.h"
#include "src/tools/ToolController.h"

namespace florimo {
using namespace engine;

void ToolKeys::Update() {
    ToolController* tc = ToolController::Instance();
    if (!tc) return;
    for (const Binding& b : Bindings)
        if (Input::GetKeyDown(b.key)) tc->SelectTool(b.tool.Get(), true);
}

}  // namespace florimo
