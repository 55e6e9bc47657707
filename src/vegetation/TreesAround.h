#pragma once
// The trees whose crown record lies within a radius of a map point, from one counting query.
#include "engine/core/Math.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/NatureLib.h"

namespace florimo {

// Calls f(TreeObjectInstance&) for each of them; other objects with a crown record are skipped.
template <class F>
void ForTreesAround(const engine::Vector2& point, float radius, F&& f) {
    const int n = NatureLib::TestAllCollisionsMasked(point, radius, CollisionMask::Tree);
    if (n <= 0) return;
    NatureLib::GetCollisionRegister();
    for (int i = 0; i < n && i < NatureLib::CollisionRegisterSize; ++i)
        if (auto* tree = dynamic_cast<TreeObjectInstance*>(
                CollisionRefObject::GetByPtr(NatureLib::CollisionRegister[i])))
            f(*tree);
}

}  // namespace florimo
