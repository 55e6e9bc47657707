#include "src/animals/TerrestrialBehaviour.h"

namespace florimo {

void TerrestrialBehaviour::UpdateThought() {}

void TerrestrialBehaviour::ReleaseThought() {}

}  // namespace florimo
