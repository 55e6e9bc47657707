#pragma once
// The scene objects that carry the player's tools: the tool controller with the raise and dig tools and
// their markers with their particle systems. Values and particle setups come from tools/tools.json.

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace florimo {
class DigTool;
class DirtMarker;
class RaiseTool;
class ToolController;
class WaterMarker;
}  // namespace florimo

namespace florimo::content {

struct Tools {
    engine::GameObject* root = nullptr;
    ToolController* controller = nullptr;
    RaiseTool* raise = nullptr;
    DigTool* dig = nullptr;
    DirtMarker* dirtMarker = nullptr;
    WaterMarker* waterMarker = nullptr;
};

// Builds "Tools" (with children "RaiseTool", "DigTool", "DirtMarker", "WaterMarker") in the scene,
// under parent when given. No tool is selected.
Tools CreateTools(engine::Scene& scene, engine::Transform* parent = nullptr);

// What the player needs to shape the world in a scene: the touch service (unless the scene has one)
// and the tools. Call after the world is built.
Tools AddPlayerTools(engine::Scene& scene);

}  // namespace florimo::content
