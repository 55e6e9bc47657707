#pragma once
// The photo camera of the zoom view: its own camera with a sky, the depth-of-field copy shader and the
// focus point, copying the zoom camera's pose for each picture.
#include <memory>

namespace engine {
class Camera;
class Scene;
class Shader;
}  // namespace engine

namespace florimo {
class ScreenShotCameraController;
}

namespace florimo::content {

// The copy from the photo's target into the picture: each pixel blurred over a disc that grows with
// its distance from the focus (reads "_MainTex", "_DepthTex", "_Focus" (distance, near, far),
// "_Blur" (widest radius in source pixels, aperture) and "_SourceTexel").
[[nodiscard]] std::shared_ptr<engine::Shader> PhotoDepthOfFieldShader();

ScreenShotCameraController& BuildPhotoCamera(engine::Scene& scene, engine::Camera& zoomCamera);

}  // namespace florimo::content
