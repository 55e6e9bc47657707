#pragma once
// Loads the terrain, tree, plant, border and sky textures at the device's resolution and puts them
// into the shared materials. NatureController calls Init before it creates the map and segments.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

class DeviceLockFilter;
class NatureController;

class TextureController final : public SingleBehaviour<TextureController> {
public:
    // --- Settings (scene values) ---
    std::shared_ptr<const DeviceLockFilter> HighResTextureLock;
    std::shared_ptr<const DeviceLockFilter> HighResSkyboxTextureLock;
    std::shared_ptr<const DeviceLockFilter> SuperHighResTextureLock;
    std::shared_ptr<engine::Material> TreeMaterial;
    std::shared_ptr<engine::Material> FadeTreeMaterial;
    std::shared_ptr<engine::Material> EdgeMaterial;
    std::shared_ptr<engine::Material> SubFoilageMaterial;
    std::shared_ptr<engine::Material> GroundMaterial;
    std::shared_ptr<engine::Material> GroundSand;
    std::shared_ptr<engine::Material> GroundSnow;
    std::shared_ptr<engine::Material> GroundSnowSand;
    std::vector<std::string> SkyboxTextures;
    std::string BASE_PATH = "Textures/";

    // Chooses the resolutions, loads the textures, fills the materials and becomes the live instance.
    void Init(const NatureController& nc);

    // The sky texture at that index of SkyboxTextures; null when out of range or missing.
    [[nodiscard]] std::shared_ptr<engine::Texture> GetSkyBoxTexture(int index) const;

    // Resolution suffixes chosen by Init ("_1024", "_2048", "_4096").
    [[nodiscard]] const std::string& GroundSuffix() const { return groundSuffix; }
    [[nodiscard]] const std::string& TreeSuffix() const { return treeSuffix; }
    [[nodiscard]] const std::string& SkySuffix() const { return skySuffix; }

private:
    [[nodiscard]] std::shared_ptr<engine::Texture> LoadTexture(const std::string& path) const;

    std::vector<std::shared_ptr<engine::Texture>> skyboxTextures;
    std::string groundSuffix, treeSuffix, skySuffix;
};

}  // namespace florimo
