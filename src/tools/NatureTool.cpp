/*
 * Gives the tools their links to the tool and animal controllers and passes a tool's action on to
 * the animals around it. Both links are looked up again on use while empty.
 */
#include "src/tools/NatureTool.h"

#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/tools/ToolController.h"

namespace florimo {

void NatureTool::Start() {
    toolController = ToolController::Instance();
    animalController = AnimalController::Instance();
}

ToolController* NatureTool::Controller() {
    if (!toolController) toolController = ToolController::Instance();
    return toolController.Get();
}

// Height is dropped from the search but handed on in worldPos; without an animal controller
// nothing happens.
void NatureTool::InteractWithAnimals(const engine::Vector3& worldPos) {
    if (!animalController) animalController = AnimalController::Instance();
    AnimalController* ac = animalController.Get();
    if (!ac) return;
    for (AnimalObjectInstance* animal : ac->GetAnimalsInArea({worldPos.x, worldPos.z}, AnimalInteractionRadius))
        animal->ToolInteractionAt(worldPos);
}

}  // namespace florimo
