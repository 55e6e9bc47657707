#pragma once
// The interface's art, made by code: low-poly pictures for every button, the plates they stand on,
// the bar decorations, the home screen's logo with its bird, and the logo pictures that photographs
// carry. Pictures only: no letters or digits anywhere.
//
// --- Conventions of every mesh below ---
//   One mesh per picture, one draw with the "Gui/Materials/Icon" material (or a copy of it): faceted
//   normals, colours in the vertices and a soft outline shell in the same mesh (the outline's faces
//   carry uv2.x = 1 and are drawn unlit in their own colour).
//   Seen from -z: the interface camera looks along +z, y is up, x to the right.
//   Size: the picture fits the unit square, x and y within [-0.5, 0.5] around the origin, so a button
//   of scale s covers s world units. Pictures ("Gui/Icons/...") keep to z in [-0.5, 0] (towards the
//   camera); plates keep to z in [0, 0.15], just behind a picture at the same place. A whole button
//   ("Gui/Buttons/...") holds its plate and its picture in one mesh.
//
// --- Resources (registered by RegisterGuiArt; each is made on its first Load) ---
// Whole buttons (engine::Mesh, plate and picture together; one renderer each):
//   "Gui/Buttons/Play"          a big green disc with a round-cornered play triangle
//   "Gui/Buttons/Home"          a house with a red roof and a lit door
//   "Gui/Buttons/Back"          an arrow curving out of a frame (out of the close-up)
//   "Gui/Buttons/Close"         a cross
//   "Gui/Buttons/Camera"        two-faced: a camera on its front (-z), a cross on its back (+z), so
//                               the button turned 180 degrees about y shows "stop taking pictures"
// Pictures that move on their own above a plate (engine::Mesh):
//   "Gui/Icons/Zoom"            the magnifying glass: a ring with a see-through glass and a handle to
//                               the lower right; the same mesh is the lens dragged over the map.
//                               Its glass centre is at MagnifierLensCentre (mesh units).
//   "Gui/Icons/Raise"           a mound pushed up, an arrow pointing up out of it
//   "Gui/Icons/Dig"             a spade in a hollow, an arrow pointing down into it
//   "Gui/Icons/RemoveTree"      an axe
//   "Gui/Icons/Sapling/<Kind>"  the plant-tree button: a young tree of that kind on a heap of soil
//   "Gui/Icons/Tree/<Kind>"     the tree bar's kind buttons: the grown tree of that kind
//   "Gui/Icons/Animal/<Species>" the animal icons: the species standing, seen from its side
//   "Gui/Icons/Food/<Food>"     one food item as it lies in its box (a box's indicators)
//   <Kind> is TreeKindName: Pine, Birch, Spruce, Alder (the aspen button), Oak.
//   <Species> is SpeciesName: Bird, Hare, Bear, Fox, Deer, Beaver, Wolf.
//   <Food> is FoodName: BlueBerry, RedBerry, Acorn, Mushroom, Fish.
// Plates and decorations (engine::Mesh):
//   "Gui/Plates/Round"          the round plate behind a picture (diameter 1)
//   "Gui/Plates/BarLeft"        the left half of the band under a tool bar: from x = -1 (rounded end)
//   "Gui/Plates/BarRight"       to x = 0 (square end), and its mirror from 0 to +1; height 0.5. White,
//                               to be coloured by the material's "_TintColor"
//   "Gui/Plates/TreeMarker"     the tree bar's selected-kind marker: a golden ring round a plate
//                               (out to a radius of 0.6, so it shows round the plate's rim)
//   "Gui/Plates/SideTab"        the side tab: a rounded tab whose flat side (x = -0.5) lies on the
//                               screen's edge, with a grip of three dots
//   "Gui/Food/Box/<Food>"       a food box: an open crate (rim at y = 0.1, floor at y = -0.3) with the
//                               food's colour on its front; items stand on its floor
// The home screen's logo (engine::Mesh):
//   "Gui/Logo/Mark"             the maker's mark: a round badge with a leaf and a sun, 1 unit across
//   "Gui/Logo/Title"            the game's picture title, 2 units wide and about 1 high: green hills
//                               under a rainbow arch with three trees, a flower and the sun; the bird
//                               perches at LogoBirdPerch, on the rainbow's top
// The logo's bird (engine::Prefab): "Gui/Logo/Bird", a root "LogoBird" with an engine::Animation
// holding the clips "birdFlyIn", "birdFlyOut", "birdIdle", "birdLookAround", "birdPick1", "birdPick2"
// and a renderer below it drawn with a copy of the icon material (so it fades with "_Alpha"). Put
// the root on the perch: the clips fly the bird in from off the logo and back out, the idles play
// standing on the root's origin. The bird is about 0.35 units long and faces -x (left, towards the
// mark) when idle.
// Textures (engine::Texture2D, RGBA, straight alpha, transparent around the picture):
//   "Textures/Logo/naturelogo_640", "_768", "_1536": the title's picture for the lower right corner
//   of a photograph, LogoPictureWidth(n) x LogoPictureHeight(n) pixels.
// Shader and material:
//   "Shaders/Gui/Icon"          vertex colour x _MainTex x _Color x _TintColor under the interface's
//                               own light (fixed: the world's day and night never dim it), alpha =
//                               vertex alpha x _Alpha; alpha-blended, depth tested and written,
//                               queue Overlay. "_Alpha" defaults to 1, the colours to white.
//   "Gui/Materials/Icon"        the shared material of that shader (take a copy to fade or tint one).
//
// Lifetime: every asset lives in Resources for the run and is shared read-only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/vegetation/SubFoilageFood.h"
#include "src/vegetation/TreeBrush.h"

namespace engine {
class Material;
class Mesh;
class Shader;
class Texture2D;
}  // namespace engine

namespace florimo::content {

// The lens's glass centre in "Gui/Icons/Zoom" (mesh units; z of the glass).
inline constexpr engine::Vector3 MagnifierLensCentre{-0.09f, 0.09f, -0.2f};
// Where the bird's feet stand on "Gui/Logo/Title" (mesh units, on the rainbow's top).
inline constexpr engine::Vector3 LogoBirdPerch{0.0f, 0.48f, -0.12f};

// The photograph logo's sizes by the name's number (640, 768 or 1536): a quarter of it wide, an
// eighth of it high.
[[nodiscard]] constexpr int LogoPictureWidth(int sizeName) { return sizeName / 4; }
[[nodiscard]] constexpr int LogoPictureHeight(int sizeName) { return sizeName / 8; }
inline constexpr std::array<int, 3> LogoPictureSizes = {640, 768, 1536};
[[nodiscard]] std::string LogoPicturePath(int sizeName);  // "Textures/Logo/naturelogo_768"

inline constexpr std::array<FoodCategory, 5> GuiFoods = {FoodCategory::BlueBerry, FoodCategory::RedBerry,
                                                         FoodCategory::Acorn, FoodCategory::Mushroom,
                                                         FoodCategory::Fish};
inline constexpr std::array<TreeCategory, 5> GuiTreeKinds = {TreeCategory::Spruce, TreeCategory::Birch,
                                                             TreeCategory::Pine, TreeCategory::Alder,
                                                             TreeCategory::Oak};

// "BlueBerry", "RedBerry", "Acorn", "Mushroom", "Fish".
[[nodiscard]] std::string FoodName(FoodCategory food);
[[nodiscard]] std::string SaplingIconPath(TreeCategory kind);     // "Gui/Icons/Sapling/Pine"
[[nodiscard]] std::string TreeIconPath(TreeCategory kind);        // "Gui/Icons/Tree/Pine"
[[nodiscard]] std::string AnimalIconPath(AnimalCategory species); // "Gui/Icons/Animal/Hare"
[[nodiscard]] std::string FoodIconPath(FoodCategory food);        // "Gui/Icons/Food/Acorn"
[[nodiscard]] std::string FoodBoxPath(FoodCategory food);         // "Gui/Food/Box/Acorn"

// Registers everything listed above (idempotent; nothing is made until it is loaded).
void RegisterGuiArt();
// Every mesh path registered by RegisterGuiArt, in a fixed order.
[[nodiscard]] std::vector<std::string> GuiArtMeshPaths();

// A fresh make of one mesh by its path (null for a path that is not a mesh of this list), as Load
// gives it the first time; for the benchmark and tests.
[[nodiscard]] std::shared_ptr<engine::Mesh> MakeGuiMesh(const std::string& path);
// A fresh photograph logo of that size name (640, 768, 1536); null for another number.
[[nodiscard]] std::shared_ptr<engine::Texture2D> MakeLogoPicture(int sizeName);

[[nodiscard]] std::shared_ptr<engine::Shader> GuiIconShader();
[[nodiscard]] std::shared_ptr<engine::Material> GuiIconMaterial();

}  // namespace florimo::content
