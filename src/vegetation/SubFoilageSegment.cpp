/*
 * Sorts the plants of one segment into those standing, those merged in the combiner and those
 * drawn singly this frame. Changes to the merged set only raise the stale flag, and Draw settles
 * it before drawing. RenderSubFoilage must be called again each frame for a plant drawn singly,
 * since Draw empties that list whether or not it could draw.
 */
#include "src/vegetation/SubFoilageSegment.h"

#include <algorithm>

#include "engine/render/Graphics.h"
#include "src/device/DeviceLockFilter.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureSegment.h"
#include "src/world/TextureController.h"

namespace florimo {

SubFoilageSegment::~SubFoilageSegment() {
    // Plants outlive a segment torn down first; they must not call back into it.
    for (SubFoilageInstance* plant : subFoilages) plant->Segment = nullptr;
}

// With no world present the answer is true, so callers fall back to the overview settings.
bool SubFoilageSegment::OverView() const {
    const NatureController* nc = NatureController::Instance();
    return !nc || nc->ViewMode == NatureViewMode::OverView;
}

bool SubFoilageSegment::UseLOD() const {
    return Passes(OverView() ? segment.UseLODOverview : segment.UseLODZoomview);
}

void SubFoilageSegment::AddSubFoilage(SubFoilageInstance* plant) {
    if (!plant) return;
    plant->Segment = &segment;
    subFoilages.push_back(plant);
}

void SubFoilageSegment::RemoveSubFoilage(SubFoilageInstance* plant) {
    if (!plant) return;
    // A plant already handed to another segment keeps its new pointer; only a link to this one is
    // cut.
    if (plant->Segment == &segment) plant->Segment = nullptr;
    std::erase(subFoilages, plant);
    std::erase(subFoilageRenderList, plant);
    // A plant destroyed while combined must not stay in the merge list.
    if (std::find(subFoilageCombiner.Objects().begin(), subFoilageCombiner.Objects().end(), plant) !=
        subFoilageCombiner.Objects().end()) {
        subFoilageCombiner.RemoveObject(plant);
        stale = true;
    }
}

void SubFoilageSegment::FrezzSubFoilage(SubFoilageInstance* plant) {
    subFoilageCombiner.AddObject(plant);
    stale = true;
}

void SubFoilageSegment::UnfrezzSubFoilage(SubFoilageInstance* plant) {
    subFoilageCombiner.RemoveObject(plant);
    plant->HasFrozzen = false;
    stale = true;
}

// Detail level and view are read at this moment. A later view change does not raise the stale flag
// by itself.
void SubFoilageSegment::FefrezzSubFoilage() {
    subFoilageCombiner.Combine(UseLOD(), OverView());
    stale = false;
}

void SubFoilageSegment::CombineIfStale() {
    if (stale) FefrezzSubFoilage();
}

void SubFoilageSegment::RenderSubFoilage(SubFoilageInstance* plant) {
    const NatureController* nc = NatureController::Instance();
    if (!plant || !plant->MasterObject || !nc) return;
    if (nc->ViewMode != NatureViewMode::ZoomView && !plant->MasterObject->VisibleInOverView) return;
    // Without a culling camera the plant is accepted. Nothing checks for duplicates, so two calls
    // in one frame draw the plant twice.
    if (nc->CullingCamera && !nc->CullingCamera->CullTestBounds(plant->CullingBounds)) return;
    subFoilageRenderList.push_back(plant);
}

void SubFoilageSegment::MoveToGround() {
    // A plant may wither (and, without a tween service, go at once) while the list is walked.
    const std::vector<SubFoilageInstance*> plants = subFoilages;
    for (SubFoilageInstance* plant : plants)
        if (std::find(subFoilages.begin(), subFoilages.end(), plant) != subFoilages.end()) plant->UpdateDepth();
    stale = true;
}

void SubFoilageSegment::Draw() {
    CombineIfStale();
    const NatureController* nc = NatureController::Instance();
    const TextureController* texc = TextureController::Instance();
    const auto material = texc ? texc->SubFoilageMaterial : nullptr;
    if (!material || !nc) {
        // The requests are dropped here too; otherwise they would pile up and be drawn in a later
        // frame.
        subFoilageRenderList.clear();
        return;
    }
    const int layer = segment.Layer();
    const CullableCamera* cull = nc->CullingCamera.Get();
    if (const auto& mesh = subFoilageCombiner.Mesh()) {
        // The merged plants are culled as one box, and the overview skips even that test.
        if (OverView() || !cull || cull->CullTestBounds(subFoilageCombiner.Bounds))
            engine::Graphics::DrawMesh(mesh, engine::Matrix4x4(1), material, layer);
    }
    const bool lod = UseLOD();
    // MasterObject needs no null check here, because RenderSubFoilage admits only plants that have
    // one.
    for (SubFoilageInstance* plant : subFoilageRenderList)
        engine::Graphics::DrawMesh(plant->MasterObject->GetMesh(lod), plant->MeshCombineInstance.transform, material, layer);
    subFoilageRenderList.clear();
}

}  // namespace florimo
