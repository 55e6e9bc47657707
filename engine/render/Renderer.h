#pragma once
// Base of the components that draw an object each frame (MeshRenderer, SkinnedMeshRenderer, ...).
// Materials are shared until GetMaterial(), which makes this renderer its own instance copy (once).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    [[nodiscard]] const std::shared_ptr<Material>& SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // This renderer's own copy of its first material, made on the first call.
    [[nodiscard]] Material* GetMaterial();

    // Per-renderer overrides that keep the material shared.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock = block; }
    [[nodiscard]] const MaterialPropertyBlock& GetPropertyBlock() const { return propertyBlock; }

    bool castShadows = true;
    bool receiveShadows = true;

    // World-space bounds of what is drawn.
    [[nodiscard]] virtual Bounds WorldBounds() const { return {}; }

private:
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<bool> instanced;
    MaterialPropertyBlock propertyBlock;
};

}  // namespace engine
