/*
 * Builds a second camera that takes pictures from the zoom camera's view, and the shader that
 * softens what lies out of focus in them. BuildPhotoCamera sets up one object with the camera, its
 * sky and the ScreenShotCameraController, plus a separate object for the focus point, and hands
 * the controller all it works with. The shader is shared, while cameras and focus objects are made
 * anew on each call.
 */
#include "content/cameras/PhotoCamera.h"

#include "content/device/DeviceFilters.h"
#include "content/light/LightContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "src/cameras/ScreenShotCameraController.h"

namespace florimo::content {
using namespace engine;

namespace {

// Positions go out as clip coordinates with no camera matrix, so the mesh drawn must itself span
// -1 to 1 to cover the target.
const char* const kPhotoBlitVertex = R"(
out vec2 v_Uv;
void main() {
    v_Uv = a_Uv;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
)";

// Twelve taps on a sunflower spiral around each pixel, scaled by its blur; a tap counts by its own
// blur, so a sharp subject does not bleed into the soft background around it.
const char* const kPhotoBlitFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _DepthTex;
uniform vec4 _Focus;
uniform vec4 _Blur;
uniform vec4 _SourceTexel;
in vec2 v_Uv;

float PhotoDistance(vec2 uv) {
    float d = texture(_DepthTex, uv).r * 2.0 - 1.0;
    float n = _Focus.y;
    float f = _Focus.z;
    return 2.0 * n * f / (f + n - d * (f - n));
}

float PhotoBlur(float z) {
    return clamp(abs(z - _Focus.x) / max(z, 0.001) * _Blur.y, 0.0, 1.0);
}

void main() {
    float own = PhotoBlur(PhotoDistance(v_Uv));
    vec3 sum = texture(_MainTex, v_Uv).rgb;
    float weight = 1.0;
    if (own > 0.02) {
        for (int i = 1; i <= 12; ++i) {
            float r = sqrt(float(i) / 12.0);
            float a = float(i) * 2.39996;
            vec2 uv = v_Uv + vec2(cos(a), sin(a)) * (r * _Blur.x * own) * _SourceTexel.xy;
            float w = clamp(PhotoBlur(PhotoDistance(uv)) / own, 0.0, 1.0);
            sum += texture(_MainTex, uv).rgb * w;
            weight += w;
        }
    }
    fragColor = vec4(sum / weight, 1.0);
}
)";

}  // namespace

// Blur is the distance from the focus divided by the pixel's own distance, times the aperture,
// held to 0..1. With the focus at 10, a pixel at 20 and an aperture of 1, that is 10 / 20 = 0.5,
// so a widest radius of 8 texels gives taps up to 4 texels away.
std::shared_ptr<Shader> PhotoDepthOfFieldShader() {
    // Built on the first call and then shared by later ones.
    static const std::shared_ptr<Shader> shader = [] {
        RenderState st;
        // The copy must land on each pixel whatever the depth buffer holds and whichever way the
        // mesh is wound.
        st.depthWrite = false;
        st.depthTest = DepthTest::Always;
        st.cull = CullMode::Off;
        return std::make_shared<Shader>("Hidden/PhotoDepthOfField", kPhotoBlitVertex, kPhotoBlitFragment, st,
                                        RenderQueue::Overlay);
    }();
    return shader;
}

ScreenShotCameraController& BuildPhotoCamera(Scene& scene, Camera& zoomCamera) {
    GameObject& go = scene.CreateGameObject("PhotoCamera");
    auto& cam = go.AddComponent<Camera>();
    // Read from the zoom camera at this moment, so its mask and background have to be set before
    // the call.
    cam.cullingMask = zoomCamera.cullingMask;
    cam.backgroundColor = zoomCamera.backgroundColor;
    // Well below the interface camera's depth of 10, which draws last.
    cam.depth = -10;
    AddSky(go);
    GameObject& focus = scene.CreateGameObject("PhotoFocus");
    auto& photo = go.AddComponent<ScreenShotCameraController>();
    photo.CopyCamera = &zoomCamera;
    photo.BlitShader = PhotoDepthOfFieldShader();
    // The focus has its own object, not a child of the camera, so moving the camera does not drag
    // the focus along.
    photo.dofTarget = &focus.transform();
    photo.HighresPhoto = LoadFilter("HighresPhoto");
    photo.PostEffectPhoto = LoadFilter("PostEffectPhoto");
    return photo;
}

}  // namespace florimo::content
