/*
 * Turns each fade request into one number, alpha, which tween callbacks move and ApplyColor writes
 * to the material, while LateUpdate draws the quad as long as draw is set. A request first makes
 * sure Begin has run and then takes a new fadeRun number, by which older tweens notice that they
 * have been replaced.
 */
#include "src/cameras/CameraFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shaders.h"
#include "src/foundation/SimplyTween.h"

namespace florimo {
using namespace engine;

namespace {
// Without a fade shader of the scene's, the cover is plain black whose opacity grows from alpha 0.5
// (clear) to 1 (covered).
float Opacity(float alpha) { return std::clamp((alpha - 0.5f) * 2.0f, 0.0f, 1.0f); }
}  // namespace

void CameraFade::Start() { Begin(); }

// Builds the material and mesh once, in Start or on the first request, whichever comes first,
// because another component's start-up may ask for a fade before this one has started.
void CameraFade::Begin() {
    if (started) return;
    started = true;
    cam = GetComponent<Camera>();
    fadeMaterial = FadeShader ? std::make_shared<Material>(FadeShader, "Fade")
                              : std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "Fade");
    fadeMaterial->SetRenderQueue(RenderQueue::Overlay + 100);
    quad = std::make_shared<Mesh>();
    quad->name = "FadeQuad";
    ApplyColor();
}

void CameraFade::ApplyColor() {
    if (!fadeMaterial) return;
    // A scene shader gets the raw alpha in all four channels. The built-in one gets black at the
    // converted opacity: alpha 0.75 gives (0.75 - 0.5) * 2 = 0.5, half covered.
    fadeMaterial->SetColor(FadeShader ? Color(alpha, alpha, alpha, alpha) : Color(0, 0, 0, Opacity(alpha)));
}

void CameraFade::ShowFade() {
    Begin();
    ++fadeRun;
    draw = true;
    // Opacity clamps this to full cover, while a scene shader receives the 1.5 itself. A following
    // fade-out starts from 1, not from here.
    alpha = 1.5f;
    ApplyColor();
}

void CameraFade::StartFadeIn(float duration) {
    Begin();
    const int run = ++fadeRun;
    StartCoroutine(SimplyTween::StartTweenCO(
        [this, run](float q) {
            if (run != fadeRun) return true;
            draw = true;
            alpha = 0.5f + 0.5f * q;
            ApplyColor();
            return true;
        },
        duration, FadeInCurve, 0));
}

void CameraFade::StartFadeOut(float duration) {
    Begin();
    const int run = ++fadeRun;
    StartCoroutine(SimplyTween::StartTweenCO(
        [this, run](float q) {
            // A replaced tween must leave alpha and draw alone; otherwise an old fade-out reaching
            // its end would switch off the cover of a newer fade-in.
            if (run != fadeRun) return true;
            // Runs from 1 through 0.75 at q = 0.5 down to 0.5. draw is not set here, so a fade-out
            // with no cover up shows nothing.
            alpha = 0.5f + 0.5f * (1 - q);
            ApplyColor();
            if (q >= 1) draw = false;
            return true;
        },
        duration, FadeOutCurve, 0));
}

void CameraFade::LateUpdate() {
    if (!draw || !cam || !quad) return;
    // The screen's corners just in front of the interface camera, in world space.
    const float z = cam->nearClipPlane + 0.1f;
    const float w = static_cast<float>(cam->PixelWidth()), h = static_cast<float>(cam->PixelHeight());
    // Worked out anew for each drawn frame, so the cover follows a change of screen size. The
    // small step past the near plane keeps it from being clipped.
    const Vector3 corners[4] = {cam->ScreenToWorldPoint({0, 0, z}), cam->ScreenToWorldPoint({w, 0, z}),
                                cam->ScreenToWorldPoint({w, h, z}), cam->ScreenToWorldPoint({0, h, z})};
    quad->SetVertices(corners);
    static const int triangles[6] = {0, 2, 1, 0, 3, 2};
    if (quad->GetIndices(0).empty()) quad->SetTriangles(std::span<const int>(triangles), 0, true);
    quad->RecalculateBounds();
    // The corners are already in world space, hence the identity matrix.
    Graphics::DrawMesh(quad, Matrix4x4(1), fadeMaterial, gameObject().Layer(), cam, nullptr, 0, false, false);
}

}  // namespace florimo
