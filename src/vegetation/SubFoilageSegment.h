#pragma once
// The plant half of a map segment: the ground plants standing on it, their combined mesh, and the
// plants drawn one by one this frame (while they pop up or wither). Changes to the combined set mark
// it stale; it is merged again at most once a frame, just before it is drawn, so a frame in which many
// plants join or leave costs one merge.
//
// Owned by its NatureSegment (given by the segment template); the segment forwards its plant calls
// here and calls Draw once per frame.
#include <vector>

#include "src/vegetation/SubFoilageCombiner.h"
#include "src/world/WorldVegetation.h"

namespace florimo {

class NatureSegment;

class SubFoilageSegment final : public ISegmentSubFoilage {
public:
    explicit SubFoilageSegment(NatureSegment& segment) : segment(segment) {}
    ~SubFoilageSegment() override;
    SubFoilageSegment(const SubFoilageSegment&) = delete;
    SubFoilageSegment& operator=(const SubFoilageSegment&) = delete;

    void AddSubFoilage(SubFoilageInstance* plant) override;
    // Leaves the list, the combined mesh and this frame's drawing.
    void RemoveSubFoilage(SubFoilageInstance* plant) override;
    void FrezzSubFoilage(SubFoilageInstance* plant) override;
    void UnfrezzSubFoilage(SubFoilageInstance* plant) override;
    // Merges now, for the current view.
    void FefrezzSubFoilage() override;
    void RenderSubFoilage(SubFoilageInstance* plant) override;
    void MoveToGround() override;
    void Draw() override;

    [[nodiscard]] const std::vector<SubFoilageInstance*>& SubFoilages() const { return subFoilages; }
    [[nodiscard]] const SubFoilageCombiner& Combiner() const { return subFoilageCombiner; }
    [[nodiscard]] const std::vector<SubFoilageInstance*>& RenderList() const { return subFoilageRenderList; }
    // True while the combined mesh lags behind the plants (merged at the next Draw).
    [[nodiscard]] bool CombineStale() const { return stale; }

private:
    [[nodiscard]] bool UseLOD() const;
    [[nodiscard]] bool OverView() const;
    void CombineIfStale();

    NatureSegment& segment;
    std::vector<SubFoilageInstance*> subFoilages;  // not owned
    SubFoilageCombiner subFoilageCombiner;
    std::vector<SubFoilageInstance*> subFoilageRenderList;
    bool stale = false;
};

}  // namespace florimo
