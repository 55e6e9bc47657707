/*
 * Keeps the material list and a flag for each slot that says whether GetMaterial has replaced it
 * with a copy. The two vectors must stay the same length, and setting shared materials clears the
 * flags.
 */
#include "engine/render/Renderer.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::SharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) {
        materials.push_back(std::move(m));
        instanced.push_back(false);
    } else {
        materials[0] = std::move(m);
        instanced[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials = std::move(list);
    instanced.assign(materials.size(), false);
}

Material* Renderer::GetMaterial() {
    if (materials.empty() || !materials[0]) return nullptr;
    if (!instanced[0]) {
        // The copy takes over slot 0, so changes to it leave other users of the original
        // untouched.
        auto copy = std::make_shared<Material>(*materials[0]);
        copy->name = materials[0]->name + " (Instance)";
        materials[0] = std::move(copy);
        instanced[0] = true;
    }
    return materials[0].get();
}

}  // namespace engine
