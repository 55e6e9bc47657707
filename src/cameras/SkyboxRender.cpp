/*
 * Pushes the day cycle's textures and blend progress into a private material, then queues one dome
 * mesh for this camera; LateUpdate and ForceRender both end in the same Render. Until Start has
 * found a camera and copied the material, Render draws nothing.
 */
#include "src/cameras/SkyboxRender.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "src/light_sound/LightController.h"
#include "src/light_sound/Moon.h"

namespace florimo {
using namespace engine;

void SkyboxRender::Start() {
    if (started) return;
    started = true;
    cam = GetComponent<Camera>();
    lc = LightController::Instance();
    layer = gameObject().Layer();
    if (SkyboxMaterial) mat = std::make_shared<Material>(*SkyboxMaterial);
}

void SkyboxRender::ForceRender() {
    // The started guard lets this run again at no cost, so a forced render works before the
    // engine's own Start.
    Start();
    Render();
}

void SkyboxRender::Render() {
    if (!started || !cam || !mat || !SkyboxMesh) return;
    // The light controller may appear after Start ran, so it is looked up again.
    if (!lc) lc = LightController::Instance();
    if (lc) {
        if (lc->CurrentSkyTexture) mat->SetTexture("_MainTex", lc->CurrentSkyTexture);
        if (lc->NextSkyTexture) mat->SetTexture("_SecTex", lc->NextSkyTexture);
        mat->SetFloat("_Progress", lc->Progress);
    }
    const Vector3 centre = transform().Position() + Vector3(0, YOffset, 0);
    const float scale = 100 * cam->farClipPlane;
    const Matrix4x4 matrix = glm::scale(glm::translate(Matrix4x4(1), centre), Vector3(scale));
    Graphics::DrawMesh(SkyboxMesh, matrix, mat, layer, cam, nullptr, 0, false, false);
    if (Moon* moon = Moon::Instance()) moon->UpdateHolder(centre);
}

}  // namespace florimo
