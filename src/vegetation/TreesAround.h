#pragma once
// The trees whose crown record lies within a radius of a map point, from one collecting query.
#include "engine/core/Math.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/NatureLib.h"

namespace florimo {

// Calls f(TreeObjectInstance&) for each of them; other objects with a crown record are skipped.
template <class F>
void ForTreesAround(const engine::Vector2& point, float radius, F&& f) {
    CollisionBuffer found;  // f may query again
    for (NlHandle h : NatureLib::TestAllCollisionsMasked(point, radius, CollisionMask::Tree, found).handles)
        if (auto* tree = dynamic_cast<TreeObjectInstance*>(CollisionRefObject::GetByPtr(h))) f(*tree);
}

}  // namespace florimo
