/*
 * Ties each resource path of the interface's art to the code that makes it. Recipes gathers the
 * mesh recipes once, and the path list, the single-mesh maker and the registration all walk that
 * one list, so they agree on paths and order. RegisterGuiArt hands factories to Resources and must
 * run before anything is loaded by these paths. The shader and material are single shared objects,
 * made on first use.
 */
#include "content/gui/GuiArt.h"

#include "content/animals/AnimalModels.h"
#include "content/gui/GuiRecipes.h"
#include "content/vegetation/TreeModels.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {

namespace {
// Lit by a light of the interface's own, from the upper left and in front, plus a fill from the
// camera: the world's hours never dim a button. Outline faces (uv2.x = 1) keep their colour.
const char* const GuiIconVertex = R"(
uniform vec4 _Color;
uniform vec4 _TintColor;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
out float v_Unlit;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv;
    v_Color = a_Color * _Color * _TintColor;
    v_Unlit = a_Uv2.x;
    gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0);
}
)";

// A face turned straight to the camera gets 0.5 + 0.38 * 0.6 + 0.22, about 0.95, and one turned
// from both lights keeps 0.5. The sum can pass 1, hence the min. The fill reads -n.z, so it counts
// on a camera looking along +z.
const char* const GuiIconFragment = R"(
uniform sampler2D _MainTex;
uniform float _Alpha;
uniform vec4 _GuiLight;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
in float v_Unlit;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * v_Color;
    vec3 n = normalize(v_Normal);
    float key = max(dot(n, normalize(_GuiLight.xyz)), 0.0);
    float fill = max(-n.z, 0.0);
    float light = mix(0.5 + 0.38 * key + 0.22 * fill, 1.0, clamp(v_Unlit, 0.0, 1.0));
    fragColor = vec4(min(albedo.rgb * light, vec3(1.0)), albedo.a * clamp(_Alpha, 0.0, 1.0));
}
)";

std::vector<gui::MeshRecipe>& Recipes() {
    static std::vector<gui::MeshRecipe> all = [] {
        std::vector<gui::MeshRecipe> r = gui::IconRecipes();
        for (auto& logo : gui::LogoRecipes()) r.push_back(std::move(logo));
        return r;
    }();
    return all;
}
}  // namespace

std::string LogoPicturePath(int sizeName) { return "Textures/Logo/naturelogo_" + std::to_string(sizeName); }

// These names form the ends of resource paths, so changing one breaks the loads that use it. A
// value outside the enum gives an empty name.
std::string FoodName(FoodCategory food) {
    switch (food) {
    case FoodCategory::BlueBerry: return "BlueBerry";
    case FoodCategory::RedBerry: return "RedBerry";
    case FoodCategory::Acorn: return "Acorn";
    case FoodCategory::Mushroom: return "Mushroom";
    case FoodCategory::Fish: return "Fish";
    }
    return "";
}

std::string SaplingIconPath(TreeCategory kind) { return "Gui/Icons/Sapling/" + TreeKindName(kind); }
std::string TreeIconPath(TreeCategory kind) { return "Gui/Icons/Tree/" + TreeKindName(kind); }
std::string AnimalIconPath(AnimalCategory species) { return "Gui/Icons/Animal/" + SpeciesName(species); }
std::string FoodIconPath(FoodCategory food) { return "Gui/Icons/Food/" + FoodName(food); }
std::string FoodBoxPath(FoodCategory food) { return "Gui/Food/Box/" + FoodName(food); }

std::shared_ptr<engine::Shader> GuiIconShader() {
    static std::shared_ptr<engine::Shader> shader = [] {
        engine::RenderState st;
        st.blend = engine::BlendMode::Alpha;
        auto s = std::make_shared<engine::Shader>("Gui/Icon", GuiIconVertex, GuiIconFragment, st, engine::RenderQueue::Overlay);
        // White multiplies to no change, so a material that sets neither colour shows the vertex
        // colours as they are.
        s->Defaults().SetColor(engine::PropertyToID("_Color"), engine::Colors::White);
        s->Defaults().SetColor(engine::PropertyToID("_TintColor"), engine::Colors::White);
        s->Defaults().SetFloat(engine::PropertyToID("_Alpha"), 1);
        // Points from the surface towards the light: left, up and towards the camera. The shader
        // normalizes it, so its length doesn't matter.
        s->Defaults().SetVector(engine::PropertyToID("_GuiLight"), engine::Vector4(-0.4f, 0.7f, -0.6f, 0));
        return s;
    }();
    return shader;
}

// Tinting or fading this object would change every picture drawn with it; use a copy for that.
std::shared_ptr<engine::Material> GuiIconMaterial() {
    static std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(GuiIconShader(), "GuiIcon");
    return material;
}

std::vector<std::string> GuiArtMeshPaths() {
    std::vector<std::string> paths;
    for (const auto& r : Recipes()) paths.push_back(r.path);
    return paths;
}

// Runs the recipe on each call and bypasses Resources, so two calls give two separate meshes.
std::shared_ptr<engine::Mesh> MakeGuiMesh(const std::string& path) {
    for (const auto& r : Recipes())
        if (r.path == path) return r.make();
    return nullptr;
}

// The size is checked against the list first, so 768 gives 192 x 96 pixels and an unlisted number
// gives null.
std::shared_ptr<engine::Texture2D> MakeLogoPicture(int sizeName) {
    for (int n : LogoPictureSizes)
        if (n == sizeName) return gui::RenderLogoPicture(LogoPictureWidth(n), LogoPictureHeight(n));
    return nullptr;
}

void RegisterGuiArt() {
    using engine::Resources;
    // Idempotent: a path already there keeps what it holds (and whatever was loaded from it).
    auto once = [](const std::string& path, auto factory) {
        using T = typename decltype(factory())::element_type;
        // The resource type is taken from the factory's return type without running the factory.
        if (!Resources::Exists(path)) Resources::RegisterFactory<T>(path, std::move(factory));
    };
    once("Shaders/Gui/Icon", [] { return GuiIconShader(); });
    once("Gui/Materials/Icon", [] { return GuiIconMaterial(); });
    for (const auto& r : Recipes()) once(r.path, r.make);
    // The size is captured by value because the factory may run long after this loop has ended.
    for (int n : LogoPictureSizes) once(LogoPicturePath(n), [n] { return MakeLogoPicture(n); });
    // The bird is registered as a whole by its own function, and its argument is evaluated here,
    // so the icon material is made now and not at the first load.
    if (!Resources::Exists("Gui/Logo/Bird")) gui::RegisterLogoBird(GuiIconMaterial());
}

}  // namespace florimo::content
