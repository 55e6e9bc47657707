#pragma once
// Small textured bubbles in the world: an animal's thought (the food it wants) that follows a
// transform, faces the camera and pops in and out. PopupPool owns a fixed set of them and hands them
// out in turn, recycling the oldest.
//
// State of one popup: Idle (hidden) -> Showing (popping in) -> Idle (shown) -> Hiding -> Idle (hidden).
// A held show (Show) stays until Hide or Stop; a timed pop (Pop) pops out by itself `delay` + `duration`
// seconds after the request, provided its pop-in has finished by then. Popups are never drawn while
// the world is in the overview.
//
// Lifetime: the popups are children of the pool and live as long as it. The transform followed is a
// checked reference: when it goes, the popup pops out where it was last placed.
#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Texture;
class Transform;
}  // namespace engine

namespace florimo {

class CameraController;
class NatureController;

class Popup final : public engine::Component {
public:
    enum class State { Showing = 0, Idle = 1, Hiding = 2 };

    // --- Scene values ---
    engine::AnimationCurve PopInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve PopOutCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // --- State ---
    engine::Transform* trans = nullptr;
    engine::Ref<CameraController> cc;
    engine::MeshRenderer* rend = nullptr;
    engine::Material* mat = nullptr;  // the renderer's own copy
    engine::Ref<engine::Transform> Follow;
    engine::Vector3 offset{0};
    float maxScale = 1;
    bool Showing = false;
    bool cancelFlag = false;
    float speed = 1;      // pop-in and pop-out duration, seconds
    bool poping = false;  // a timed pop rather than a held show
    std::shared_ptr<engine::Texture> Tex;
    engine::MeshFilter* mf = nullptr;
    std::shared_ptr<engine::Mesh> orgMesh;
    State state = State::Idle;
    engine::Ref<NatureController> natureController;
    float fromScale = 0;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    // After the animation pose, so a followed bone is where it is drawn this frame.
    void LateUpdate() override;

    // --- Orders ---
    // Held until Hide or Stop. A null mesh shows the popup's own mesh.
    void Show(engine::Transform* follow, const engine::Vector3& offset, float delay, float speed, float maxScale,
              std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh = nullptr);
    // Pops in after `delay`, stays `duration` seconds and pops out.
    void Pop(engine::Transform* follow, const engine::Vector3& offset, float delay, float duration, float speed,
             float maxScale, std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh = nullptr);
    void Stop() { cancelFlag = true; }
    void Hide() { cancelFlag = true; }

    // --- Queries ---
    [[nodiscard]] float Scale() const;

private:
    void Begin(engine::Transform* follow, const engine::Vector3& offset, float delay, float speed, float maxScale,
               std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh, bool timed);
    void PopOut();
    void SetScale(float s);
    void FaceCamera();
    engine::Sequence PopTimer(float delay, float duration);
    bool cached = false;
    bool followed = false;  // shown following a transform; it pops out when that transform goes
    void Cache();
};

class PopupPool final : public SingleBehaviour<PopupPool> {
public:
    // --- Scene values ---
    std::shared_ptr<const engine::Prefab> PopupPrefab;  // needs a Popup on its root; a plain one without it
    int MaxPopups = 10;

    // --- State ---
    engine::Transform* trans = nullptr;
    std::vector<engine::Ref<Popup>> popups;
    int popupI = 0;  // index of the last popup handed out

    void Start() override;

    // A timed pop; the popup handed out, or null when the pool has none.
    Popup* Pop(engine::Transform* follow, const engine::Vector3& offset, std::shared_ptr<engine::Texture> texture,
               float delay, float duration, float speed, float scale, std::shared_ptr<engine::Mesh> mesh = nullptr);
    // Held until hidden; the popup, or null when the pool has none.
    Popup* Show(engine::Transform* follow, const engine::Vector3& offset, std::shared_ptr<engine::Texture> texture,
                float delay, float speed, float scale, std::shared_ptr<engine::Mesh> mesh = nullptr);
    // Stops every popup following `follow`; whether there was any.
    bool RemoveAll(const engine::Transform* follow);
    // Whether a popup that is up shows this texture.
    [[nodiscard]] bool AnyShowsTexture(const std::shared_ptr<engine::Texture>& texture) const;

private:
    void CreatePopups();
    Popup* NextPopup();
};

}  // namespace florimo
