#pragma once
// The main scene's views: the overview and zoom-view cameras with their sky and culling companions, the
// interface camera with the screen fade and the globe, the camera controller, and the keys that stand
// in for the tool bars' view buttons. Build after the world (content::BuildWorld without its
// provisional camera).
namespace engine {
class Camera;
class Scene;
}

namespace florimo {
class CameraController;
}

namespace florimo::content {

// The interface's layer: drawn only by the interface camera.
inline constexpr int GuiLayer = 5;
// The layer of the spheres the zoom view's taps find animals by.
inline constexpr int AnimalTapLayer = 10;

enum class StartView { Home, Overview, Zoom };

// The orthographic camera that draws the interface over the world, on the interface layer.
engine::Camera& BuildGuiCamera(engine::Scene& scene);
CameraController& BuildViews(engine::Scene& scene, StartView start);

// The zoom camera at its closest to the ground (world units) and its field of view (degrees): the most
// detail of the ground that any view puts on the screen.
struct NearestGroundView {
    float distance = 2.2f;
    float fieldOfView = 55;
};
[[nodiscard]] NearestGroundView ZoomNearestGroundView();

}  // namespace florimo::content
