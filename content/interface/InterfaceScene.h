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

// Resource paths of the interface's looks (meshes unless stated).
namespace InterfaceLooks {
inline const std::string Plate = "Gui/Plate";                  // the round plate behind each icon
inline const std::string Raise = "Gui/Icons/Raise";
inline const std::string Dig = "Gui/Icons/Dig";
inline const std::string PlantTree = "Gui/Icons/PlantTree";    // the sapling without a kind
inline const std::string RemoveTree = "Gui/Icons/RemoveTree";
inline const std::string Zoom = "Gui/Icons/Zoom";              // also the lens when dragged out
inline const std::string Home = "Gui/Icons/Home";
inline const std::string Back = "Gui/Icons/Back";
inline const std::string Play = "Gui/Icons/Play";
inline const std::string Marker = "Gui/Icons/SelectedMarker";
// "Gui/Icons/Tree/Pine", ".../Birch", ".../Spruce", ".../Alder", ".../Oak".
[[nodiscard]] std::string TreeIcon(const char* kind);
inline const std::string LogoMark = "Gui/Logo/Mark";
inline const std::string LogoTitle = "Gui/Logo/Title";
inline const std::string LogoBird = "Gui/Logo/Bird";           // a Prefab: the bird with its Animation and clips
inline const std::string Material = "Gui/Material";            // a Material for icons (the palette's colours)
inline const std::string FadeMaterial = "Gui/FadeMaterial";    // a Material that fades by "_Alpha"
}  // namespace InterfaceLooks

// Adds the interface to a scene built with BuildViews and the player's tools (AddPlayerTools,
// AddTreeTools): fills the GUI controller's templates and values and makes the scene objects.
void BuildInterface(engine::Scene& scene, Tools& tools, TreeTools& treeTools);

}  // namespace florimo::content
