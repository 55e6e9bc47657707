/*
 * Shows picture bubbles that grow from nothing, stay with a transform, face the camera and shrink
 * away again. A request enters through the pool, which takes the next popup in turn and starts it;
 * the popup then runs a scale tween, and a timed one also runs a timer that ends it. Tweens, timer
 * and per-frame update cooperate through the shared state and cancel flag: a tween writes the
 * scale only while the state is its own, and a raised flag leads to the pop-out.
 */
#include "src/animals/Popup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "src/cameras/CameraController.h"
#include "src/foundation/SimplyTween.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Transform;
using engine::Vector3;

namespace {
// A held bubble is pushed this far along its facing axis once the camera is PushDistance away or more,
// proportionally less when it is closer.
constexpr float PushLength = 1.5f;
constexpr float PushDistance = 5;
}  // namespace

// --- Popup ---

void Popup::Cache() {
    // Begin may run before Awake, so each entry point calls this and only the first call does the
    // work. That also keeps orgMesh the mesh from before any swap.
    if (cached) return;
    cached = true;
    trans = &transform();
    rend = GetComponent<engine::MeshRenderer>();
    mf = GetComponent<engine::MeshFilter>();
    if (mf) orgMesh = mf->SharedMesh();
    if (rend) {
        mat = rend->GetMaterial();
        rend->castShadows = false;
        rend->receiveShadows = false;
    }
}

void Popup::Awake() {
    Cache();
    // A popup already started before Awake must stay visible, hence the check of Showing.
    if (rend && !Showing) rend->SetEnabled(false);
}

void Popup::Start() {
    Cache();
    cc = CameraController::Instance();
    natureController = NatureController::Instance();
    if (!Showing) state = State::Idle;
}

float Popup::Scale() const { return trans ? trans->LocalScale().x : 0; }

void Popup::SetScale(float s) {
    if (trans) trans->SetLocalScale(Vector3(s));
}

void Popup::Show(Transform* follow, const Vector3& off, float delay, float spd, float scale,
                 std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh) {
    Begin(follow, off, delay, spd, scale, std::move(texture), std::move(mesh), false);
}

void Popup::Pop(Transform* follow, const Vector3& off, float delay, float duration, float spd, float scale,
                std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh) {
    Begin(follow, off, delay, spd, scale, std::move(texture), std::move(mesh), true);
    StartCoroutine(PopTimer(delay, duration));
}

void Popup::Begin(Transform* follow, const Vector3& off, float delay, float spd, float scale,
                  std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Mesh> mesh, bool timed) {
    Cache();
    // A recycled popup drops what its last use still had running, so an old pop-in, pop-out or timer
    // cannot finish this one early.
    StopAllCoroutines();
    if (!natureController) natureController = NatureController::Instance();
    if (!cc) cc = CameraController::Instance();
    if (rend) rend->SetEnabled(true);
    // The texture is copied here and moved into Tex further down; the order matters, since a
    // moved-from pointer would be null.
    if (mat) mat->SetMainTexture(texture);
    offset = off;
    SetScale(0);
    Follow = follow;
    // Remembers that there was a target at all, so that a lost one can be told from a popup
    // started without one.
    followed = follow != nullptr;
    maxScale = scale;
    Showing = true;
    speed = spd;
    Tex = std::move(texture);
    // Without a mesh of its own the popup goes back to the original, or a recycled one would keep
    // the mesh of its last use.
    if (mf) mf->SetSharedMesh(mesh ? std::move(mesh) : orgMesh);
    cancelFlag = false;
    poping = timed;
    state = State::Showing;
    fromScale = 0;
    if (follow) trans->SetPosition(follow->Position() + offset);
    StartCoroutine(SimplyTween::StartTweenCO(
        [this](float progress) {
            // Once a pop-out has begun it owns the scale, and this tween must no longer write it.
            if (state != State::Showing) return true;
            SetScale(Lerp(fromScale, maxScale, progress));
            if (progress == 1) {
                state = State::Idle;
                cancelFlag = false;
            }
            return true;
        },
        speed, PopInCurve, delay));
}

// Time runs from the start of the pop, so the pop-in counts as part of the duration: with delay
// 0.5 and duration 2 the pop-out begins about 2.5 seconds after the call.
engine::Sequence Popup::PopTimer(float delay, float duration) {
    float t = 0;
    for (;;) {
        co_await engine::EndOfFrame{};
        t += engine::Time::deltaTime;
        if (cancelFlag) {
            if (state != State::Hiding) PopOut();
            co_return;
        }
        if (t >= delay + duration) {
            if (poping && state == State::Idle) PopOut();
            co_return;
        }
    }
}

void Popup::PopOut() {
    // Shrinks from the scale reached so far, so a pop-in cut short at 0.4 goes down from 0.4
    // without a jump.
    fromScale = Scale();
    state = State::Hiding;
    StartCoroutine(SimplyTween::StartTweenCO(
        [this](float progress) {
            if (state != State::Hiding) return true;
            SetScale(Lerp(fromScale, 0, progress));
            if (progress == 1) {
                if (rend) rend->SetEnabled(false);
                // Showing stays true until the shrinking ends, so the popup keeps following and
                // facing the camera meanwhile. Clearing it here stops LateUpdate from enabling the
                // renderer again.
                Showing = cancelFlag = poping = false;
                Follow.Reset();
                followed = false;
                state = State::Idle;
            }
            return true;
        },
        speed, PopOutCurve, 0));
}

void Popup::FaceCamera() {
    const engine::Camera* cam = cc ? cc->MainCamera() : nullptr;
    if (!cam) return;
    const Vector3 toPopup = trans->Position() - cam->transform().Position();
    // The picture side looks back along the popup's -z: its forward points away from the camera.
    if (glm::dot(toPopup, toPopup) > 1e-8f) trans->SetRotation(engine::Quat::LookRotation(toPopup, cam->transform().Up()));
}

void Popup::LateUpdate() {
    if (!Showing) return;
    if (Transform* follow = Follow.Get()) {
        // Starting from the unpushed position each frame keeps the push below from adding up.
        trans->SetPosition(follow->Position() + offset);
        if (!poping) {
            const engine::Camera* cam = cc ? cc->MainCamera() : nullptr;
            const float d = cam ? glm::length(cam->transform().Position() - trans->Position()) : 0;
            // Forward still holds the last facing, away from the camera, so the bubble moves back
            // from the viewer: by 0.75 at distance 2.5, by 1.5 from distance 5 on.
            trans->SetPosition(trans->Position() + trans->Forward() * (PushLength * Clamp01(d / PushDistance)));
        }
    }
    if (followed && !Follow) cancelFlag = true;  // what it followed is gone
    FaceCamera();
    // A timed pop's cancel is seen by its timer; after the timer has given up, here.
    if (cancelFlag && state != State::Hiding) PopOut();
    // Set anew each frame, so bubbles vanish in the overview and return after it while their
    // tweens and timers run on.
    if (rend) rend->SetEnabled(!(natureController && natureController->ViewMode == NatureViewMode::OverView));
}

// --- PopupPool ---

void PopupPool::Start() {
    trans = &transform();
    // A request may have filled the pool before Start; filling it again would double it.
    if (popups.empty()) CreatePopups();
}

void PopupPool::CreatePopups() {
    trans = &transform();
    engine::Scene& scene = gameObject().scene();
    if (!PopupPrefab || !PopupPrefab->Valid())
        engine::Log::Warning("PopupPool: no popup template; popups are drawn as plain bubbles");
    for (int i = 0; i < MaxPopups; ++i) {
        engine::GameObject* go = nullptr;
        if (PopupPrefab && PopupPrefab->Valid()) {
            go = &scene.Instantiate(*PopupPrefab, Vector3(0), engine::Quat::Identity, trans);
        } else {
            go = &scene.CreateGameObject("Popup", trans);
            go->AddComponent<engine::MeshFilter>();
            // Each plain bubble gets a new material, so setting one's picture leaves the others
            // alone.
            go->AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>(engine::Shaders::Builtin("Unlit/Transparent"), "Popup"));
        }
        Popup* p = go->GetComponent<Popup>();
        if (!p) p = &go->AddComponent<Popup>();
        popups.emplace_back(p);
    }
}

Popup* PopupPool::NextPopup() {
    if (popups.empty()) CreatePopups();
    if (popups.empty()) return nullptr;
    // Goes round the ring, with three popups 0, 1, 2, 0, and takes the next one even if it is
    // still showing. The result is null if the pool stays empty or that popup is gone, so callers
    // must check it.
    popupI = (popupI + 1) % static_cast<int>(popups.size());
    return popups[static_cast<size_t>(popupI)].Get();
}

Popup* PopupPool::Pop(Transform* follow, const Vector3& offset, std::shared_ptr<engine::Texture> texture, float delay,
                      float duration, float speed, float scale, std::shared_ptr<engine::Mesh> mesh) {
    Popup* p = NextPopup();
    if (p) p->Pop(follow, offset, delay, duration, speed, scale, std::move(texture), std::move(mesh));
    return p;
}

Popup* PopupPool::Show(Transform* follow, const Vector3& offset, std::shared_ptr<engine::Texture> texture, float delay,
                       float speed, float scale, std::shared_ptr<engine::Mesh> mesh) {
    Popup* p = NextPopup();
    if (p) p->Show(follow, offset, delay, speed, scale, std::move(texture), std::move(mesh));
    return p;
}

bool PopupPool::RemoveAll(const Transform* follow) {
    bool any = false;
    // Popups that have finished hold no target and would all match a null one.
    if (!follow) return false;
    for (auto& ref : popups)
        if (Popup* p = ref.Get(); p && p->Follow.Get() == follow) {
            p->Stop();
            any = true;
        }
    return any;
}

bool PopupPool::AnyShowsTexture(const std::shared_ptr<engine::Texture>& texture) const {
    if (!texture) return false;
    return std::any_of(popups.begin(), popups.end(), [&](const engine::Ref<Popup>& ref) {
        const Popup* p = ref.Get();
        // Tex outlives the pop-out, so Showing must be checked too; a popup still shrinking counts
        // as showing.
        return p && p->Showing && p->Tex == texture;
    });
}

}  // namespace florimo
