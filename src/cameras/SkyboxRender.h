#pragma once
// Draws the sky around its camera: the day cycle's current and next sky textures blended by the
// cycle's progress, on a dome centred on the camera (raised by YOffset), and moves the moon with it.
// Sits on the camera's object.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
}

namespace florimo {

class LightController;

class SkyboxRender final : public engine::Component {
public:
    // --- Scene values ---
    std::shared_ptr<engine::Mesh> SkyboxMesh;
    std::shared_ptr<engine::Material> SkyboxMaterial;  // a copy is used
    float YOffset = 0;                                 // set by the overview camera's flights

    // Starts if needed and queues the sky for this frame now (before a photograph).
    void ForceRender();

    [[nodiscard]] const engine::Material* Mat() const { return mat.get(); }

    void Start() override;
    void LateUpdate() override { Render(); }

private:
    void Render();

    engine::Camera* cam = nullptr;
    engine::Ref<LightController> lc;
    std::shared_ptr<engine::Material> mat;
    int layer = 0;
    bool started = false;
};

}  // namespace florimo
