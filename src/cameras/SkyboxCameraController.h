#pragma once
// Keeps a sky camera turned like the camera it follows.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace florimo {

class SkyboxCameraController final : public engine::Component {
public:
    engine::Ref<engine::Transform> FollowCamera;

    void LateUpdate() override {
        if (engine::Transform* follow = FollowCamera.Get()) transform().SetRotation(follow->Rotation());
    }
};

}  // namespace florimo
