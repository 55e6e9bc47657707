#pragma once
// The wolf: a ground animal whose character (whom it chases, flees from and runs with, its speeds and
// clips) comes entirely from its template values.
#include "src/animals/TerrestrialBehaviour.h"

namespace florimo {

class WolfBehaviour final : public TerrestrialBehaviour {};

}  // namespace florimo
