#include "src/vegetation/SubFoilageCombiner.h"

#include <algorithm>

#include "src/vegetation/SubFoilageInstance.h"

namespace florimo {

namespace {
bool InOverview(const SubFoilageInstance* o) { return o->MasterObject && o->MasterObject->VisibleInOverView; }
}  // namespace

void SubFoilageCombiner::AddObject(SubFoilageInstance* object) {
    objects.push_back(object);
    if (InOverview(object)) ++overviewCount;
}

void SubFoilageCombiner::RemoveObject(SubFoilageInstance* object) {
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) return;
    objects.erase(it);
    if (InOverview(object)) --overviewCount;
}

void SubFoilageCombiner::Combine(bool useLODMeshs, bool isOverView) {
    const size_t n = isOverView ? static_cast<size_t>(overviewCount) : objects.size();
    if (n == 0) {
        mesh.reset();
        return;
    }
    if (combineInstanceArray.size() != n) combineInstanceArray.resize(n);
    size_t slot = 0;
    for (SubFoilageInstance* o : objects) {
        if (isOverView && !InOverview(o)) continue;
        o->HasFrozzen = true;
        o->MeshCombineInstance.mesh = o->MasterObject->GetMesh(useLODMeshs).get();
        if (slot < n) combineInstanceArray[slot++] = o->MeshCombineInstance;
    }
    if (!mesh) mesh = std::make_shared<engine::Mesh>("CombinedSubFoilage");
    mesh->CombineMeshes(combineInstanceArray, true, true);
    Bounds = mesh->GetBounds();
}

}  // namespace florimo
