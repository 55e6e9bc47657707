#pragma once
// What the camera controller asks of each view camera (the overview and the zoom view).
namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace florimo {

class CullableCamera;

class IMainCameraController {
public:
    virtual ~IMainCameraController() = default;
    [[nodiscard]] virtual engine::Camera* GetCamera() = 0;
    [[nodiscard]] virtual CullableCamera* GetCullableCamera() = 0;
    [[nodiscard]] virtual engine::Transform* GetTrans() = 0;
    // Starts the camera if needed and switches its object on (and its input, for the zoom view).
    virtual void EnableCamera() = 0;
    virtual void DisableCamera() = 0;
};

}  // namespace florimo
