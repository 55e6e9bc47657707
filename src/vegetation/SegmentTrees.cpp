/*
 * Keeps the trees of one segment and draws them, either one by one or as a single combined mesh.
 * AddTree and RemoveTree keep the tree list, the combiner and each tree's Segment pointer in step,
 * and unfreeze the segment because its set of trees changed. DrawZoomView and DrawOverView choose
 * the cheaper combined mesh where they can and fall back to single trees when some have to fade.
 * Both share the Fade value of each tree, where 1 is opaque and 0 is invisible, and both may
 * remove trees through UpdateTrees while drawing.
 */
#include "src/vegetation/SegmentTrees.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "src/device/DeviceLockFilter.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/TextureController.h"

namespace florimo {
using engine::Bounds;
using engine::Mathf::Lerp;
using engine::Time;
using engine::Vector3;

namespace {

// The result is squared to save a root, so the limit of 10 in DrawZoomView means about 3.16 world
// units.
float SqrDistance(const Bounds& b, const Vector3& p) {
    const Vector3 d = b.ClosestPoint(p) - p;
    return glm::dot(d, d);
}

// The culling camera's cull ray meets the box within its length.
bool CullRayHits(const CullableCamera* cc, const Bounds& b) {
    if (!cc || !cc->CullRayEnable) return false;
    float distance = 0;
    return engine::RayIntersectsBounds(cc->CullRay, b, distance) && distance < cc->CullRayLength;
}

// Without a camera everything counts as visible, so trees are still drawn.
bool InView(const CullableCamera* cc, const Bounds& b) { return !cc || cc->CullTestBounds(b); }

struct Materials {
    std::shared_ptr<const engine::Material> tree, fade, shadow;
};

Materials TreeMaterials(const NatureSegment& segment) {
    Materials m;
    // Without a texture controller both tree materials stay null and the draw helpers skip those
    // draws; shadows still appear, since their material comes from the segment.
    if (auto* texc = TextureController::Instance()) m.tree = texc->TreeMaterial, m.fade = texc->FadeTreeMaterial;
    m.shadow = segment.ShadowMaterial;
    return m;
}

std::shared_ptr<const engine::Mesh> TreeMesh(const TreeObjectInstance& tree, bool lod) {
    return lod ? tree.MasterObject->SharedLODMesh : tree.MasterObject->SharedMesh;
}

// One material property block for all faded tree draws (values are copied at each draw).
engine::MaterialPropertyBlock& TreeMPB() {
    static engine::MaterialPropertyBlock block;
    return block;
}

void DrawTree(const std::shared_ptr<const engine::Mesh>& mesh, const TreeObjectInstance& tree,
              const std::shared_ptr<const engine::Material>& material, int layer) {
    if (mesh && material) engine::Graphics::DrawMesh(mesh, tree.MeshCombineInstance.transform, material, layer);
}

void DrawFaded(const std::shared_ptr<const engine::Mesh>& mesh, const TreeObjectInstance& tree, const Materials& m,
               const CullableCamera* cc, int layer) {
    if (!mesh || !m.fade) return;
    TreeMPB().SetFloat("_Fade", tree.Fade);
    engine::Graphics::DrawMesh(mesh, tree.MeshCombineInstance.transform, m.fade, layer, cc ? cc->Cam() : nullptr,
                               &TreeMPB());
}

void DrawShadow(const TreeObjectInstance& tree, const Materials& m, int layer) {
    DrawTree(tree.MasterObject->SharedShadowMesh, tree, m.shadow, layer);
}

// A segment's combined mesh is built in world space.
void DrawCombined(const std::shared_ptr<const engine::Mesh>& mesh,
                  const std::shared_ptr<const engine::Material>& material, int layer) {
    if (mesh && material) engine::Graphics::DrawMesh(mesh, engine::Matrix4x4(1), material, layer);
}

}  // namespace

const SegmentTrees* SegmentTrees::Of(const NatureSegment& segment) {
    // Gives null when the segment has no tree half or one of another type, so callers must test
    // the result.
    return dynamic_cast<const SegmentTrees*>(segment.TreeHalf());
}

SegmentTrees::~SegmentTrees() {
    // Trees that outlive their segment (the world is being torn down) must not reach back to it.
    for (TreeObjectInstance* tree : trees) tree->Segment = nullptr;
}

void SegmentTrees::AddTree(TreeObjectInstance* tree) {
    // There is no test for duplicates: a tree added twice would be updated and drawn twice.
    tree->Segment = &segment;
    trees.push_back(tree);
    treeCombiner.AddTree(tree);
    segment.UnfrezzTrees();
}

void SegmentTrees::RemoveTree(TreeObjectInstance* tree) {
    tree->Segment = nullptr;
    std::erase(trees, tree);
    treeCombiner.RemoveTree(tree);
    if (auto* nc = NatureController::Instance()) nc->InvalidateTreeVersion();
    segment.UnfrezzTrees();
}

bool SegmentTrees::UseLOD(bool overview) const {
    return Passes((overview ? segment.UseLODOverview : segment.UseLODZoomview).get());
}

void SegmentTrees::Combine() {
    const auto* nc = NatureController::Instance();
    treeCombiner.Combine(UseLOD(!nc || nc->ViewMode == NatureViewMode::OverView));
}

bool SegmentTrees::TreesStillFadeing() const {
    // The exact comparison works because the draw methods set Fade to exactly 1 at the end of a
    // fade; Lerp alone would only come close to it.
    return std::any_of(trees.begin(), trees.end(), [](const TreeObjectInstance* t) { return t->Fade != 1; });
}

void SegmentTrees::MoveToGround() {
    for (TreeObjectInstance* tree : trees) {
        tree->Positions.y = NatureLib::GetDepth(engine::Vector2(tree->Positions.x, tree->Positions.z));
        // Drawing uses the stored matrix, not Positions, so the matrix must be rebuilt after the
        // height changes.
        tree->UpdateTransform();
    }
}

bool SegmentTrees::UpdateTrees() {
    // Gone trees are collected first, because removing one erases it from trees and would break
    // the loop over that list.
    std::vector<TreeObjectInstance*> gone;
    for (TreeObjectInstance* tree : trees)
        if (!tree->Update()) gone.push_back(tree);
    for (TreeObjectInstance* tree : gone) {
        if (auto* tc = TreeController::Instance()) tc->RemoveTree(tree);
        else tree->Destroy();
    }
    return !gone.empty();
}

void SegmentTrees::DrawZoomView() {
    if (trees.empty()) return;
    // RemoveTree unfreezes the segment, so it is frozen again before the combined meshes are used
    // below.
    if (UpdateTrees()) segment.FrezzTrees();
    // The update may have removed the last tree.
    if (trees.empty()) return;
    const auto* nc = NatureController::Instance();
    const CullableCamera* cc = nc ? nc->CullingCamera.Get() : nullptr;
    const Materials m = TreeMaterials(segment);
    const int layer = segment.Layer();
    const Vector3 camPos = cc ? cc->Position : Vector3(0);

    // A segment outside the view can still cast a shadow into it, so its shadow mesh is drawn.
    if (!InView(cc, treeCombiner.Bounds)) {
        DrawCombined(treeCombiner.ShadowMesh(), m.shadow, layer);
        return;
    }
    // The combined mesh has one material and cannot fade a single tree, so it is used only with
    // the camera far enough away and every tree opaque. A camera 3 units from the box gives 9 and
    // draws single trees; 4 units give 16 and allow the combined mesh.
    if (SqrDistance(treeCombiner.Bounds, camPos) > 10 && !TreesStillFadeing() && treeCombiner.Mesh()) {
        DrawCombined(treeCombiner.Mesh(), m.tree, layer);
        DrawCombined(treeCombiner.ShadowMesh(), m.shadow, layer);
        return;
    }
    const bool lod = UseLOD(false);
    const float dt = Time::deltaTime;
    for (TreeObjectInstance* tree : trees) {
        const auto mesh = TreeMesh(*tree, lod);
        if (!InView(cc, tree->CullingBounds)) {
            // Resetting an unseen tree keeps it from holding the whole segment in the slower path
            // through TreesStillFadeing.
            tree->Fade = 1;
        } else {
            const float d = SqrDistance(tree->CullingBounds, camPos);
            const bool blocking = CullRayHits(cc, tree->CullingBounds);
            // The test on Fade keeps a recovering tree in the blended branch after the camera has
            // moved off, so it does not jump to opaque.
            const bool near = d < 10 || tree->Fade < 0.99f;
            if (blocking || near) {
                const float c = engine::Mathf::Clamp(d / 5, 0.0f, 1.0f);
                // A squared distance of 4 gives c = 0.8 and the tree settles there; 2 gives 0.4,
                // which is below 0.45, so it fades out fully. A blocking tree at Fade 1 with dt
                // 0.02 drops to 0.84 in one frame.
                tree->Fade = blocking || c < 0.45f ? Lerp(tree->Fade, 0, dt * 8) : Lerp(tree->Fade, c, dt * 10);
                // A tree at 0 is not drawn at all, while one above 0.98 uses the plain material.
                // Its shadow is drawn below in either case.
                if (tree->Fade <= 0.001f) tree->Fade = 0;
                else if (tree->Fade > 0.98f) DrawTree(mesh, *tree, m.tree, layer);
                else DrawFaded(mesh, *tree, m, cc, layer);
            } else {
                tree->Fade = 1;
                DrawTree(mesh, *tree, m.tree, layer);
            }
        }
        DrawShadow(*tree, m, layer);
    }
}

void SegmentTrees::DrawOverView(bool frozen) {
    const float dt = Time::deltaTime;
    if (trees.empty()) return;
    const auto* nc = NatureController::Instance();
    const CullableCamera* cc = nc ? nc->CullingCamera.Get() : nullptr;
    const Materials m = TreeMaterials(segment);
    const int layer = segment.Layer();
    const bool lod = UseLOD(true);

    // Fading trees keep this path active after the ray has left the segment, so they can return to
    // 1, but only while the zoom timer is above -2.
    const bool passing = OverviewZoom && OverviewZoom->ZoomTimer() > -2 &&
                         (CullRayHits(cc, treeCombiner.Bounds) || TreesStillFadeing());
    if (passing) {
        UpdateTrees();
        for (TreeObjectInstance* tree : trees) {
            const auto mesh = TreeMesh(*tree, lod);
            const bool h = CullRayHits(cc, tree->CullingBounds);
            if (tree->Fade == 1 && !h) {
                DrawTree(mesh, *tree, m.tree, layer);
            } else {
                // A tree on the ray fades out only during zooming; once that stops it returns to
                // opaque even if the ray still hits it.
                if (h && OverviewZoom->Zooming()) {
                    tree->Fade = Lerp(tree->Fade, 0, dt * 8);
                    if (tree->Fade < 0.001f) tree->Fade = 0;
                } else {
                    tree->Fade = Lerp(tree->Fade, 1, dt * 8);
                    // Each step covers just a fraction of the remaining way, so without this snap
                    // the tree would stay on the faded material.
                    if (tree->Fade > 0.999f) tree->Fade = 1;
                }
                DrawFaded(mesh, *tree, m, cc, layer);
            }
            DrawShadow(*tree, m, layer);
        }
        return;
    }
    // Trees are not updated on this path, so a tree that is gone stays in the list until another
    // path runs UpdateTrees.
    if (frozen && treeCombiner.Mesh()) {
        if (InView(cc, treeCombiner.Bounds)) DrawCombined(treeCombiner.Mesh(), m.tree, layer);
        DrawCombined(treeCombiner.ShadowMesh(), m.shadow, layer);
        return;
    }
    UpdateTrees();
    for (TreeObjectInstance* tree : trees) {
        // Fade is ignored here, and no tree is tested against the view.
        DrawTree(TreeMesh(*tree, lod), *tree, m.tree, layer);
        DrawShadow(*tree, m, layer);
    }
}

}  // namespace florimo
