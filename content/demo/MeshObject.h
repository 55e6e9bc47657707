#pragma once
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace florimo::content {

// A new object in the scene that draws one mesh with one material.
inline engine::GameObject& MeshObject(engine::Scene& scene, const char* name, std::shared_ptr<engine::Mesh> mesh,
                                      std::shared_ptr<engine::Material> material) {
    engine::GameObject& go = scene.CreateGameObject(name);
    go.AddComponent<engine::MeshFilter>().SetSharedMesh(std::move(mesh));
    go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
    return go;
}

}  // namespace florimo::content
