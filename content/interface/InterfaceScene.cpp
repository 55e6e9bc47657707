/*
 * Assembles the overview interface and the home screen for a GUI controller. BuildInterface finds
 * the controller and its camera, then stores prefabs for the two tool bars and the corner buttons
 * in it, while the magnifying glass and the home screen are built into the scene at once. The
 * buttons of bars and corners come from MakeButton, and their looks pass through Draw and Look,
 * which take the mesh of a resource path or a low-poly placeholder for it. The tools have to exist
 * beforehand, because the overview bar's prefab takes references to them.
 */
#include "content/interface/InterfaceScene.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "content/cameras/ViewsScene.h"
#include "content/tools/ToolsContent.h"
#include "content/core/LowPoly.h"
#include "content/vegetation/TreeTools.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/gui/ButtonKeys.h"
#include "src/gui/Buttons.h"
#include "src/gui/GuiController.h"
#include "src/gui/HomeScreen.h"
#include "src/gui/MagnifyingGlass.h"
#include "src/gui/OverViewToolBar.h"
#include "src/input/STColliderButton.h"
#include "src/tools/DigTool.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/RemoveTreeTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"

namespace florimo::content {
using namespace engine;

// The same strings serve as resource paths and as keys in PlaceholderIcon, which also cuts the
// sapling prefix off by its length, so a changed prefix has to be changed there as well.
std::string InterfaceLooks::TreeIcon(const char* kind) { return std::string("Gui/Icons/Tree/") + kind; }
std::string InterfaceLooks::SaplingIcon(const char* kind) { return std::string("Gui/Icons/Sapling/") + kind; }

namespace {

// --- Layout (bar units: a tenth of the visible width) ---
constexpr float kHitSize = 1.04f;  // every button's hit area, square
constexpr float kSpacing = 1.3f;   // between neighbours' centres: 0.26 of clear space
constexpr float kIconScale = 0.92f;

// --- Placeholder looks: plain low-poly shapes in the palette's colours, y up, facing the camera ---

Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

// Lies flat with its upper face at y 0 (-0.08 plus the height of 0.08). Draw turns it up, which
// puts that face at z 0, towards the camera.
std::shared_ptr<Mesh> PlaceholderPlate() {
    LowPolyBuilder b(11);
    b.shadeJitter = 0.02f;
    b.AddFrustum({0, -0.08f, 0}, 0.5f, 0.08f, 0.47f, 10, Rgb(255, 250, 235), true, true);
    return b.Build("GuiPlate");
}

// Adds to a builder the caller owns and finishes. The trunks all start at y -0.42, so the trees of
// a row stand on one line. The last branch draws the oak and also takes any name it does not know.
void TreeShape(LowPolyBuilder& b, const char* kind) {
    const Color trunk = Rgb(120, 80, 45);
    const std::string k = kind;
    if (k == "Spruce") {
        b.AddFrustum({0, -0.42f, 0}, 0.05f, 0.2f, 0.05f, 5, trunk, true, true);
        // The cones start at y -0.26, -0.06 and 0.14 with radii 0.3, 0.23 and 0.16. Each is 0.32
        // high against a step of 0.2, so neighbours overlap by 0.12 and the tip ends at 0.46.
        for (int i = 0; i < 3; ++i)
            b.AddCone({0, -0.26f + 0.2f * static_cast<float>(i), 0}, 0.3f - 0.07f * static_cast<float>(i), 0.32f, 7, Rgb(30, 110, 60));
    } else if (k == "Birch") {
        b.AddFrustum({0, -0.42f, 0}, 0.045f, 0.45f, 0.035f, 5, Rgb(245, 245, 235), true, true);
        b.AddBlob({0, 0.14f, 0}, {0.24f, 0.27f, 0.12f}, 1, Rgb(150, 215, 80), 0.15f);
    } else if (k == "Pine") {
        b.AddFrustum({0, -0.42f, 0}, 0.05f, 0.55f, 0.04f, 5, Rgb(150, 80, 40), true, true);
        b.AddBlob({0, 0.2f, 0}, {0.32f, 0.14f, 0.12f}, 1, Rgb(40, 130, 80), 0.1f);
    } else if (k == "Alder") {
        b.AddFrustum({0, -0.42f, 0}, 0.05f, 0.35f, 0.04f, 5, trunk, true, true);
        b.AddBlob({0, 0.08f, 0}, {0.2f, 0.32f, 0.12f}, 1, Rgb(215, 200, 60), 0.12f, 0.3f);
    } else {
        b.AddFrustum({0, -0.42f, 0}, 0.08f, 0.32f, 0.06f, 5, trunk, true, true);
        b.AddBlob({0, 0.08f, 0}, {0.36f, 0.26f, 0.14f}, 1, Rgb(70, 150, 50), 0.18f);
    }
}

// Tries the path against the known looks and fills the builder from the first match. The mesh does
// not come out empty, because an unknown path gets the grey blob at the end.
std::shared_ptr<Mesh> PlaceholderIcon(const std::string& path) {
    // Seeding from the path gives an icon the same seed each time it is built within a run. The
    // mask keeps the seed within 0 to 65535.
    LowPolyBuilder b(static_cast<unsigned>(std::hash<std::string>{}(path) & 0xffff));
    b.shadeJitter = 0.03f;
    if (path == InterfaceLooks::Raise) {
        b.AddBlob({0, -0.22f, 0}, {0.38f, 0.16f, 0.12f}, 1, Rgb(110, 170, 70), 0.1f);
        b.AddFrustum({0, -0.08f, 0}, 0.07f, 0.2f, 0.07f, 6, Rgb(255, 140, 30), true, true);
        b.AddCone({0, 0.1f, 0}, 0.2f, 0.25f, 6, Rgb(255, 140, 30));
    } else if (path == InterfaceLooks::Dig) {
        b.AddFrustum({0, 0.0f, 0}, 0.04f, 0.42f, 0.04f, 5, Rgb(140, 90, 50), true, true);
        b.AddBlob({0, -0.2f, 0}, {0.17f, 0.22f, 0.05f}, 1, Rgb(170, 180, 195), 0.05f, 0.5f);
        b.AddBlob({0, 0.42f, 0}, {0.12f, 0.05f, 0.05f}, 0, Rgb(140, 90, 50), 0.0f);
    } else if (path == InterfaceLooks::RemoveTree) {
        b.AddFrustum({0, -0.42f, 0}, 0.045f, 0.8f, 0.04f, 5, Rgb(150, 95, 50), true, true);
        b.AddBlob({0.12f, 0.22f, 0}, {0.17f, 0.13f, 0.05f}, 1, Rgb(220, 60, 50), 0.05f);
    } else if (path == InterfaceLooks::Zoom) {
        // The glass's middle is the icon's origin: a finger dragging the lens holds it there.
        b.AddFrustum({0.1f, -0.56f, 0}, 0.05f, 0.3f, 0.05f, 6, Rgb(120, 80, 50), true, true);
        b.AddBlob({0, 0, 0}, {0.3f, 0.3f, 0.06f}, 1, Rgb(255, 200, 60), 0.0f);
        b.AddBlob({0, 0, -0.03f}, {0.23f, 0.23f, 0.05f}, 1, Rgb(170, 225, 255), 0.0f);
    } else if (path == InterfaceLooks::Home) {
        b.AddFrustum({0, -0.4f, 0}, 0.3f, 0.38f, 0.3f, 4, Rgb(255, 225, 150), true, true, 0.785f);
        b.AddCone({0, -0.04f, 0}, 0.42f, 0.38f, 4, Rgb(220, 70, 60), 0.785f);
    } else if (path == InterfaceLooks::Back) {
        // An arrow pointing up; the icon's object turns it to point left.
        b.AddFrustum({0, -0.4f, 0}, 0.1f, 0.45f, 0.1f, 6, Rgb(150, 100, 230), true, true);
        b.AddCone({0, 0.02f, 0}, 0.3f, 0.36f, 6, Rgb(150, 100, 230));
    } else if (path == InterfaceLooks::Play) {
        b.AddFrustum({0, -0.08f, 0}, 0.5f, 0.08f, 0.48f, 14, Rgb(90, 200, 90), true, true);
    } else if (path == InterfaceLooks::Marker) {
        // Wider than the plate's 0.5, so from behind a button it shows as a rim of about 0.06.
        b.AddFrustum({0, -0.04f, 0}, 0.56f, 0.04f, 0.54f, 12, Rgb(255, 210, 40), true, true);
    } else if (path.rfind("Gui/Icons/Sapling/", 0) == 0) {
        // 18 is the length of the prefix tested above, so what is left is the kind. The temporary
        // string lives until TreeShape returns, which is long enough since TreeShape makes its own
        // copy.
        TreeShape(b, path.substr(18).c_str());
    } else if (path == InterfaceLooks::LogoMark) {
        b.AddBlob({0, 0, 0}, {0.5f, 0.5f, 0.1f}, 1, Rgb(255, 190, 60), 0.05f);
        b.AddBlob({0, 0, -0.05f}, {0.3f, 0.3f, 0.08f}, 1, Rgb(255, 120, 80), 0.05f);
    } else if (path == InterfaceLooks::LogoTitle) {
        // Rolling hills with three trees: a picture for the game's name.
        b.AddBlob({-0.5f, -0.2f, 0}, {0.8f, 0.35f, 0.1f}, 1, Rgb(110, 190, 80), 0.08f);
        b.AddBlob({0.55f, -0.25f, 0}, {0.9f, 0.3f, 0.1f}, 1, Rgb(90, 170, 70), 0.08f);
        for (float x : {-0.9f, 0.1f, 0.9f}) b.AddCone({x, -0.05f, -0.05f}, 0.18f, 0.5f, 6, Rgb(30, 120, 60));
    } else {
        for (const char* kind : {"Pine", "Birch", "Spruce", "Alder", "Oak"})
            if (path == InterfaceLooks::TreeIcon(kind)) TreeShape(b, kind);
    }
    if (b.Empty()) b.AddBlob({0, 0, 0}, {0.3f, 0.3f, 0.1f}, 1, Rgb(200, 200, 200), 0.0f);
    return b.Build(path);
}

// The art's mesh, or a placeholder. Placeholder discs are built lying flat (their axis up): `flat` tells
// the caller to stand them up facing the camera.
std::shared_ptr<Mesh> Look(const std::string& path, bool* flat = nullptr) {
    // Flat is set for a placeholder disc and cleared when art loads, so the caller turns the one
    // and leaves the other as modelled.
    if (auto m = Resources::TryLoad<Mesh>(path)) {
        if (flat) *flat = false;
        return m;
    }
    if (flat) *flat = path == InterfaceLooks::Plate || path == InterfaceLooks::Marker || path == InterfaceLooks::Play;
    return path == InterfaceLooks::Plate ? PlaceholderPlate() : PlaceholderIcon(path);
}

bool ArtExists(const std::string& path) { return Resources::TryLoad<Mesh>(path) != nullptr; }

std::shared_ptr<Material> IconMaterial() {
    if (auto m = Resources::TryLoad<Material>(InterfaceLooks::Material)) return m;
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shaders::Builtin("Unlit"), "GuiIcon");
        mat->SetMainTexture(TreePalette::Texture());
        return mat;
    }();
    return m;
}

// Without the art's material each call makes a new one, so the logo's parts, the play disc and its
// arrow can each have their own alpha.
std::shared_ptr<Material> FadeMaterial() {
    if (auto m = Resources::TryLoad<Material>(InterfaceLooks::Material)) return m;  // it fades by "_Alpha"
    auto mat = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "GuiFade");
    mat->SetMainTexture(TreePalette::Texture());
    return mat;
}

MeshRenderer& Draw(GameObject& go, const std::string& look, std::shared_ptr<Material> material) {
    bool flat = false;
    go.AddComponent<MeshFilter>().SetSharedMesh(Look(look, &flat));
    // The turn goes on the right of the present rotation, so the disc is stood up first and the
    // object's own rotation applies after. A local rotation set after Draw would wipe the turn
    // out.
    if (flat) go.transform().SetLocalRotation(go.transform().LocalRotation() * Quat::Euler({-90, 0, 0}));
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    r.castShadows = false;
    r.receiveShadows = false;
    return r;
}

// The bar unit in world units of the interface camera, on this screen.
float BarUnit(const Camera& gui) {
    // A height of 0 counts as 1, so a window without area does not divide by zero. A screen of
    // 1920 by 1080 gives an aspect of 1.78.
    return ToolBarView::BarUnit(gui.orthographicSize, static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height)));
}

// A button: the root holds the hit area and the behaviour; "View" carries the plate and the icon ("Icon").
struct ButtonParts {
    GameObject* root = nullptr;
    GameObject* view = nullptr;
    GameObject* icon = nullptr;
};

// Puts the collider and touch button on the root, then the behaviour, then the view with its plate
// and icon. The swelling belongs to the view, so the hit area keeps its size while the button is
// pressed. With a null parent the local position is the world position. The scene owns the result.
template <class B>
B& MakeButton(Scene& scene, const char* name, Transform* parent, const Vector3& local, const std::string& icon,
              ButtonParts* parts = nullptr, float swell = 1.12f) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.SetLayer(GuiLayer);
    go.transform().SetLocalPosition(local);
    go.AddComponent<BoxCollider>().SetSize({kHitSize, kHitSize, 0.6f});
    auto& touch = go.AddComponent<STColliderButton>();
    touch.AllowMouseout = true;
    touch.Priority = static_cast<int>(TouchPriority::GUI);
    B& button = go.AddComponent<B>();
    button.TouchButton = &touch;
    GameObject& view = scene.CreateGameObject("View", &go.transform());
    view.SetLayer(GuiLayer);
    auto& v = view.AddComponent<ButtonView>();
    v.PressedScale = swell;
    // Whole buttons carry their plate in their own mesh.
    const bool whole = icon.rfind("Gui/Buttons/", 0) == 0 && ArtExists(icon);
    // A path under Gui/Buttons whose art does not load gets the plate as well, since its
    // placeholder is just an icon.
    if (!whole) {
        GameObject& plate = scene.CreateGameObject("Plate", &view.transform());
        plate.SetLayer(GuiLayer);
        plate.transform().SetLocalPosition({0, 0, 0.1f});
        Draw(plate, InterfaceLooks::Plate, IconMaterial());
    }
    GameObject& ic = scene.CreateGameObject("Icon", &view.transform());
    ic.SetLayer(GuiLayer);
    ic.transform().SetLocalScale(Vector3(kIconScale));
    Draw(ic, icon, IconMaterial());
    button.SelectedTarget = &ic.transform();
    if (parts) *parts = {&go, &view, &ic};
    return button;
}

// --- The overview tool bar ---

std::shared_ptr<Prefab> OverviewBarPrefab(Tools& tools, TreeTools& trees, ZoomTool* zoom) {
    // Copied into locals for the lambda, which captures by value: it runs when the bar is
    // instantiated, and by then the tools and trees arguments may be gone. Zoom is null when there
    // was no tools root to hang it on.
    const Ref<NatureTool> raise = tools.raise, dig = tools.dig, axe = trees.axe;
    const Ref<TreeTool> tree = trees.tree;
    const Ref<ZoomTool> zoomTool = zoom;
    return std::make_shared<Prefab>("OverWorldToolBar", [=](Scene& s) -> GameObject& {
        GameObject& root = s.CreateGameObject("OverWorldToolBar");
        root.SetLayer(GuiLayer);
        root.transform().SetPosition({0, 0, 2});  // layer 2
        auto& bar = root.AddComponent<OverViewToolBar>();
        bar.raiseTool = raise;
        bar.digTool = dig;
        bar.removeTreeTool = axe;
        bar.treeTool = tree;
        bar.zoomTool = zoomTool;
        bar.toggleButton = false;  // a second tap on the plant-tree button opens the tree bar instead
        auto& view = root.AddComponent<OverViewToolBarView>();
        view.Alignment = GuiAlignmentPoint::TopCenter;
        view.Anchor = GuiAlignmentPoint::TopCenter;
        view.ShowPosition = {0, -0.25f, 0};
        view.HidePosition = {0, 3, 0};  // well above the top: the buttons also sink by one unit
        bar.view = &view;
        Transform* t = &root.transform();
        // Slot 2 is the middle: slots 0 to 4 land at -2.6, -1.3, 0, 1.3 and 2.6, a row of 4 x 1.3
        // + 1.04 = 6.24 units.
        auto x = [](int i) { return Vector3((static_cast<float>(i) - 2) * kSpacing, 0, 0); };
        view.ZoomToolButton = &MakeButton<ZoomToolButton>(s, "ZoomToolButton", t, x(0), InterfaceLooks::Zoom);
        view.RaiseToolButton = &MakeButton<Button>(s, "RaiseToolButton", t, x(1), InterfaceLooks::Raise);
        view.DigToolButton = &MakeButton<Button>(s, "DigToolButton", t, x(2), InterfaceLooks::Dig);
        ButtonParts parts;
        // The button's first icon becomes a mere carrier for the kinds below: its renderer goes
        // off, while the object stays active so that its children can show.
        auto& treeButton = MakeButton<TreeToolButton>(s, "TreeToolButton", t, x(3), InterfaceLooks::SaplingIcon("Spruce"), &parts);
        // The plant-tree button shows the chosen kind: one icon per kind under the wobbling "Icon".
        parts.icon->GetComponent<MeshRenderer>()->SetEnabled(false);
        // Prefers sapling art, then falls back to the grown tree's path, which gives either its
        // art or a placeholder. Spruce starts active and the others inactive.
        auto kindIcon = [&](const char* kind) -> GameObject* {
            GameObject& k = s.CreateGameObject(kind, &parts.icon->transform());
            k.SetLayer(GuiLayer);
            Draw(k, ArtExists(InterfaceLooks::SaplingIcon(kind)) ? InterfaceLooks::SaplingIcon(kind) : InterfaceLooks::TreeIcon(kind),
                 IconMaterial());
            k.SetActive(std::string(kind) == "Spruce");
            return &k;
        };
        treeButton.spruceIcon = kindIcon("Spruce");
        treeButton.birchIcon = kindIcon("Birch");
        treeButton.pineIcon = kindIcon("Pine");
        // The aspen slot shows the alder's look, just as the tree bar's AspenButton stands for the
        // alder category.
        treeButton.aspenIcon = kindIcon("Alder");
        treeButton.oakIcon = kindIcon("Oak");
        view.TreeToolButton = &treeButton;
        view.RemoveTreeToolButton = &MakeButton<Button>(s, "RemoveTreeToolButton", t, x(4), InterfaceLooks::RemoveTree);
        return root;
    });
}

// --- The tree bar: spruce in the middle, birch and pine to the right, aspen and oak to the left ---

std::shared_ptr<Prefab> TreeBarPrefab() {
    return std::make_shared<Prefab>("TreeBar", [](Scene& s) -> GameObject& {
        GameObject& root = s.CreateGameObject("TreeBar");
        root.SetLayer(GuiLayer);
        root.transform().SetPosition({0, 0, 3});  // layer 3
        auto& bar = root.AddComponent<TreeBar>();
        bar.toggleButton = false;
        auto& view = root.AddComponent<TreeBarView>();
        // The offset below counts in multiples of the bar's own size: 1.3 / 6.24 = 0.208 of its
        // width to the right and 1.5 x 1.04 = 1.56 units down.
        view.Alignment = GuiAlignmentPoint::TopCenter;
        view.Anchor = GuiAlignmentPoint::TopCenter;
        // Centred under the plant-tree button (1.3 units right of the middle, the row being 6.24 wide),
        // its top 1.56 units below the screen's top: just under the tool bar.
        view.AlignmentOffset = {kSpacing / (4 * kSpacing + kHitSize), -1.5f};
        bar.view = &view;
        Transform* t = &root.transform();
        struct Kind {
            const char* name;
            const char* look;
            TreeCategory kind;
            int slot;
        };
        const Kind kinds[] = {{"SpruceButton", "Spruce", TreeCategory::Spruce, 0},
                              {"BirchButton", "Birch", TreeCategory::Birch, 1},
                              {"PineButton", "Pine", TreeCategory::Pine, 2},
                              {"AspenButton", "Alder", TreeCategory::Alder, -1},
                              {"OakButton", "Oak", TreeCategory::Oak, -2}};
        Ref<TreeButton> made[5];
        for (int i = 0; i < 5; ++i) {
            const Kind& k = kinds[i];
            // Slot 2 gives x 2.6 and a pivot of -2.6, which add up to 0, the spruce's place; the
            // spruce itself has both at 0.
            const float x = static_cast<float>(k.slot) * kSpacing;
            auto& b = MakeButton<TreeButton>(s, k.name, t, {x, 0, 0}, InterfaceLooks::TreeIcon(k.look));
            b.TreeBrush = k.kind;
            b.pivot = {-x, 0, 0};  // the fan folds onto the spruce
            // An empty object that marks where the ring belongs for this button, behind its plate.
            // The ring itself exists once, under SelectedMarker.
            GameObject& spot = s.CreateGameObject("Indicator", &b.transform());
            spot.SetLayer(GuiLayer);
            spot.transform().SetLocalPosition({0, 0, 0.2f});
            b.SelectedIndicator = &spot.transform();
            made[i] = &b;
        }
        // Taken by index, so these lines depend on the order of kinds: a row moved there has to be
        // moved here.
        view.SpruceButton = made[0];
        view.BirchButton = made[1];
        view.PineButton = made[2];
        view.AspenButton = made[3];
        view.OakButton = made[4];
        GameObject& marker = s.CreateGameObject("SelectedMarker", t);
        marker.SetLayer(GuiLayer);
        marker.transform().SetLocalPosition({0, 0, 0.2f});
        // The ring is a child because Draw may turn it to face the camera; the marker, which the
        // bar is given, keeps a plain rotation.
        GameObject& ring = s.CreateGameObject("Ring", &marker.transform());
        ring.SetLayer(GuiLayer);
        Draw(ring, InterfaceLooks::Marker, IconMaterial());
        bar.SelectedIndicator = &marker.transform();
        return root;
    });
}

// --- Corner buttons: home (overview) and back (zoom view), top-left ---

template <class B>
std::shared_ptr<Prefab> CornerButtonPrefab(const char* name, const std::string& icon, float unit, float iconTurn) {
    // Captured by value, including the unit: the size is settled when the prefab is made, not when
    // it is instantiated. The name is captured as a bare pointer and has to stay valid, which a
    // literal does.
    return std::make_shared<Prefab>(name, [=](Scene& s) -> GameObject& {
        ButtonParts parts;
        B& b = MakeButton<B>(s, name, nullptr, {0, 0, 2}, icon, &parts);
        parts.root->transform().SetLocalScale(Vector3(unit));
        // Replaces the rotation Draw left, which works because neither corner icon is one of the
        // flat discs. A turn of 90 degrees takes the back arrow from up to left.
        parts.icon->transform().SetLocalEulerAngles({0, 0, iconTurn});
        auto& e = parts.root->AddComponent<GuiElement>();
        e.Alignment = GuiAlignmentPoint::TopLeft;
        e.Anchor = GuiAlignmentPoint::TopLeft;
        e.ShowPosition = {0.25f, -0.25f, 0};
        e.HidePosition = {-1.6f, -0.25f, 0};
        b.guiElem = &e;
        return *parts.root;
    });
}

// --- The home screen ---

void BuildHomeScreen(Scene& scene, GuiController& gui, float unit) {
    GameObject& logoRoot = scene.CreateGameObject("Logo", &gui.transform());
    logoRoot.SetLayer(GuiLayer);
    logoRoot.transform().SetPosition({0, 0, 5});  // layer 5
    logoRoot.transform().SetLocalScale(Vector3(unit));
    auto part = [&](const char* name, const std::string& look, const Vector3& at, float scale) -> GameObject& {
        GameObject& p = scene.CreateGameObject(name, &logoRoot.transform());
        p.SetLayer(GuiLayer);
        p.transform().SetLocalPosition(at);
        p.transform().SetLocalScale(Vector3(scale));
        Draw(p, look, FadeMaterial());
        return p;
    };
    GameObject& mark = part("LogoVesk", InterfaceLooks::LogoMark, {-2.3f, 0.1f, 0}, 1.0f);
    GameObject& title = part("LogoNature", InterfaceLooks::LogoTitle, {0.6f, 0, 0}, 2.0f);
    auto& logo = logoRoot.AddComponent<LogoController>();
    logo.LogoVesk = &mark.transform();
    logo.LogoNature = &title.transform();
    if (auto birdPrefab = Resources::TryLoad<Prefab>(InterfaceLooks::LogoBird)) {
        GameObject& bird = scene.Instantiate(*birdPrefab, Vector3(0), Quat::Identity, &logoRoot.transform());
        bird.SetName("Bird");
        // The prefab's objects may bring layers of their own, so the whole tree is moved to the
        // interface layer.
        bird.SetLayerRecursively(GuiLayer);
        const float* perch = InterfaceLooks::BirdPerch;
        // The perch is measured in the title mesh's units, so it is multiplied by the title's
        // scale of 2 before the title's place is added: a perch of (0.1, 0.2, 0) would put the
        // bird at (0.8, 0.4, 0).
        bird.transform().SetLocalPosition(title.transform().LocalPosition() + Vector3(perch[0], perch[1], perch[2]) * title.transform().LocalScale().x);
        logo.birdAnimator = bird.GetComponentInChildren<Animation>(true);
        logo.birdRender = bird.GetComponentInChildren<Renderer>(true);
    } else {
        GameObject& bird = scene.CreateGameObject("Bird", &logoRoot.transform());
        bird.SetLayer(GuiLayer);
        bird.transform().SetLocalPosition({0.9f, 0.55f, -0.2f});
        bird.transform().SetLocalScale(Vector3(0.35f));
        LowPolyBuilder b(5);
        b.AddBlob({0, 0, 0}, {0.5f, 0.38f, 0.3f}, 1, Rgb(90, 160, 230), 0.05f);
        b.AddBlob({0.38f, 0.28f, 0}, {0.24f, 0.22f, 0.2f}, 1, Rgb(90, 160, 230), 0.05f);
        b.AddCone({0.6f, 0.28f, 0}, 0.07f, 0.2f, 4, Rgb(255, 170, 40));
        bird.AddComponent<MeshFilter>().SetSharedMesh(b.Build("GuiBird"));
        auto& r = bird.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(IconMaterial());
        r.castShadows = false;
        logo.birdRender = &r;
        logo.birdAnimator = &bird.AddComponent<Animation>();
    }
    auto& align = logoRoot.AddComponent<GuiAlignment>();
    align.Alignment = GuiAlignmentPoint::TopCenter;
    align.Anchor = GuiAlignmentPoint::TopCenter;
    // Neither the mark nor the title has a collider, so the logo's bounds have to come from its
    // renderers.
    align.BoundComputationPriority = CheckBoundPriority::RENDERER;
    align.AlignmentOffset = {0, -0.12f};
    gui.Logo = &logo;

    // The play button: big, in the middle, a little below the logo.
    GameObject& holder = scene.CreateGameObject("PlayButtonPlace", &gui.transform());
    holder.SetLayer(GuiLayer);
    holder.transform().SetPosition({0, 0, 3});  // layer 3
    // The alignment moves the holder and the scale sits on the button below it, so placing and
    // sizing do not disturb each other.
    GameObject& go = scene.CreateGameObject("PlayButton", &holder.transform());
    go.SetLayer(GuiLayer);
    go.transform().SetLocalScale(Vector3(2.2f * unit));
    go.AddComponent<BoxCollider>().SetSize({kHitSize, kHitSize, 0.6f});
    auto& touch = go.AddComponent<STColliderButton>();
    touch.Priority = static_cast<int>(TouchPriority::GUI);
    touch.AllowMouseout = true;
    auto& play = go.AddComponent<PlayButton>();
    play.TouchButton = &touch;
    GameObject& disc = scene.CreateGameObject("Disc", &go.transform());
    disc.SetLayer(GuiLayer);
    const bool playArt = ArtExists(InterfaceLooks::Play);
    Draw(disc, InterfaceLooks::Play, FadeMaterial());
    // The placeholder's play shape: a triangle pointing right, on the disc.
    GameObject& arrow = scene.CreateGameObject("Arrow", &disc.transform());
    if (playArt) arrow.SetActive(false);
    arrow.SetLayer(GuiLayer);
    // Draw has turned the placeholder disc, so its y axis points at the viewer: 0.02 in y lifts
    // the arrow off the disc's face, and 0.04 in x moves it to the right.
    arrow.transform().SetLocalPosition({0.04f, 0.02f, 0});
    {
        LowPolyBuilder b(3);
        b.shadeJitter = 0;
        b.AddFrustum({0, 0, 0}, 0.26f, 0.05f, 0.26f, 3, Rgb(255, 255, 255), true, true, 1.5708f);
        arrow.AddComponent<MeshFilter>().SetSharedMesh(b.Build("GuiPlayArrow"));
        auto& r = arrow.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(FadeMaterial());
        r.castShadows = false;
    }
    auto& place = holder.AddComponent<GuiAlignment>();
    place.Alignment = GuiAlignmentPoint::Center;
    place.AlignmentOffset = {0, -0.35f};
    gui.playButton = &play;
}

// --- The magnifying glass: parked in the zoom button; out on the map, ten times its scene scale ---

void BuildMagnifier(Scene& scene, GuiController& gui, const Camera& cam, float unit) {
    GameObject& go = scene.CreateGameObject("MagnifyingGlass", &gui.transform());
    go.SetLayer(GuiLayer);
    const Vector3 at = cam.transform().Position();
    // Centred on the camera and set away from it along z by the depth of layer 0, which depends on
    // the near and far planes.
    go.transform().SetPosition({at.x, at.y, at.z + GuiAlignment::LayerDepth(0, cam.nearClipPlane, cam.farClipPlane)});
    go.transform().SetLocalScale(Vector3(0.26f * unit));  // out: ten times that, 2.6 units across
    GameObject& lens = scene.CreateGameObject("Lens", &go.transform());
    lens.SetLayer(GuiLayer);
    MeshRenderer& r = Draw(lens, InterfaceLooks::Zoom, IconMaterial());
    r.SetEnabled(false);
    GameObject& centre = scene.CreateGameObject("Centre", &go.transform());
    const float* glassMiddle = InterfaceLooks::LensCentre;
    // The art's glass has its middle at an offset of its own; the placeholder is drawn around the
    // origin, so there the centre stays at zero.
    if (ArtExists(InterfaceLooks::Zoom)) centre.transform().SetLocalPosition({glassMiddle[0], glassMiddle[1], glassMiddle[2]});
    auto& glass = go.AddComponent<MagnifyingGlass>();
    glass.CenterMagnifier = &centre.transform();
    gui.magnifyingGlass = &glass;
}

}  // namespace

void BuildInterface(Scene& scene, Tools& tools, TreeTools& treeTools) {
    // Instance may still be null while the scene is being built, so the root objects are searched
    // as well, inactive ones included. The first controller found is taken.
    GuiController* gui = GuiController::Instance();
    if (!gui) {
        for (GameObject* root : scene.RootObjects())
            if ((gui = root->GetComponentInChildren<GuiController>(true))) break;
    }
    const Camera* cam = gui ? gui->GuiCamera.Get() : nullptr;
    if (!gui || !cam) {
        // Leaves before BeginBuild, so the scene is untouched and no build is left open.
        Log::Error("BuildInterface: the scene has no GUI controller with an interface camera; no interface");
        return;
    }
    // Worked out once: the glass, the home screen and the corner buttons keep this size until
    // something rescales them.
    const float unit = BarUnit(*cam);
    // Paired with EndBuild at the end; a return between the two would leave the build open.
    scene.BeginBuild();
    // Keys before the bars: a key's press is then seen by the bars in the same frame.
    auto& keys = scene.CreateGameObject("ButtonKeys").AddComponent<ButtonKeys>();
    // The names have to match the objects made by the prefabs and by BuildHomeScreen, since the
    // binding is by text. The bars' buttons do not exist yet at this point, as their prefabs are
    // instantiated later.
    keys.Bind(KeyCode::Alpha1, "RaiseToolButton");
    keys.Bind(KeyCode::Alpha2, "DigToolButton");
    keys.Bind(KeyCode::T, "TreeToolButton");
    keys.Bind(KeyCode::X, "RemoveTreeToolButton");
    keys.Bind(KeyCode::Z, "ZoomToolButton");
    keys.Bind(KeyCode::P, "PineButton");
    keys.Bind(KeyCode::B, "BirchButton");
    keys.Bind(KeyCode::S, "SpruceButton");
    keys.Bind(KeyCode::A, "AspenButton");
    keys.Bind(KeyCode::O, "OakButton");
    keys.Bind(KeyCode::Return, "PlayButton");

    ZoomTool* zoom = nullptr;
    // Needs a root to hang under; without one the zoom tool stays null, and so does the bar's
    // reference to it.
    if (tools.root) zoom = &scene.CreateGameObject("ZoomTool", &tools.root->transform()).AddComponent<ZoomTool>();
    gui->OverWorldToolBarPrefab = OverviewBarPrefab(tools, treeTools, zoom);
    gui->TreeBarPrefab = TreeBarPrefab();
    gui->HomeButtonPrefab = CornerButtonPrefab<HomeButton>("HomeButton", InterfaceLooks::Home, unit, 0);
    gui->BackButtonPrefab = CornerButtonPrefab<BackButton>("BackButton", InterfaceLooks::Back, unit, 90);
    // Both curves run from 0 at time 0 to 1 at time 1: the outro gets the same rising curve, not a
    // falling one.
    gui->buttonIntroCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    gui->buttonOutroCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    BuildMagnifier(scene, *gui, *cam, unit);
    BuildHomeScreen(scene, *gui, unit);
    scene.EndBuild();
}

}  // namespace florimo::content
