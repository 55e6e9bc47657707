/*
 * Builds the world's objects into a scene and fills them with values from world.json. BuildWorld
 * registers the content first, then creates the sun, the diagnostics and the world object with its
 * texture and nature controllers, and last adjusts the shared materials to the controller's final
 * values. The small readers at the top fetch a value by key and keep the given fallback when it
 * can't be read, so the defaults stand next to their use. Segments and water are handed over as
 * prefabs whose lambdas create the objects.
 */
#include "content/world/WorldScene.h"

#include <algorithm>
#include <cmath>

#include "content/cameras/ViewsScene.h"
#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/device/DeviceFilters.h"
#include "content/light/LightContent.h"
#include "content/world/WorldMaterials.h"
#include "content/world/WorldTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "src/device/DeviceLockFilter.h"
#include "src/device/Diagnostics.h"
#include "src/vegetation/SegmentTrees.h"
#include "src/vegetation/SubFoilageSegment.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/ProvisionalOverviewCamera.h"
#include "src/world/SegmentWater.h"
#include "src/world/TextureController.h"
#include "src/world/WorldLayers.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

constexpr const char* kWorldFile = "world/world.json";

json LoadValues() { return ReadContentObject(kWorldFile, "the world uses its built-in defaults"); }

// A value of the section, or the fallback when absent or bad (logged).
template <class T>
T Value(const json& section, const char* key, T fallback) {
    // bool has to be tested first, because it counts as an integral type too and would otherwise
    // be read as a number.
    if constexpr (std::is_same_v<T, bool>) {
        values::Flag(section, key, fallback, kWorldFile);
    } else if constexpr (std::is_integral_v<T>) {
        int v = static_cast<int>(fallback);
        // The number is copied back only when it was read, so on failure the caller gets its own
        // fallback, not one that went through the conversion to int.
        if (values::Number(section, key, v, kWorldFile) == values::Got::Read) fallback = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        // A double goes through float here, so a value that was read has float precision; an
        // untouched fallback keeps its full precision.
        float v = static_cast<float>(fallback);
        if (values::Number(section, key, v, kWorldFile) == values::Got::Read) fallback = static_cast<T>(v);
    } else {
        values::Text(section, key, fallback, kWorldFile);
    }
    return fallback;
}

Vector3 Vec3Value(const json& section, const char* key, Vector3 fallback) {
    values::Vector(section, key, fallback, kWorldFile);
    return fallback;
}

std::shared_ptr<const DeviceLockFilter> Filter(const json& section, const char* key) {
    // The key doubles as the default filter name: without a "HighResWater" entry the filter named
    // "HighResWater" is loaded. An entry with an empty name gives no filter at all (null).
    const std::string name = Value<std::string>(section, key, key);
    return name.empty() ? nullptr : LoadFilter(name);
}

const json& Section(const char* name) { return values::Section(WorldValues(), name, kWorldFile); }

Prefab WaterPrefab() {
    return Prefab("Water", [](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("Water");
        go.SetLayer(WorldLayers::Water);
        go.AddComponent<MeshFilter>();
        auto& renderer = go.AddComponent<MeshRenderer>();
        // WorldMaterial returns one cached instance per name, so the level and tint that
        // BuildWorld sets on "Water" are set on this same material.
        renderer.SetSharedMaterial(WorldMaterial("Water"));
        renderer.castShadows = false;
        auto& water = go.AddComponent<SegmentWater>();
        water.EdgeMaterial = WorldMaterial("WaterEdge");
        return go;
    });
}

Prefab SegmentPrefab() {
    const json& s = Section("NatureSegment");
    // BuildWorld reads this key again, with the same fallback of 16, to work out the ground
    // texture limit. Change both fallbacks together, or the limit is computed for a different
    // repeat count than the segments use.
    const int textureSegments = Value(s, "TextureSegments", 16);
    const float delay = Value(s, "FrezzTreeDelayTime", 0.8f);
    const float waterLimit = Value(s, "WaterLimit", 0.0f);
    auto lodOverview = Filter(s, "UseLODOverview");
    auto lodZoom = Filter(s, "UseLODZoomview");
    // Captures by value, because the lambda can run after SegmentPrefab has returned and its
    // locals are gone. The settings are thus read once, not for each segment.
    return Prefab("NatureSegment", [=](Scene& scene) -> GameObject& {
        GameObject& go = scene.CreateGameObject("Segment");
        go.SetLayer(WorldLayers::Ground);
        auto& segment = go.AddComponent<NatureSegment>();
        segment.TextureSegments = textureSegments;
        segment.FrezzTreeDelayTime = delay;
        segment.WaterLimit = waterLimit;
        segment.UseLODOverview = lodOverview;
        segment.UseLODZoomview = lodZoom;
        segment.ShadowMaterial = WorldMaterial("Shadow");
        segment.WaterPrefab = WaterPrefab();
        // Both halves get a reference to the segment that owns them, so they must not be used
        // after it is gone.
        segment.SetTreeHalf(std::make_unique<SegmentTrees>(segment));
        segment.SetSubFoilageHalf(std::make_unique<SubFoilageSegment>(segment));
        return go;
    });
}

void ApplyControllerValues(NatureController& nc) {
    const json& s = Section("NatureController");
    // Each field is passed as its own fallback: a missing or bad entry leaves the controller's
    // built-in value, and the field's type decides how the JSON is read.
    nc.Size = Value(s, "Size", nc.Size);
    nc.Segments = Value(s, "Segments", nc.Segments);
    nc.SubSegments = Value(s, "SubSegments", nc.SubSegments);
    nc.MaxY = Value(s, "MaxY", nc.MaxY);
    nc.MinY = Value(s, "MinY", nc.MinY);
    nc.MaxDiff = Value(s, "MaxDiff", nc.MaxDiff);
    nc.EdgeMinY = Value(s, "EdgeMinY", nc.EdgeMinY);
    nc.WaterLevel = Value(s, "WaterLevel", nc.WaterLevel);
    nc.MountainLevel = Value(s, "MountainLevel", nc.MountainLevel);
    nc.BeachOffset = Value(s, "BeachOffset", nc.BeachOffset);
    nc.RandomScale = Value(s, "RandomScale", nc.RandomScale);
    nc.RandomOctaves = Value(s, "RandomOctaves", nc.RandomOctaves);
    nc.RandomPersistence = Value(s, "RandomPersistence", nc.RandomPersistence);
    nc.RandomResolution = Value(s, "RandomResolution", nc.RandomResolution);
    nc.RandomStartFactor = Value(s, "RandomStartFactor", nc.RandomStartFactor);
    nc.RandomMaxFactor = Value(s, "RandomMaxFactor", nc.RandomMaxFactor);
    nc.HighWaterLayers = Value(s, "HighWaterLayers", nc.HighWaterLayers);
    nc.LowWaterLayers = Value(s, "LowWaterLayers", nc.LowWaterLayers);
    nc.WaterDepth = Value(s, "WaterDepth", nc.WaterDepth);
    // Only 1 selects the zoom view; any other number, or no entry, gives the overview.
    nc.ViewMode = Value(s, "ViewMode", 0) == 1 ? NatureViewMode::ZoomView : NatureViewMode::OverView;
    nc.HighResWater = Filter(s, "HighResWater");
    nc.HighResZoomViewQualitySettings = Filter(s, "HighResZoomViewQualitySettings");
    nc.AntialiasingFilter = Filter(s, "AntialiasingFilter");
    // BuildWorld divides Size by Segments right after this, so neither may be zero. Written as
    // !(Size > 0) so that NaN is caught too. The three values are replaced together: Size 200 with
    // Segments 0 becomes 100, 10 and 2, and the 200 is dropped as well.
    if (nc.Segments < 1 || nc.SubSegments < 1 || !(nc.Size > 0)) {
        Log::Error(std::string(kWorldFile) + ": the map needs a positive size and at least one segment and cell; using the defaults");
        nc.Size = 100, nc.Segments = 10, nc.SubSegments = 2;
    }
}

void ApplyTextureValues(TextureController& texc) {
    const json& s = Section("TextureController");
    texc.HighResTextureLock = Filter(s, "HighResTextureLock");
    texc.HighResSkyboxTextureLock = Filter(s, "HighResSkyboxTextureLock");
    texc.SuperHighResTextureLock = Filter(s, "SuperHighResTextureLock");
    // The contains test must come first: operator[] on a const json object is undefined for a
    // missing key. Entries that are not strings are skipped without a message.
    if (s.contains("SkyboxTextures") && s["SkyboxTextures"].is_array())
        for (const auto& name : s["SkyboxTextures"])
            if (name.is_string()) texc.SkyboxTextures.push_back(name.get<std::string>());
    texc.GroundMaterial = WorldMaterial("Ground");
    texc.GroundSand = WorldMaterial("GroundSand");
    texc.GroundSnow = WorldMaterial("GroundSnow");
    texc.GroundSnowSand = WorldMaterial("GroundSnowSand");
    texc.EdgeMaterial = WorldMaterial("Edge");
    texc.TreeMaterial = WorldMaterial("Tree");
    texc.FadeTreeMaterial = WorldMaterial("FadeTree");
    texc.SubFoilageMaterial = WorldMaterial("SubFoilage");
}

// The fixed overview of scenes without the view cameras (tests, demos).
ProvisionalOverviewCamera& AddProvisionalCamera(Scene& scene) {
    const json& c = Section("Camera");
    GameObject& camObject = scene.CreateGameObject("OverviewCamera");
    camObject.SetTag("MainCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = Value(c, "FieldOfView", 50.0f);
    cam.backgroundColor = Color(Vec3Value(c, "Background", {0.55f, 0.76f, 0.93f}), 1);
    camObject.AddComponent<CullableCamera>();
    auto& overview = camObject.AddComponent<ProvisionalOverviewCamera>();
    // These three keep the component's own defaults when the file has no entry.
    overview.Yaw = Value(c, "Yaw", overview.Yaw);
    overview.Pitch = Value(c, "Pitch", overview.Pitch);
    overview.Distance = Value(c, "Distance", overview.Distance);
    return overview;
}

}  // namespace

const json& WorldValues() {
    // Read once, on the first call; later edits to the file show only after a restart. The static
    // also keeps the values alive for the references handed out.
    static const json values = LoadValues();
    return values;
}

void RegisterWorldContent() {
    RegisterDeviceFilters();
    RegisterWorldTextures();
    RegisterWorldMaterials();
    RegisterLightContent();
}

void BuildWorld(Scene& scene, bool provisionalCamera) {
    // Comes first, since the materials and device filters are fetched by name further down.
    RegisterWorldContent();

    // Sun and sky colour; the day cycle takes these over once it exists.
    const json& sun = Section("Sun");
    GameObject& sunObject = scene.CreateGameObject("Sun");
    sunObject.transform().SetEulerAngles(Vec3Value(sun, "Rotation", {52, 35, 0}));
    auto& light = sunObject.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color(Vec3Value(sun, "Color", {1, 0.96f, 0.88f}), 1);
    light.intensity = Value(sun, "Intensity", 1.0f);
    light.shadows = LightShadows::Soft;
    light.shadowStrength = 0.55f;
    sunObject.AddComponent<ShadowFilter>().ShadowDeviceLockFilter = LoadFilter("ShadowFilter");
    RenderSettings::ambientLight = Color(Vec3Value(sun, "Ambient", {0.46f, 0.5f, 0.58f}), 1);

    // Frame rate and the diagnostic overlays (drawn only while the interface shows them).
    const json& d = Section("Diagnostics");
    GameObject& diagnostics = scene.CreateGameObject("Diagnostics");
    diagnostics.AddComponent<FrameRate>();
    diagnostics.AddComponent<FPSCounter>();
    diagnostics.AddComponent<Version>().build = Value<std::string>(d, "Build", "dev");

    // The relief follows the run's seed: the same --seed gives the same map.
    NatureLib::SetSeed(Random::Seed());
    GameObject& world = scene.CreateGameObject("World");
    // Its LateUpdate installs the ground and border pixels as the workers finish them. Until then
    // a streamed texture is a single pixel of its mean colour.
    world.AddComponent<TerrainTextureStreamer>();
    auto& texc = world.AddComponent<TextureController>();
    ApplyTextureValues(texc);
    auto& nc = world.AddComponent<NatureController>();
    ApplyControllerValues(nc);
    nc.NatureSegmentPrefab = SegmentPrefab();
    // Before the textures load (when the scene's build ends).
    SetGroundTextureSideLimit(GroundTextureSideShown(Screen::height, nc.Size / static_cast<float>(nc.Segments),
                                                     Value(Section("NatureSegment"), "TextureSegments", 16)));
    // The material was made with a level of 0, so it needs the real one. The ground shader reads
    // the same uniform, and its materials get no value of their own here, hence the global below.
    WorldMaterial("Water")->SetFloat("_WaterLevel", nc.WaterLevel);
    // The water is one sheet that shows HighWaterLayers layers on every device (their number costs
    // nothing); each layer lets a share through so that all of them let 15% through.
    const int sheets = std::max(1, nc.HighWaterLayers);
    // Solves (1 - a)^sheets = 0.15 for a. With 4 sheets, 0.15^(1/4) is about 0.62, so a is about
    // 0.38; with one sheet a is 0.85.
    const float sheetAlpha = 1.0f - std::pow(0.15f, 1.0f / static_cast<float>(sheets));
    Color tint = WorldMaterial("Water")->GetColor("_Color");
    // Only the alpha changes; the colour stays as WorldMaterials set it. The shader takes _Color.a
    // for the lower layers and _TopAlpha for the surface, so both need the same value for the 15%
    // to come out.
    tint.a = sheetAlpha;
    WorldMaterial("Water")->SetColor("_Color", tint);
    WorldMaterial("Water")->SetFloat("_TopAlpha", sheetAlpha);
    Shader::SetGlobalFloat("_WaterLevel", nc.WaterLevel);
    // The wall shader darkens to 0.7 at this height and reaches full brightness 9 units above it,
    // so it has to follow the configured edge.
    WorldMaterial("Edge")->SetFloat("_WallBottom", nc.EdgeMinY);
    if (provisionalCamera) nc.ViewCameras = &AddProvisionalCamera(scene);
}

// Example: 1080 pixels, a distance of 10 and a 60 degree field of view show about 11.5 units of
// height, so 93.5 pixels per unit. A segment of size 10 with 16 repeats has 1.6 repeats per unit:
// side 32 gives 51 texels per unit, 64 gives 102, so the result is 64.
int GroundTextureSideShown(int screenHeight, float segmentSize, int textureSegments) {
    const NearestGroundView view = ZoomNearestGroundView();
    // Screen pixels per world unit of ground that faces the camera at its nearest, and texture repeats
    // per unit: a level needs no finer one above it once it has a texel for each such pixel.
    const float pixelsPerUnit = static_cast<float>(screenHeight) /
                                (2.0f * view.distance * std::tan(view.fieldOfView * 0.5f * 3.14159265f / 180.0f));
    const float repeatsPerUnit = static_cast<float>(textureSegments) / segmentSize;
    // NaN fails these tests too. The texture stream takes a limit of 0 as no limit, so such values
    // keep the full-size textures.
    if (!(pixelsPerUnit > 0) || !(repeatsPerUnit > 0)) return 0;
    int side = 1;
    while (static_cast<float>(side) * repeatsPerUnit < pixelsPerUnit && side < (1 << 16)) side *= 2;
    return side;
}

}  // namespace florimo::content
