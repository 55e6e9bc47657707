/*
 * Puts the zoom view's interface objects into a scene and wires them to one another by pointer.
 * BuildZoomViewGui finds the GUI controller and its interface camera, through which the places on
 * the screen are worked out, so both have to exist beforehand. One bar object carries the food and
 * photo tools and points to the food bar, camera button, close button and side tab; the controller
 * receives it once those are set. Meshes come from the interface art where it loads and from
 * low-poly shapes otherwise. The viewfinder goes to the photo tool as a prefab, so its objects
 * appear when that is instantiated.
 */
#include "content/gui/ZoomViewGui.h"

#include <array>
#include <memory>
#include <string>

#include "content/cameras/ViewsScene.h"
#include "content/core/LowPoly.h"
#include "content/gui/GuiArt.h"
#include "engine/core/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/food/FoodTool.h"
#include "src/gui/CameraTool.h"
#include "src/gui/GuiController.h"
#include "src/gui/PhotoPreview.h"
#include "src/gui/RotationButton.h"
#include "src/gui/ZoomBars.h"
#include "src/input/STColliderButton.h"
#include "src/input/SimplyTouch.h"

namespace florimo::content {
using namespace engine;

namespace {

// One material, made on the first call and shared from then on. BuildFoodBar compares pointers
// with it to tell a fallback mesh from art, so a new material per call would break that test.
std::shared_ptr<Material> ZoomGuiPaletteMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shaders::Builtin("Unlit"), "Zoom interface");
        mat->SetMainTexture(TreePalette::Texture());
        return mat;
    }();
    return m;
}

GameObject& ZoomGuiMeshObject(Scene& scene, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                              std::shared_ptr<Material> material = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.SetLayer(GuiLayer);
    go.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(material ? std::move(material) : ZoomGuiPaletteMaterial());
    r.castShadows = false;
    r.receiveShadows = false;
    return go;
}

// The interface art's mesh of that path with its material, else the fallback drawn with the palette.
std::pair<std::shared_ptr<Mesh>, std::shared_ptr<Material>> ZoomGuiArt(const std::string& path, std::shared_ptr<Mesh> fallback) {
    // Both steps must succeed: a path that exists but gives no mesh ends at the fallback too. The
    // returned mesh and material belong together, so callers have to use them as a pair.
    if (Resources::Exists(path))
        if (auto mesh = Resources::TryLoad<Mesh>(path)) return {mesh, GuiIconMaterial()};
    return {std::move(fallback), ZoomGuiPaletteMaterial()};
}

// A button object: its hit box (local units) and its collider button, on the interface layer.
template <class B>
B& ZoomGuiButton(Scene& scene, const std::string& name, Transform* parent, const Vector3& box, Camera& gui, bool mouseOut) {
    // The touch button goes on before the behaviour that is given a pointer to it. The camera is
    // kept by address as well, so it has to outlive the button.
    GameObject& go = scene.CreateGameObject(name, parent);
    go.SetLayer(GuiLayer);
    go.AddComponent<BoxCollider>().SetSize(box);
    auto& c = go.AddComponent<STColliderButton>();
    c.AllowMouseout = mouseOut;
    c.Priority = static_cast<int>(TouchPriority::GUI);
    c.MainCamera = &gui;
    B& b = go.AddComponent<B>();
    b.TouchButton = &c;
    return b;
}

struct ZoomGuiFoodLook {
    FoodCategory kind;
    const char* name;
    Color item;
    Color box;
};

constexpr float ZoomGuiDepth = 10;  // in front of the interface camera

// Small shapes around the origin, which BuildFoodBar enlarges 1.4 times. Both berries land in the
// default case and differ by colour alone; a new food kind would also come out as a berry until it
// gets a case.
std::shared_ptr<Mesh> ZoomGuiFoodItem(FoodCategory kind, const Color& c, unsigned seed) {
    LowPolyBuilder b(seed);
    switch (kind) {
        case FoodCategory::Mushroom:
            b.AddFrustum({0, -0.1f, 0}, 0.07f, 0.12f, 0.06f, 6, Color(0.95f, 0.92f, 0.8f, 1), true, true);
            b.AddBlob({0, 0.06f, 0}, {0.16f, 0.09f, 0.16f}, 1, c, 0.05f);
            break;
        case FoodCategory::Acorn:
            b.AddBlob({0, -0.02f, 0}, {0.1f, 0.13f, 0.1f}, 1, c, 0.05f);
            b.AddBlob({0, 0.09f, 0}, {0.12f, 0.06f, 0.12f}, 1, Color(0.45f, 0.3f, 0.15f, 1), 0.1f);
            break;
        case FoodCategory::Fish:
            b.AddBlob({0, 0, 0}, {0.2f, 0.09f, 0.06f}, 1, c, 0.05f);
            b.AddCone({-0.2f, 0, 0}, 0.08f, 0.1f, 4, c);
            break;
        default:
            b.AddBlob({0, 0, 0}, {0.09f, 0.09f, 0.09f}, 1, c, 0.05f);
            break;
    }
    return b.Build("FoodItem");
}

std::shared_ptr<Mesh> ZoomGuiBox(const Color& c) {
    LowPolyBuilder b(3);
    // Floor at y -0.32, rim at 0.08 and a little wider. The flags close the floor and leave the
    // top open, so the food inside can be seen.
    b.AddFrustum({0, -0.32f, 0}, 0.48f, 0.4f, 0.55f, 4, c, true, false, 45);
    return b.Build("FoodBox");
}

// The bar and its view are separate objects: the boxes hang under the view, so they go along when
// it slides to its hide position. The scene owns what is returned, and the caller still has to set
// the bar's foodTool.
FoodBar& BuildFoodBar(Scene& scene, Camera& gui, Transform& parent) {
    GameObject& barObject = scene.CreateGameObject("FoodBar", &parent);
    barObject.SetLayer(GuiLayer);
    auto& bar = barObject.AddComponent<FoodBar>();
    GameObject& viewObject = scene.CreateGameObject("FoodBarView", &barObject.transform());
    viewObject.SetLayer(GuiLayer);
    auto& view = viewObject.AddComponent<FoodBarView>();
    view.SkipZ = true;
    view.HidePosition = Vector3(0, 1.6f, 0);  // hidden: slid up past the screen's top edge
    bar.view = &view;
    const std::array<ZoomGuiFoodLook, 5> looks = {{
        {FoodCategory::BlueBerry, "BlueBerryToolButton", Color(0.25f, 0.35f, 0.95f, 1), Color(0.55f, 0.75f, 1, 1)},
        {FoodCategory::RedBerry, "RedBerryToolButton", Color(0.95f, 0.15f, 0.2f, 1), Color(1, 0.6f, 0.6f, 1)},
        {FoodCategory::Acorn, "AcornToolButton", Color(0.75f, 0.5f, 0.2f, 1), Color(0.95f, 0.8f, 0.5f, 1)},
        {FoodCategory::Mushroom, "MushroomToolButton", Color(0.9f, 0.2f, 0.15f, 1), Color(0.85f, 0.95f, 0.6f, 1)},
        {FoodCategory::Fish, "FishToolButton", Color(1, 0.55f, 0.15f, 1), Color(0.55f, 0.9f, 0.95f, 1)},
    }};
    // A box a tenth of the visible width, along the top: the wrist rests at the bottom.
    const float unit = ToolBarView::BarUnit(gui.orthographicSize, gui.Aspect());
    for (size_t i = 0; i < looks.size(); ++i) {
        const ZoomGuiFoodLook& look = looks[i];
        // The centres lie at 0.22, 0.36, 0.5, 0.64 and 0.78 of the screen's width. The next step
        // would be 0.92, where the close button goes, so a sixth box would land on it.
        const Vector3 at = gui.ViewportToWorldPoint({0.22f + 0.14f * static_cast<float>(i), 0.87f, ZoomGuiDepth});
        auto& b = ZoomGuiButton<FoodButton>(scene, look.name, &viewObject.transform(), {1.1f, 1.1f, 1}, gui, true);
        b.transform().SetPosition(at);
        b.transform().SetLocalScale(Vector3(unit));
        b.FoodCategory = look.kind;
        // Box and food hang under one child, so they can be moved as a whole while the hit box
        // stays with the button.
        GameObject& movable = scene.CreateGameObject("MovableBox", &b.transform());
        movable.SetLayer(GuiLayer);
        auto [boxMesh, boxMaterial] = ZoomGuiArt(FoodBoxPath(look.kind), ZoomGuiBox(look.box));
        GameObject& box = ZoomGuiMeshObject(scene, "FoodBox", &movable.transform(), boxMesh, boxMaterial);
        box.transform().SetLocalEulerAngles({-20, 0, 0});
        b.MovableBox = &movable.transform();
        b.FoodBox = &box.transform();
        // Five items standing in the box, the first in front: one for each item in the inventory.
        const Vector3 places[] = {{0, -0.05f, -0.3f}, {-0.22f, 0, -0.15f}, {0.22f, 0, -0.15f}, {-0.1f, 0.08f, 0}, {0.12f, 0.1f, 0.05f}};
        // The count has to match the length of places. The items are pushed in that order, so the
        // front one is the first indicator.
        for (size_t k = 0; k < 5; ++k) {
            auto [itemMesh, itemMaterial] =
                ZoomGuiArt(FoodIconPath(look.kind), ZoomGuiFoodItem(look.kind, look.item, static_cast<unsigned>(11 + k)));
            // ZoomGuiArt hands back the shared palette material for a fallback, so a different
            // pointer means art. The two are modelled at different sizes and need their own scale:
            // a fallback berry of radius 0.09 becomes 0.126.
            const bool art = itemMaterial != ZoomGuiPaletteMaterial();
            GameObject& item = ZoomGuiMeshObject(scene, "FoodIndicator", &movable.transform(), itemMesh, itemMaterial);
            item.transform().SetLocalPosition(places[k]);
            item.transform().SetLocalScale(Vector3(art ? 0.38f : 1.4f));
            b.FoodIndicators.push_back(&item.transform());
        }
        b.Disable();
        FoodButton* slot = &b;
        // Matched by food kind and not by index, so the rows above can change places without a
        // button ending up in the wrong slot. A new kind needs a case here, or the view gets no
        // pointer to its button.
        switch (look.kind) {
            case FoodCategory::BlueBerry: view.BlueBerryToolButton = slot; break;
            case FoodCategory::RedBerry: view.RedBerryToolButton = slot; break;
            case FoodCategory::Acorn: view.AcornToolButton = slot; break;
            case FoodCategory::Mushroom: view.MushroomToolButton = slot; break;
            case FoodCategory::Fish: view.FishToolButton = slot; break;
        }
    }
    return bar;
}

// The body ends at y -0.28 + 0.5 = 0.22, just where the hump begins, so the hump needs no floor.
// Lens and flash sit at negative z, on the side that faces the viewer.
std::shared_ptr<Mesh> ZoomGuiCameraMesh() {
    LowPolyBuilder b(5);
    b.AddFrustum({0, -0.28f, 0}, 0.5f, 0.5f, 0.5f, 4, Color(0.25f, 0.3f, 0.4f, 1), true, true, 45);
    b.AddFrustum({0, 0.22f, -0.1f}, 0.14f, 0.1f, 0.12f, 4, Color(0.25f, 0.3f, 0.4f, 1), false, true, 45);
    b.AddBlob({0, -0.03f, -0.33f}, {0.22f, 0.22f, 0.1f}, 1, Color(0.45f, 0.75f, 1, 1), 0.02f);
    b.AddBlob({0.22f, 0.14f, -0.32f}, {0.06f, 0.05f, 0.04f}, 1, Color(1, 0.9f, 0.3f, 1), 0.02f);
    return b.Build("CameraIcon");
}

// An L of two bars: one corner of the viewfinder, opening towards (sx, sy).
std::shared_ptr<Mesh> ZoomGuiCorner(float sx, float sy) {
    LowPolyBuilder b(7);
    const Color white(1, 1, 1, 1);
    const float len = 0.9f, w = 0.12f;
    // Fills the rectangle between two opposite corners with two triangles at z 0. For (1, -1) the
    // bars reach from the origin to (0.9, -0.12) and to (0.12, -0.9), sharing the square at the
    // tip. The tip is the mesh's origin, so placing the object places the tip.
    auto bar = [&](Vector3 a, Vector3 c) {
        b.AddTriangle({a.x, a.y, 0}, {c.x, a.y, 0}, {c.x, c.y, 0}, white, {0, 0, 1});
        b.AddTriangle({a.x, a.y, 0}, {c.x, c.y, 0}, {a.x, c.y, 0}, white, {0, 0, 1});
    };
    bar({0, 0, 0}, {sx * len, sy * w, 0});
    bar({0, 0, 0}, {sx * w, sy * len, 0});
    return b.Build("ViewfinderCorner");
}

// The body runs at each instantiation and reads the camera at that time. It holds a plain pointer,
// so the camera has to live as long as the prefab is used.
Prefab ViewfinderPrefab(Camera* gui) {
    return Prefab("CameraIndicator", [gui](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateGameObject("CameraIndicator");
        root.SetLayer(GuiLayer);
        auto& indicator = root.AddComponent<CameraToolIndicator>();
        // One unit deeper than the buttons, so the frame lies behind them.
        const Vector3 centre = gui->ViewportToWorldPoint({0.5f, 0.48f, ZoomGuiDepth + 1});
        // The centre is the button: a tap anywhere inside the frame takes the photograph.
        const float a = CameraToolIndicator::FrameHalfSide(gui->orthographicSize, gui->Aspect());
        auto& middle = ZoomGuiButton<Button>(scene, "MiddleIndicator", &root.transform(), {2 * a, 2 * a, 1}, *gui, false);
        middle.transform().SetPosition(centre);
        middle.animateSelectedTarget = false;
        indicator.MiddleIndicator = &middle.transform();
        indicator.button = &middle;
        // The signs point from each corner towards the middle: the top left bracket opens right
        // and down, hence (1, -1).
        const std::pair<const char*, Vector2> corners[] = {
            {"TopLeftFrame", {1, -1}}, {"TopRightFrame", {-1, -1}}, {"BottomLeftFrame", {1, 1}}, {"BottomRightFrame", {-1, 1}}};
        for (const auto& [name, s] : corners) {
            GameObject& c = ZoomGuiMeshObject(scene, name, &root.transform(), ZoomGuiCorner(s.x, s.y));
            c.transform().SetPosition(centre);
            // Compared as strings, because comparing the char pointers would compare addresses.
            // The last branch takes whatever is left, so a fifth name would overwrite
            // BottomRightFrame.
            Ref<Transform>* slot = std::string(name) == "TopLeftFrame"    ? &indicator.TopLeftFrame
                                   : std::string(name) == "TopRightFrame" ? &indicator.TopRightFrame
                                   : std::string(name) == "BottomLeftFrame" ? &indicator.BottomLeftFrame
                                                                            : &indicator.BottomRightFrame;
            *slot = &c.transform();
        }
        return root;
    });
}

void BuildPhotoPreview(Scene& scene, Camera& gui) {
    GameObject& root = scene.CreateGameObject("PhotoPreview");
    root.SetLayer(GuiLayer);
    auto& preview = root.AddComponent<PhotoPreview>();
    auto photo = std::make_shared<Material>(Shaders::Builtin("Unlit"), "Photo preview");
    GameObject& quad = ZoomGuiMeshObject(scene, "Preview", &root.transform(), Primitives::Quad(1, 1), photo);
    // A white border around the picture, like a print.
    GameObject& border = ZoomGuiMeshObject(scene, "PreviewBorder", &quad.transform(), Primitives::Quad(1.06f, 1.06f),
                                           std::make_shared<Material>(Shaders::Builtin("Unlit"), "Print border"));
    // Slightly behind the picture, which covers all but a rim of 0.03 on each side. As a child of
    // the picture's quad the border follows its place and scale.
    border.transform().SetLocalPosition({0, 0, 0.01f});
    preview.Preview = &quad.transform();
    auto dim = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "Photo backdrop");
    dim->SetColor(Color(0, 0, 0, 0));
    auto& backdrop = ZoomGuiButton<Button>(scene, "PhotoBackground", &root.transform(), {1, 1, 0.1f}, gui, false);
    backdrop.animateSelectedTarget = false;
    // Look and hit box are both one unit square, so scaling the backdrop's object keeps them
    // matched.
    GameObject& backdropLook = ZoomGuiMeshObject(scene, "Backdrop", &backdrop.transform(), Primitives::Quad(1, 1), dim);
    (void)backdropLook;
    preview.Background = &backdrop;
    backdrop.Disable();
}

}  // namespace

void BuildZoomViewGui(Scene& scene) {
    // Found by its object: while the scene is built, components are not enabled yet.
    GameObject* conductor = scene.Find("CameraController");
    GuiController* controller = conductor ? conductor->GetComponent<GuiController>() : nullptr;
    Camera* gui = controller ? controller->GuiCamera.Get() : nullptr;
    // With the object, the controller or the camera absent nothing is built and nothing is logged;
    // the controller's pointers stay as they were.
    if (!gui) return;
    GameObject& barObject = scene.CreateGameObject("ZoomInToolBar");
    barObject.SetLayer(GuiLayer);
    auto& food = barObject.AddComponent<FoodTool>();
    auto& camera = barObject.AddComponent<CameraTool>();
    camera.AnimalMask = 1u << AnimalTapLayer;
    camera.CameraIndicatorPrefab = ViewfinderPrefab(gui);
    // From the collider up to its animal, then down to the animal's bones and the head bone. Null
    // comes back when the collider belongs to no animal, or the animal has no bones or no head
    // bone set.
    camera.SubjectOf = [](Collider& c) -> Transform* {
        AnimalGameObject* animal = c.gameObject().GetComponentInParent<AnimalGameObject>();
        const Bones* bones = animal ? animal->GetComponentInChildren<Bones>() : nullptr;
        return bones && bones->TopHeadBone ? bones->TopHeadBone.Get() : nullptr;
    };
    auto& bar = barObject.AddComponent<ZoomInToolBar>();
    bar.cameraTool = &camera;
    bar.foodTool = &food;
    // Has to come before the close button below, which is given bar.foodBar to close.
    bar.foodBar = &BuildFoodBar(scene, *gui, barObject.transform());
    bar.foodBar->foodTool = &food;

    // No parent: the camera, close and tab buttons are root objects, so the food bar's slide does
    // not carry them off.
    auto& cameraButton = ZoomGuiButton<CameraButton>(scene, "CameraButton", nullptr, {1.1f, 1.1f, 1}, *gui, false);
    cameraButton.transform().SetPosition(gui->ViewportToWorldPoint({0.92f, 0.55f, ZoomGuiDepth}));
    cameraButton.transform().SetLocalScale(Vector3(ToolBarView::BarUnit(gui->orthographicSize, gui->Aspect())));
    auto [cameraMesh, cameraMaterial] = ZoomGuiArt("Gui/Buttons/Camera", ZoomGuiCameraMesh());
    ZoomGuiMeshObject(scene, "CameraIcon", &cameraButton.transform(), cameraMesh, cameraMaterial);
    cameraButton.Disable();
    // Disabled and inactive are separate states, and both have to be undone to show the button.
    // The close button below starts the same way; the tab is just disabled.
    cameraButton.gameObject().SetActive(false);
    bar.cameraButton = &cameraButton;

    // The close button after the last box puts the food bar away; the tab at the right edge, in the
    // boxes' row, brings it back.
    const float unit = ToolBarView::BarUnit(gui->orthographicSize, gui->Aspect());
    auto& close = ZoomGuiButton<CloseButton>(scene, "CloseButton", nullptr, {1.1f, 1.1f, 1}, *gui, false);
    close.transform().SetPosition(gui->ViewportToWorldPoint({0.92f, 0.87f, ZoomGuiDepth}));
    close.transform().SetLocalScale(Vector3(unit * 0.8f));
    auto [closeMesh, closeMaterial] = ZoomGuiArt("Gui/Buttons/Close", Primitives::Quad());
    ZoomGuiMeshObject(scene, "CloseIcon", &close.transform(), closeMesh, closeMaterial);
    close.closes = bar.foodBar;
    close.Disable();
    close.gameObject().SetActive(false);
    bar.closeButton = &close;

    // The tab's hit box is 3.2 units wide, the tab itself the inner 0.8 of it, so that what peeks in
    // (12 % of the box) is the tab's rounded end with its grip, a finger's width. Its place is with the
    // hit box's right side on the screen's right edge.
    auto& tabButton = ZoomGuiButton<Button>(scene, "FoodBarTab", nullptr, {3.2f, 1.4f, 1}, *gui, false);
    tabButton.TouchButton->AllowRollout = true;  // let go anywhere after a pull
    const Vector3 edge = gui->ViewportToWorldPoint({1, 0.87f, ZoomGuiDepth});
    tabButton.transform().SetPosition(edge - Vector3(1.6f * unit, 0, 0));
    tabButton.transform().SetLocalScale(Vector3(unit));
    auto [tabMesh, tabMaterial] = ZoomGuiArt("Gui/Plates/SideTab", Primitives::Quad());
    GameObject& tabIcon = ZoomGuiMeshObject(scene, "SideTabIcon", &tabButton.transform(), tabMesh, tabMaterial);
    // The flat side on the right edge: the tab turned half round about the view axis, at the hit
    // box's inner half.
    tabIcon.transform().SetLocalPosition({-1.2f, 0, 0});
    tabIcon.transform().SetLocalRotation(Quat::AngleAxis(180, Vec::Forward));
    // For a mesh one unit wide the tab covers x -1.6 to -0.8, the left quarter of a hit box that
    // runs from -1.6 to 1.6. Its height of 1.1 leaves 0.15 of hit area above and below.
    tabIcon.transform().SetLocalScale({0.8f, 1.1f, 1});
    auto& tab = tabButton.gameObject().AddComponent<RotationButton>();
    tab.FlipX = false;
    tab.SkipZ = true;
    tab.BackupCamera = gui;
    tabButton.Disable();
    bar.sideTab = &tab;
    bar.sideTabButton = &tabButton;
    // Handed over when the pointers above are all set, so the controller gets a complete bar.
    controller->zoomInToolBar = &bar;
    controller->cameraButton = &cameraButton;
    BuildPhotoPreview(scene, *gui);
}

}  // namespace florimo::content
