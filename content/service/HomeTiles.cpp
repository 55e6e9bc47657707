#include "content/service/HomeTiles.h"

#include <cmath>

#include "content/cameras/ViewsScene.h"
#include "content/core/LowPoly.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/input/STColliderButton.h"
#include "src/service/Controller.h"
#include "src/service/Promo.h"

namespace florimo::content {
using namespace engine;

namespace {
constexpr float TileRadius = 0.5f;  // world units of the interface camera (10 units high)

// Pops in when shown, gives way under a finger.
class TileMotion final : public Component {
public:
    STColliderButton* button = nullptr;
    float scale = 0;
    void OnEnable() override { scale = 0; }
    void Update() override {
        const float target = button && button->IsDown() ? 0.86f : 1.0f;
        scale += (target - scale) * std::min(1.0f, 14 * Time::unscaledDeltaTime);
        transform().SetLocalScale(Vector3(scale));
    }
};

// The promotion tile shows the sibling game's picture, as the cross-promotion service fetched it, over
// its plate; the star stays beneath for a tile without one.
class PromoTilePicture final : public Component {
public:
    GameObject* picture = nullptr;
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> shown;
    void Update() override {
        // The promotion component lives on the controller's "Promo" child.
        const Controller* controller = Controller::Existing();
        const Transform* child = controller ? controller->transform().Find("Promo") : nullptr;
        const Promo* promo = child ? child->gameObject().GetComponent<Promo>() : nullptr;
        std::shared_ptr<Texture2D> image = promo && promo->IsComplete() ? promo->Image : nullptr;
        if (image == shown) return;
        shown = image;
        if (image) material->SetMainTexture(image);
        picture->SetActive(image != nullptr);
    }
};

// A square facing the camera above the plate's top (the model's y), the picture upright (z up).
std::shared_ptr<Mesh> PromoPictureMesh(float side, float height) {
    const float h = side / 2;
    const Vector3 vertices[4] = {{-h, height, -h}, {h, height, -h}, {h, height, h}, {-h, height, h}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int triangles[6] = {0, 2, 1, 0, 3, 2};
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "PromoPicture";
    mesh->SetVertices(vertices);
    mesh->SetUv(uv);
    mesh->SetTriangles(triangles, 0, true);
    return mesh;
}

// Seen from the interface camera the plate's top faces it: the model is built with y up and turned
// so that y points at the camera and z up the screen.
std::shared_ptr<Mesh> TileMesh(HomeTile tile) {
    LowPolyBuilder b(17 + static_cast<unsigned>(tile));
    const Color plates[3] = {Color(0.45f, 0.68f, 0.93f, 1), Color(1.0f, 0.72f, 0.36f, 1), Color(0.86f, 0.52f, 0.86f, 1)};
    const Color rim = plates[static_cast<int>(tile)] * 0.62f;
    const Color cream(1.0f, 0.98f, 0.92f, 1);
    b.AddFrustum(Vector3(0, -0.05f, 0), TileRadius * 1.08f, 0.05f, TileRadius * 1.08f, 14, Color(rim.r, rim.g, rim.b, 1), true, true);
    b.AddFrustum(Vector3(0, 0, 0), TileRadius, 0.08f, TileRadius * 0.94f, 14, plates[static_cast<int>(tile)], true, true);
    const float top = 0.08f;
    switch (tile) {
        case HomeTile::Settings: {
            b.AddFrustum(Vector3(0, top, 0), 0.24f, 0.06f, 0.24f, 10, cream, false, true);
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * 0.785398f;
                b.AddFrustum(Vector3(std::sin(a) * 0.27f, top, std::cos(a) * 0.27f), 0.075f, 0.06f, 0.075f, 4, cream,
                             false, true, a * 57.2958f + 45);
            }
            b.AddFrustum(Vector3(0, top + 0.06f, 0), 0.1f, 0.01f, 0.1f, 8, rim, false, true);
            break;
        }
        case HomeTile::Parents:
            b.AddFrustum(Vector3(-0.1f, top, 0.17f), 0.085f, 0.06f, 0.085f, 8, cream, false, true);
            b.AddFrustum(Vector3(-0.1f, top, -0.1f), 0.17f, 0.06f, 0.17f, 3, cream, false, true, 180);
            b.AddFrustum(Vector3(0.15f, top, 0.04f), 0.06f, 0.06f, 0.06f, 8, cream, false, true);
            b.AddFrustum(Vector3(0.15f, top, -0.14f), 0.12f, 0.06f, 0.12f, 3, cream, false, true, 180);
            break;
        case HomeTile::Promo:
            b.AddFrustum(Vector3(0, top, 0.0f), 0.3f, 0.06f, 0.3f, 3, cream, false, true, 180);
            b.AddFrustum(Vector3(0, top, 0.0f), 0.3f, 0.06f, 0.3f, 3, cream, false, true, 0);
            b.AddFrustum(Vector3(0, top + 0.06f, 0), 0.09f, 0.01f, 0.09f, 6, plates[2], false, true);
            break;
    }
    return b.Build("HomeTile");
}
}  // namespace

GameObject* MakeHomeTile(Scene& scene, HomeTile tile) {
    GameObject* camObject = scene.Find("GuiCamera");
    Camera* gui = camObject ? camObject->GetComponent<Camera>() : nullptr;
    if (!gui) return nullptr;
    static const char* names[3] = {"SettingsTile", "ParentsTile", "PromoTile"};
    // Centres from the nearest side edge, in units of the interface camera (10 units high), and the
    // top edge: the grown-ups' two tiles in the top-left corner, the promotion at the top right.
    const float fromSide[3] = {0.85f, 2.1f, 0.85f};
    scene.BeginBuild();
    GameObject& go = scene.CreateGameObject(names[static_cast<int>(tile)]);
    go.SetLayer(GuiLayer);
    const float width = 2 * gui->orthographicSize * gui->Aspect();
    const float side = fromSide[static_cast<int>(tile)] / width;
    const float x = tile == HomeTile::Promo ? 1 - side : side;
    const float y = 1 - 0.85f / (2 * gui->orthographicSize);
    go.transform().SetPosition(gui->ViewportToWorldPoint({x, y, 10}));
    go.transform().SetRotation(Quat::Euler(-90, 0, 0));
    go.transform().SetLocalScale(Vector3(0));
    go.AddComponent<MeshFilter>().SetSharedMesh(TileMesh(tile));
    auto& renderer = go.AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(Shaders::Builtin("Unlit"), "HomeTile");
    material->SetMainTexture(TreePalette::Texture());
    renderer.SetSharedMaterial(material);
    renderer.castShadows = false;
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(Vector3(TileRadius * 2.2f, 0.4f, TileRadius * 2.2f));
    auto& button = go.AddComponent<STColliderButton>();
    button.MainCamera = gui;
    button.Priority = 4;
    go.AddComponent<TileMotion>().button = &button;
    if (tile == HomeTile::Promo) {
        GameObject& picture = scene.CreateGameObject("PromoPicture", &go.transform());
        picture.SetLayer(GuiLayer);
        picture.AddComponent<MeshFilter>().SetSharedMesh(PromoPictureMesh(0.76f, 0.16f));
        auto& pictureRenderer = picture.AddComponent<MeshRenderer>();
        auto pictureMaterial = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "PromoPicture");
        pictureRenderer.SetSharedMaterial(pictureMaterial);
        pictureRenderer.castShadows = false;
        picture.SetActive(false);
        auto& shows = go.AddComponent<PromoTilePicture>();
        shows.picture = &picture;
        shows.material = pictureMaterial;
    }
    go.SetActive(false);
    scene.EndBuild();
    return &go;
}

}  // namespace florimo::content
