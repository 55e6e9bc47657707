#pragma once
// The interface's objects: the overview tool bar and the tree bar (as templates the GUI controller makes
// on first use), the home and back buttons, the home screen's logo with its bird and the play button,
// the magnifying glass and its zoom tool, and the keys that press the buttons on a desktop.
//
// The looks are loaded through Resources (the paths in InterfaceLooks); where a look is not registered a
// plain placeholder shape stands in, so the interface works and can be tested without its art.
//
// Layout, in bar units of a tenth of the visible width (128 pixels on a 1280 x 800 screen, 204.8 on a
// 2048 x 1536 one): every hit area is 1.04 units square; neighbours stand 1.3 units apart (0.26 units
// of clear space); the tool bar runs along the top edge, the home and back buttons sit in the top-left
// corner, the tree bar unfolds under the plant-tree button, the play button sits in the middle of the
// home screen; nothing is placed along the bottom edge, where a child's wrist rests.
#include <string>

namespace engine {
class Scene;
}

namespace florimo::content {

struct Tools;
struct TreeTools;

// Resource paths of the interface's looks (meshes unless stated; the art registers them).
namespace InterfaceLooks {
inline const std::string Plate = "Gui/Plates/Round";           // the round plate behind each icon
inline const std::string Raise = "Gui/Icons/Raise";
inline const std::string Dig = "Gui/Icons/Dig";
inline const std::string RemoveTree = "Gui/Icons/RemoveTree";
inline const std::string Zoom = "Gui/Icons/Zoom";              // also the lens when dragged out
inline const std::string Home = "Gui/Buttons/Home";            // whole buttons: plate and picture
inline const std::string Back = "Gui/Buttons/Back";
inline const std::string Play = "Gui/Buttons/Play";
inline const std::string Marker = "Gui/Plates/TreeMarker";
// "Gui/Icons/Tree/Pine" ... and "Gui/Icons/Sapling/Pine" ...: Pine, Birch, Spruce, Alder, Oak.
[[nodiscard]] std::string TreeIcon(const char* kind);
[[nodiscard]] std::string SaplingIcon(const char* kind);
inline const std::string LogoMark = "Gui/Logo/Mark";
inline const std::string LogoTitle = "Gui/Logo/Title";
inline const std::string LogoBird = "Gui/Logo/Bird";           // a Prefab: the bird with its Animation and clips
inline const std::string Material = "Gui/Materials/Icon";      // the icons' Material; renderers that fade copy it
// The glass's middle in the zoom picture and the bird's perch on the title, in mesh units, as the art
// makes them.
inline constexpr float LensCentre[3] = {-0.09f, 0.09f, -0.2f};
inline constexpr float BirdPerch[3] = {0.0f, 0.48f, -0.12f};
}  // namespace InterfaceLooks

// Adds the interface to a scene built with BuildViews and the player's tools (AddPlayerTools,
// AddTreeTools): fills the GUI controller's templates and values and makes the scene objects.
void BuildInterface(engine::Scene& scene, Tools& tools, TreeTools& treeTools);

}  // namespace florimo::content
