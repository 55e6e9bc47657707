#include "src/tools/NatureTool.h"

#include "src/tools/ToolController.h"

namespace florimo {

void NatureTool::Start() { toolController = ToolController::Instance(); }

ToolController* NatureTool::Controller() {
    if (!toolController) toolController = ToolController::Instance();
    return toolController.Get();
}

void NatureTool::InteractWithAnimals(const engine::Vector3& worldPos) {
    // Every animal within AnimalInteractionRadius hears ToolInteractionAt(worldPos) once the animal
    // controller exists; until then there is nobody to tell.
    (void)worldPos;
}

}  // namespace florimo
