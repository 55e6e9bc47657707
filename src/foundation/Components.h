#pragma once
// Small shared components and mesh helpers.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "src/foundation/BodyParts.h"

namespace florimo {

class MeshExtensions {
public:
    // Multiplies every vertex component-wise by scale.
    static void Scale(engine::Mesh& mesh, const engine::Vector3& scale);
    // A new mesh with copies of the source's attributes, indices and skinning data; bounds recalculated.
    [[nodiscard]] static std::shared_ptr<engine::Mesh> Clone(const engine::Mesh& mesh);
};

// Scales body-part bones by the owning animal's random factor for that part.
class TransformScaleRandomizer : public engine::Component {
public:
    TransformType type = TransformType::Overall;
    std::vector<engine::Transform*> Transforms;
    IBoneScaleSource* animalGameObject = nullptr;

    void Start() override;
    // Re-applies the current factor to the scales recorded at start (never compounding).
    void UpdateScale();

private:
    std::vector<engine::Vector3> orgScales;
};

// Spins its object about a local axis after all per-frame updates.
class Rotate : public engine::Component {
public:
    float Velocity = 0;                        // degrees per second
    engine::Vector3 Axis = engine::Vec::Forward;  // in the object's own frame

    void Start() override;
    void LateUpdate() override;

private:
    engine::Transform* trans = nullptr;
};

// Moves its renderer's material instance to a render queue on the first frame.
class SetRenderQuque : public engine::Component {
public:
    int RenderQueue = 0;  // 0: derive the base from the material's own queue
    int Offset = 0;

    void Start() override;
    // The base queue that RenderQueue 0 derives from a material queue.
    [[nodiscard]] static int BaseQueue(int materialQueue);
};

}  // namespace florimo
