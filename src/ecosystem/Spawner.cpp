/*
 * Scatters copies of a prefab once, at start, and leaves them to themselves afterwards.
 */
#include "src/ecosystem/Spawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

void Spawner::Start() {
    if (Copies <= 0 || !Prefab.Valid()) return;
    const NatureController* world = NatureController::Instance();
    Transform& t = transform();
    for (int i = 0; i < Copies; ++i) {
        const Vector3 p = t.Position() + t.Right() * Random::Range(-Size.x, Size.x) + t.Forward() * Random::Range(-Size.z, Size.z);
        Vector2 at(p.x, p.z);
        // The point is moved before the height is looked up, so the copy stands on the ground of
        // its final place. Without a NatureController the random point is used unchanged.
        if (world) at = world->PosSafe2DWithScatter(at, 0);
        const float yaw = static_cast<float>(Random::Range(0, 360));
        gameObject().scene().Instantiate(Prefab, Vector3(at.x, NatureLib::GetDepth(at), at.y),
                                         Quat::Euler(Vector3(0, yaw, 0)), &t);
    }
}

}  // namespace florimo
