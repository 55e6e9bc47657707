/*
 * Builds what a render test draws with: a coloured material, a mesh on an object of its own and a
 * camera aimed at a point. The objects are created in the scene passed in, and the helpers return
 * references so that a test can go on to set masks, rotations or depth before it steps a frame.
 */
#pragma once
// Small scene-building helpers shared by the render tests.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"

namespace render_test {
using namespace engine;

inline std::shared_ptr<Material> ColorMaterial(const char* shader, const Color& c, const char* name) {
    auto m = std::make_shared<Material>(Shaders::Builtin(shader), name);
    m->SetColor(c);
    return m;
}

inline GameObject& AddMeshObject(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<Material> material, const Vector3& position = Vector3(0),
                                 int layer = 0) {
    GameObject& go = scene.CreateGameObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return go;
}

inline Camera& AddCamera(Scene& scene, const char* name, const Vector3& position, const Vector3& target,
                         const Color& background = Colors::Blue) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    // LookAt turns the object from where it stands, so the position has to be set first.
    go.transform().LookAt(target);
    Camera& c = go.AddComponent<Camera>();
    c.backgroundColor = background;
    return c;
}

}  // namespace render_test
