/*
 * Lays out the interface's art in rows before the interface camera, over a complete world. The
 * world, views and plants are built first, because the camera is found by name among the views'
 * objects and the art must be registered before its meshes load. Each picture then becomes an
 * object placed by viewport point through GalleryPiece, or through OnPlate when it needs a plate
 * behind it. A running column counter moves along each row.
 */
#include "content/gui/GuiGallery.h"

#include <string>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "content/cameras/ViewsScene.h"
#include "content/gui/GuiArt.h"
#include "content/light/LightContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {
using namespace engine;

namespace {
// One picture on the interface camera at a viewport point, `size` world units across.
GameObject& GalleryPiece(Scene& scene, Camera& gui, const std::string& path, Vector2 viewport, float size,
                         float depth = 10, const Quaternion& rotation = Quat::Identity) {
    GameObject& go = scene.CreateGameObject(path);
    go.SetLayer(GuiLayer);
    // The viewport point's third value is the distance from the camera. With an orthographic
    // camera it decides what covers what and leaves the size unchanged.
    go.transform().SetPosition(gui.ViewportToWorldPoint({viewport.x, viewport.y, depth}));
    go.transform().SetRotation(rotation);
    go.transform().SetLocalScale(Vector3(size));
    go.AddComponent<MeshFilter>().SetSharedMesh(Resources::Load<Mesh>(path));
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(Resources::Load<Material>("Gui/Materials/Icon"));
    r.castShadows = r.receiveShadows = false;
    return go;
}

// A picture standing on a round plate, as the bars show them.
void OnPlate(Scene& scene, Camera& gui, const std::string& path, Vector2 viewport, float size) {
    // Plate and picture can share one position: the plate's mesh lies at z of 0 and beyond, the
    // picture's at 0 and nearer, so the picture comes out in front.
    GalleryPiece(scene, gui, "Gui/Plates/Round", viewport, size);
    GalleryPiece(scene, gui, path, viewport, size);
}
}  // namespace

void BuildGuiGallery(Scene& scene, std::optional<DayTime> hold) {
    RegisterTreeContent();
    BuildWorld(scene, false);
    BuildViews(scene, StartView::Overview);
    BuildDayCycle(scene, hold);
    BuildTrees(scene);
    BuildGroundCover(scene);
    RegisterAnimalModels();
    RegisterGuiArt();
    GameObject* camObject = scene.Find("GuiCamera");
    // Without the interface camera there is nothing to place the pictures by, so the world stays
    // and the gallery is left out.
    if (!camObject) return;
    Camera& gui = *camObject->GetComponent<Camera>();
    // The bar unit: a tenth of the visible width.
    const float unit = 2 * gui.orthographicSize * (16.0f / 10.0f) * 0.6f / 6;
    // Gives the centre of a cell in a grid ten columns wide: column 0 is at x = 0.05, column 9 at
    // 0.95, and an eleventh would fall off the screen. Rows go down, so row 3 is at 0.93 - 0.465 =
    // 0.465.
    auto at = [](int column, int row) { return Vector2(0.05f + 0.1f * static_cast<float>(column), 0.93f - 0.155f * static_cast<float>(row)); };

    // Row 0: the whole buttons and the tools.
    const std::vector<std::string> buttons = {"Gui/Buttons/Play", "Gui/Buttons/Home", "Gui/Buttons/Back",
                                              "Gui/Buttons/Close", "Gui/Buttons/Camera"};
    int col = 0;
    for (const auto& b : buttons) GalleryPiece(scene, gui, b, at(col++, 0), unit);
    // The camera button again, turned half round to show the cross on its back. With the five
    // buttons before it and the four tools after it, the row is exactly full.
    GalleryPiece(scene, gui, "Gui/Buttons/Camera", at(col++, 0), unit, 10, Quat::Euler(0, 180, 0));
    for (const char* t : {"Gui/Icons/Zoom", "Gui/Icons/Raise", "Gui/Icons/Dig", "Gui/Icons/RemoveTree"})
        OnPlate(scene, gui, t, at(col++, 0), unit);
    // Row 1: saplings and trees of each kind.
    col = 0;
    for (TreeCategory k : GuiTreeKinds) OnPlate(scene, gui, SaplingIconPath(k), at(col++, 1), unit);
    for (TreeCategory k : GuiTreeKinds) OnPlate(scene, gui, TreeIconPath(k), at(col++, 1), unit);
    // Row 2: the animals, then the plates alone.
    col = 0;
    for (AnimalCategory a : AllSpecies) OnPlate(scene, gui, AnimalIconPath(a), at(col++, 2), unit);
    // The column isn't advanced here, so the marker lands on this same plate. Its depth of 9.9
    // puts it 0.1 nearer the camera, in front of the plate.
    GalleryPiece(scene, gui, "Gui/Plates/Round", at(col, 2), unit);
    GalleryPiece(scene, gui, "Gui/Plates/TreeMarker", at(col++, 2), unit, 9.9f);
    GalleryPiece(scene, gui, "Gui/Plates/SideTab", at(col++, 2), unit);
    // Row 3: the food boxes with three items each, and the items alone.
    col = 0;
    for (FoodCategory f : GuiFoods) {
        const Vector2 p = at(col++, 3);
        // The items stand 0.025 of the screen's width apart at 0.4 of the box's size. Their depth
        // of 10.05 sets them slightly behind the box's origin, so that the crate's front can cover
        // them.
        GalleryPiece(scene, gui, FoodBoxPath(f), p, unit);
        for (int i = 0; i < 3; ++i)
            GalleryPiece(scene, gui, FoodIconPath(f), p + Vector2(-0.025f + 0.025f * static_cast<float>(i), 0.005f),
                         unit * 0.4f, 10.05f);
    }
    for (FoodCategory f : GuiFoods) OnPlate(scene, gui, FoodIconPath(f), at(col++, 3), unit);
    // Row 4: the bar under a tool bar, in two colours.
    GameObject& left = GalleryPiece(scene, gui, "Gui/Plates/BarLeft", {0.5f, 0.32f}, unit * 1.4f);
    // Both halves take the same point because their meshes already lie to either side of x = 0.
    // Together they make a band 2 * 1.4 = 2.8 units long.
    GameObject& right = GalleryPiece(scene, gui, "Gui/Plates/BarRight", {0.5f, 0.32f}, unit * 1.4f);
    for (auto [go, color] : {std::pair{&left, Color(0.55f, 0.85f, 0.45f, 1)}, std::pair{&right, Color(0.45f, 0.75f, 0.95f, 1)}}) {
        // Each half gets its own copy of the material; setting the tint on the loaded one would
        // colour every other picture too.
        auto m = std::make_shared<Material>(*Resources::Load<Material>("Gui/Materials/Icon"));
        m->SetColor("_TintColor", color);
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    }
    // Row 5: the logo with its bird, and the photograph's logo picture.
    GalleryPiece(scene, gui, "Gui/Logo/Mark", {0.12f, 0.12f}, unit * 1.2f);
    GameObject& title = GalleryPiece(scene, gui, "Gui/Logo/Title", {0.4f, 0.12f}, unit * 1.6f);
    if (auto bird = Resources::Load<Prefab>("Gui/Logo/Bird")) {
        // The perch is in the title's mesh units, so it goes through the title's transform: 0.48 *
        // 1.6 puts the feet about 0.77 units above the title's centre. The bird takes the same
        // scale below to keep its proportion to the title.
        GameObject& b = scene.Instantiate(*bird, title.transform().TransformPoint(LogoBirdPerch));
        b.transform().SetLocalScale(Vector3(unit * 1.6f));
        // The renderer sits below the root, so setting the layer on the root alone would not reach
        // it.
        b.SetLayerRecursively(GuiLayer);
        if (auto* anim = b.GetComponent<Animation>()) {
            // The idle clip plays standing on the root's origin, which keeps the bird on its
            // perch.
            anim->clip = "birdIdle";
            anim->playAutomatically = true;
        }
    }
    if (auto logo = Resources::Load<Texture2D>(LogoPicturePath(768))) {
        GameObject& q = scene.CreateGameObject("LogoPicture");
        q.SetLayer(GuiLayer);
        q.transform().SetPosition(gui.ViewportToWorldPoint({0.8f, 0.12f, 10}));
        // Twice as wide as high, like the 192 x 96 picture, so it isn't stretched.
        q.transform().SetLocalScale(Vector3(unit * 2, unit, 1));
        q.AddComponent<MeshFilter>().SetSharedMesh(Primitives::Quad(1, 1));
        auto m = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "LogoPicture");
        m->SetMainTexture(logo);
        auto& r = q.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(m);
        r.castShadows = r.receiveShadows = false;
    }
}

}  // namespace florimo::content
