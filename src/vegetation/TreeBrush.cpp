/*
 * Draws a model by random index; an empty list returns before a random number is used.
 */
#include "src/vegetation/TreeBrush.h"

#include "engine/core/Random.h"

namespace florimo {

std::shared_ptr<const NatureObject> TreeBrush::GetRandomTree() const {
    if (Trees.empty()) return nullptr;
    return Trees[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Trees.size())))];
}

}  // namespace florimo
