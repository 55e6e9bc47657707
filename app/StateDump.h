#pragma once
// A JSON snapshot of the living world (--dump-state): the map, every animal and tree, counts of ground
// cover and food by kind, the populations and the time of day. Its schema is in the README.
#include <string>

#include <nlohmann/json.hpp>

#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo::app {

// The species' name as the snapshot writes it ("Hare", "Bird", ...).
[[nodiscard]] const char* SpeciesName(AnimalCategory c);

// The snapshot of the world now; fields whose subsystem is absent are left out.
[[nodiscard]] nlohmann::json WorldState();

}  // namespace florimo::app
