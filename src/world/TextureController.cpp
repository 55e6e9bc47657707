/*
 * Picks a size suffix for each texture group, loads the files and assigns them to whichever
 * materials are set, together with the heights at which the ground textures change. Init does all
 * this in one pass and registers the instance as its last step, so code that finds the instance
 * that way sees filled materials. Sky textures go to no material here; they are kept in a list and
 * fetched by index.
 */
#include "src/world/TextureController.h"

#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "src/device/DeviceLockFilter.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

std::shared_ptr<Texture> TextureController::LoadTexture(const std::string& path) const {
    return Resources::Load<Texture2D>(path);
}

void TextureController::Init(const NatureController& nc) {
    // Each lock decides its own group, and plants share the tree suffix. With the default base
    // path a passing ground lock gives "Textures/Nature/grassTexture01_2048".
    groundSuffix = Passes(HighResTextureLock.get()) ? "_2048" : "_1024";
    treeSuffix = Passes(SuperHighResTextureLock.get()) ? "_4096" : "_2048";
    skySuffix = Passes(HighResSkyboxTextureLock.get()) ? "_4096" : "_2048";

    // Loaded in the order their pixels arrive: what the overview shows most first. The border, the
    // largest, goes while little else is on the GPU, which keeps the peak of memory down.
    const auto grass = LoadTexture(BASE_PATH + "Nature/grassTexture01" + groundSuffix);
    const auto border = LoadTexture(BASE_PATH + "Nature/borderTexture01" + groundSuffix);
    const auto sand = LoadTexture(BASE_PATH + "Nature/sandTexture01" + groundSuffix);
    const auto snow = LoadTexture(BASE_PATH + "Nature/snowTexture01" + groundSuffix);
    const auto tree = LoadTexture(BASE_PATH + "Nature/treeTexture01" + treeSuffix);
    const auto plant = LoadTexture(BASE_PATH + "Nature/subFoliageTexture01" + treeSuffix);
    // Cleared first so that a second Init does not append. A failed load still takes its place,
    // which keeps indices equal to those of SkyboxTextures.
    skyboxTextures.clear();
    for (const auto& sky : SkyboxTextures) skyboxTextures.push_back(LoadTexture(BASE_PATH + "Skybox/" + sky + skySuffix));

    // BeachOffset is relative to the water: level 2 and offset 0.5 put the line at 2.5.
    // MountainLevel is used as it stands.
    const float beachLine = nc.BeachOffset + nc.WaterLevel;
    if (GroundMaterial) GroundMaterial->SetMainTexture(grass);
    if (GroundSand) {
        GroundSand->SetMainTexture(grass);
        GroundSand->SetTexture("_SandTex", sand);
        GroundSand->SetFloat("_EdgeLevel", beachLine);
    }
    if (GroundSnow) {
        GroundSnow->SetMainTexture(grass);
        GroundSnow->SetTexture("_SnowTex", snow);
        GroundSnow->SetFloat("_EdgeLevel", nc.MountainLevel);
    }
    // Here _EdgeLevel is the snow line and the beach line moves to _EdgeLevel2, whereas the
    // sand-only material keeps the beach line in _EdgeLevel.
    if (GroundSnowSand) {
        GroundSnowSand->SetMainTexture(grass);
        GroundSnowSand->SetTexture("_SnowTex", snow);
        GroundSnowSand->SetTexture("_SandTex", sand);
        GroundSnowSand->SetFloat("_EdgeLevel", nc.MountainLevel);
        GroundSnowSand->SetFloat("_EdgeLevel2", beachLine);
    }
    if (EdgeMaterial) EdgeMaterial->SetMainTexture(border);
    if (TreeMaterial) TreeMaterial->SetMainTexture(tree);
    if (FadeTreeMaterial) FadeTreeMaterial->SetMainTexture(tree);
    if (SubFoilageMaterial) SubFoilageMaterial->SetMainTexture(plant);

    // The segments created right after this look the instance up.
    SingleBehaviour<TextureController>::OnEnable();
}

std::shared_ptr<Texture> TextureController::GetSkyBoxTexture(int index) const {
    // The negative test must come before the cast, which would turn -1 into a huge index. Before
    // Init the list is empty, so every index gives null.
    if (index < 0 || index >= static_cast<int>(skyboxTextures.size())) return nullptr;
    return skyboxTextures[static_cast<size_t>(index)];
}

}  // namespace florimo
