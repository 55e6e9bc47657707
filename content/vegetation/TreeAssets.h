#pragma once
// The tree brushes and the forest settings, read from content JSON ("vegetation/brushes.json",
// "vegetation/forests.json"). Bad or missing data is logged and answered with defaults, never a crash.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "src/vegetation/TreeBrush.h"

namespace florimo::content {

struct ForestSettings {
    int InitialForests = 5;
    engine::Vector2 ForestsTreeRange{16, 28};
    float DenseForestPercentage = 0.5f;
    float ForestTreesInnerSpread = 3;
    int ForestIterations = 5;
    float ForestSpread = 1;
    float TreeDensityRadius = 10;
};

// Brushes from a parsed document, indexed by TreeCategory value: one per kind, Pine to Oak. A kind the
// document lacks, or whose entry is malformed, gets a default brush with that kind's generated models.
[[nodiscard]] std::vector<std::shared_ptr<TreeBrush>> ReadTreeBrushes(const nlohmann::json& doc,
                                                                      const std::string& where);
[[nodiscard]] ForestSettings ReadForestSettings(const nlohmann::json& doc, const std::string& where);

// The same from the content files; also registers the tree models.
[[nodiscard]] std::vector<std::shared_ptr<TreeBrush>> LoadTreeBrushes();
[[nodiscard]] ForestSettings LoadForestSettings();

}  // namespace florimo::content
