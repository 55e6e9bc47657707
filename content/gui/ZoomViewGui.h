#pragma once
// The zoom view's interface, built hidden with the scene and shown by the interface's conductor: the
// five food boxes along the top, the camera button on the right, the viewfinder the photo tool shows,
// and the photo preview. Objects carry their fields' names (BlueBerryToolButton, CameraButton,
// MiddleIndicator, ...), so scripts reach them with tapon and dragfrom. Build after the touch service
// and the tools.
namespace engine {
class Scene;
}

namespace florimo::content {

void BuildZoomViewGui(engine::Scene& scene);

}  // namespace florimo::content
