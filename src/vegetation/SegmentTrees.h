#pragma once
// The tree half of a map segment: the trees standing on it, their combined meshes, and how they are
// drawn in each view. Trees are either combined (one mesh and one shadow mesh for the whole segment) or
// drawn one by one with fading; any change to them has the segment draw them one by one again, and in
// the overview the segment combines them again FrezzTreeDelayTime seconds after the last change.
//
// Owned by its NatureSegment (given by the segment template), which keeps the combined-or-not state,
// forwards its tree operations here and calls the Draw step of the current view once per frame.
#include <vector>

#include "src/vegetation/TreeCombiner.h"
#include "src/world/WorldVegetation.h"

namespace florimo {

class NatureSegment;
class TreeObjectInstance;

// The overview camera's zoom state, read while drawing trees that the camera passes through.
class IOverviewZoomState {
public:
    virtual ~IOverviewZoomState() = default;
    [[nodiscard]] virtual float ZoomTimer() const = 0;
    [[nodiscard]] virtual bool Zooming() const = 0;
};

class SegmentTrees final : public ISegmentTrees {
public:
    explicit SegmentTrees(NatureSegment& segment) : segment(segment) {}
    ~SegmentTrees() override;
    SegmentTrees(const SegmentTrees&) = delete;
    SegmentTrees& operator=(const SegmentTrees&) = delete;

    // The overview camera (not owned); null until one exists, and trees are then never faded in the
    // overview.
    static inline const IOverviewZoomState* OverviewZoom = nullptr;

    // The tree half of a segment; null when it has none.
    [[nodiscard]] static const SegmentTrees* Of(const NatureSegment& segment);

    // --- The list ---
    void AddTree(TreeObjectInstance* tree) override;
    void RemoveTree(TreeObjectInstance* tree) override;
    [[nodiscard]] const std::vector<TreeObjectInstance*>& Trees() const override { return trees; }
    [[nodiscard]] const TreeCombiner& Combiner() const { return treeCombiner; }

    // --- Combining ---
    // Merges the trees for the current view (low-detail meshes where that view's filter passes).
    void Combine() override;
    [[nodiscard]] bool TreesStillFadeing() const override;

    // --- Ground ---
    void MoveToGround() override;

    // --- Drawing, once per frame ---
    void DrawOverView(bool frozen) override;
    void DrawZoomView() override;

private:
    // Updates every tree and removes the gone ones through the tree controller; true when any went.
    bool UpdateTrees();
    [[nodiscard]] bool UseLOD(bool overview) const;

    NatureSegment& segment;
    std::vector<TreeObjectInstance*> trees;
    TreeCombiner treeCombiner;
};

}  // namespace florimo
