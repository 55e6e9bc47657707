#pragma once
// What the world asks of the vegetation standing on it. The world hands trees and ground plants on
// without looking inside them; the vegetation code implements these interfaces, and the segment
// template gives every segment its own tree half and plant half (a segment without one simply has
// no trees or plants).
#include <vector>

namespace florimo {

class TreeObjectInstance;
class SubFoilageInstance;

// The trees of one segment: their list, their combined meshes and how they are drawn in each view.
// Owned by its segment; called on the main thread from the segment's frame step.
class ISegmentTrees {
public:
    virtual ~ISegmentTrees() = default;

    virtual void AddTree(TreeObjectInstance* tree) = 0;
    virtual void RemoveTree(TreeObjectInstance* tree) = 0;
    [[nodiscard]] virtual const std::vector<TreeObjectInstance*>& Trees() const = 0;
    // Merges the trees into one mesh for the current view.
    virtual void Combine() = 0;
    // True when any tree's fade is not exactly 1.
    [[nodiscard]] virtual bool TreesStillFadeing() const = 0;
    // After a ground change: the trees stand at the new height.
    virtual void MoveToGround() = 0;
    // frozen: the segment's trees are combined now.
    virtual void DrawOverView(bool frozen) = 0;
    virtual void DrawZoomView() = 0;
};

// The ground plants of one segment: their list, their combined mesh and the plants drawn one by one
// this frame. Owned by its segment, like the tree half.
class ISegmentSubFoilage {
public:
    virtual ~ISegmentSubFoilage() = default;

    virtual void AddSubFoilage(SubFoilageInstance* plant) = 0;
    virtual void RemoveSubFoilage(SubFoilageInstance* plant) = 0;
    // The plant joins the combined mesh, or leaves it; both recombine.
    virtual void FrezzSubFoilage(SubFoilageInstance* plant) = 0;
    virtual void UnfrezzSubFoilage(SubFoilageInstance* plant) = 0;
    // Recombines the plants for the current view.
    virtual void FefrezzSubFoilage() = 0;
    // Draws the plant on its own this frame (when the view shows it).
    virtual void RenderSubFoilage(SubFoilageInstance* plant) = 0;
    // After a ground change: each plant follows the new ground, then the plants are recombined.
    virtual void MoveToGround() = 0;
    // The combined plants, then the plants asked for this frame.
    virtual void Draw() = 0;
};

// The controller that plants the forests of a new world. The world asks it once, on its first frame;
// the live one registers itself here while enabled.
class IWorldVegetation {
public:
    virtual ~IWorldVegetation() = default;
    virtual void GenerateVegetation() = 0;

    // Not owned; null while no vegetation controller is enabled.
    static inline IWorldVegetation* Current = nullptr;
};

}  // namespace florimo
