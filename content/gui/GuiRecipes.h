#pragma once
// The recipes behind the paths of GuiArt.h: each makes one asset afresh.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/gui/IconBuilder.h"

namespace engine {
class Material;
class Mesh;
class Texture2D;
}  // namespace engine

namespace florimo::content::gui {

struct MeshRecipe {
    std::string path;
    std::function<std::shared_ptr<engine::Mesh>()> make;
};

// Buttons, pictures, plates and boxes (GuiIcons.cpp).
[[nodiscard]] std::vector<MeshRecipe> IconRecipes();
// The logo's two parts (GuiLogo.cpp).
[[nodiscard]] std::vector<MeshRecipe> LogoRecipes();

// A mesh as a triangle soup, each face coloured by colorOf(vertex index) of its first corner.
[[nodiscard]] Solid SolidOf(const engine::Mesh& mesh, const std::function<Color(int vertex)>& colorOf);

// The title's picture for photographs, `width` x `height` pixels, straight alpha (GuiLogo.cpp).
[[nodiscard]] std::shared_ptr<engine::Texture2D> RenderLogoPicture(int width, int height);
// Registers "Gui/Logo/Bird", its renderer drawn with a copy of `material` (GuiLogo.cpp).
void RegisterLogoBird(const std::shared_ptr<engine::Material>& material);

}  // namespace florimo::content::gui
