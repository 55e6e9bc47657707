#pragma once
// The tree half of a map segment: the trees standing on it, their combined meshes, and how they are
// drawn in each view. Trees are either combined (one mesh and one shadow mesh for the whole segment) or
// drawn one by one with fading; any change to them has the segment draw them one by one again, and in
// the overview the segment combines them again FrezzTreeDelayTime seconds after the last change.
//
// Owned by its NatureSegment, which keeps the combined-or-not state, forwards its tree operations here
// and calls the Draw step of the current view once per frame.
#include <vector>

#include "src/vegetation/TreeCombiner.h"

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

class SegmentTrees {
public:
    explicit SegmentTrees(NatureSegment& segment) : segment(segment) {}
    ~SegmentTrees();
    SegmentTrees(const SegmentTrees&) = delete;
    SegmentTrees& operator=(const SegmentTrees&) = delete;

    // The overview camera (not owned); null until one exists, and trees are then never faded in the
    // overview.
    static inline const IOverviewZoomState* OverviewZoom = nullptr;

    // --- The list ---
    void AddTree(TreeObjectInstance* tree);
    void RemoveTree(TreeObjectInstance* tree);
    [[nodiscard]] const std::vector<TreeObjectInstance*>& Trees() const { return trees; }
    [[nodiscard]] const TreeCombiner& Combiner() const { return treeCombiner; }

    // --- Combining ---
    // Merges the trees for the current view (low-detail meshes where that view's filter passes).
    void Combine();
    // True when any tree's fade is not exactly 1.
    [[nodiscard]] bool TreesStillFadeing() const;

    // --- Ground ---
    // After the ground changed: the trees stand at the new height.
    void MoveToGround();

    // --- Drawing, once per frame ---
    // frozen: the segment's trees are combined now.
    void DrawOverView(bool frozen);
    void DrawZoomView();

private:
    // Updates every tree and removes the gone ones through the tree controller; true when any went.
    bool UpdateTrees();
    [[nodiscard]] bool UseLOD(bool overview) const;

    NatureSegment& segment;
    std::vector<TreeObjectInstance*> trees;
    TreeCombiner treeCombiner;
};

}  // namespace florimo
