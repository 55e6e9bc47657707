#include "src/tools/DirtMarker.h"

#include "engine/core/GameObject.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

namespace {
// How deep the marker sits along the ground normal, so that the spray comes out of the ground.
constexpr float BuryDepth = 2;
}  // namespace

void DirtMarker::Awake() { trans = &transform(); }

void DirtMarker::MarkAtPos(const Vector3& pos) {
    normal = NatureLib::GetNormal(pos.x, pos.z);
    trans->SetPositionAndRotation(pos - BuryDepth * normal, Quat::FromToRotation(Vec::Up, normal));
    turnOnFalg = true;
}

void DirtMarker::SetEmission(bool on) {
    SetMarkerEmission(p1.Get(), on, true);
    SetMarkerEmission(p2.Get(), on, true);
}

}  // namespace florimo
