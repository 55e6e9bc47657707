#pragma once
// The tools' scene values (tools.json): the sculpting settings of the raise and dig tools and the
// layers screen rays may hit. Read once; a missing file or a bad value is logged and the code's
// defaults stand in for it.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace florimo {
class RaiseTool;
class ToolController;
}  // namespace florimo

namespace florimo::content {

// Sets the tool's sculpting values from one JSON object ({"Radiance": 5, "Strength": 1, ...}).
// Unknown keys are ignored; a value of the wrong kind, not finite or outside its range is logged
// (naming `where`) and leaves that setting as it was.
void ApplyRaiseToolValues(RaiseTool& tool, const nlohmann::json& values, const std::string& where);
// {"RaycastLayers": [8, 9]}: the layers of the colliders screen rays may hit before the ground.
void ApplyToolControllerValues(ToolController& controller, const nlohmann::json& values, const std::string& where);

// The parsed tools.json of the content folder; an empty object (with an error logged) when it is
// missing or malformed. Read from disk on the first call only.
[[nodiscard]] const nlohmann::json& ToolValuesAsset();

}  // namespace florimo::content
