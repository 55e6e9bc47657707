#pragma once
// The interface between the render system (which decides what each camera draws, in which order)
// and a backend that draws it: gl/ (OpenGL 3.3 core or ES 3.0) or null/ (records, for headless runs).
//
// Call order within a frame: BeginFrame, then per camera [RenderShadows] BeginCamera Draw... DrawLines
// EndCamera, then EndFrame. Camera::Render may add a camera pass outside BeginFrame/EndFrame.
// Pointers in the structures are valid for the duration of the call only.
#include <array>
#include <memory>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Renderer;
class RenderTexture;

// What a draw may need of a shader's program besides the shader itself, for warming programs up ahead
// of their first draw (a backend compiles one program per shader and set of these it meets).
namespace ShaderFeature {
inline constexpr unsigned Skinned = 1;      // moved by bone matrices
inline constexpr unsigned Shadows = 2;      // reads the main light's shadow map
inline constexpr unsigned PointLights = 4;  // lit by point lights
inline constexpr unsigned Fog = 8;          // fogged
}  // namespace ShaderFeature

// Draws in queues from here on are transparent: drawn after the opaque ones, back to front, and cast no shadows.
inline constexpr int TransparentQueueStart = 2500;

struct DrawCommand {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 matrix{1};
    const ShaderProperties* properties = nullptr;  // the draw's property block; null when it has none
    int layer = 0;
    const Camera* onlyCamera = nullptr;  // the camera a DrawMesh call named, or null
    const Renderer* renderer = nullptr;  // the component that drew it; null for Graphics::DrawMesh
    bool castShadows = true;
    bool receiveShadows = true;
    int queue = RenderQueue::Geometry;
    float distance = 0;  // depth of the bounds' centre in front of the camera (sorting key)
    Bounds worldBounds;
    // Skinned on the GPU: the mesh is in its bind pose and these (bone x bind pose, mesh space) move its
    // vertices by their bone weights. Empty for every other draw.
    std::span<const Matrix4x4> bones;
};

struct LineVertex {
    Vector3 position;
    Color color;
};

struct PointLightData {
    Vector3 position{0};
    float range = 10;
    Color color{0};  // colour x intensity
};

inline constexpr int MaxPointLights = 4;

struct LightingData {
    Color ambient{0};  // ambient colour x intensity
    bool hasMainLight = false;
    Vector3 mainLightDirection{0, 1, 0};  // unit, pointing towards the light
    Color mainLightColor{0};             // colour x intensity
    int pointLightCount = 0;
    std::array<PointLightData, MaxPointLights> pointLights{};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0};
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
};

struct ShadowData {
    bool enabled = false;
    Matrix4x4 worldToLightClip{1};  // world to the light's clip space (OpenGL clip, depth -1..1)
    int resolution = 1024;
    bool soft = false;
    float strength = 1;
    float bias = 0.05f;  // world units
    float texelWorldSize = 0.05f;  // size of one shadow-map texel in world units
};

struct CameraPass {
    const Camera* camera = nullptr;
    RenderTexture* target = nullptr;  // null: the screen
    RectInt viewport;                 // pixels of the target
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor{0};
    Matrix4x4 view{1}, projection{1};
    Vector3 position{0};
    bool orthographic = false;
    float nearPlane = 0.3f, farPlane = 1000;
    LightingData lighting;
    ShadowData shadow;
    float time = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    [[nodiscard]] virtual const char* Name() const = 0;
    // The most bones a draw may bring for skinning on the GPU; 0 when the backend wants meshes skinned
    // on the CPU.
    [[nodiscard]] virtual int MaxGpuBones() const { return 0; }

    // Once a frame, before the first camera; the screen's size in pixels.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // The shadow map for the camera pass that follows: depth of the casters seen from the light.
    virtual void RenderShadows(const ShadowData& shadow, std::span<const DrawCommand* const> casters) = 0;
    virtual void BeginCamera(const CameraPass& pass) = 0;
    virtual void Draw(const DrawCommand& draw) = 0;
    // Pairs of vertices, one line each.
    virtual void DrawLines(std::span<const LineVertex> vertices, bool depthTest) = 0;
    virtual void EndCamera() = 0;
    // After the last camera: show the frame. It stays readable (ReadPixels with null) until the next frame.
    virtual void EndFrame() = 0;

    // Around drawing that bypasses the renderer (the immediate-mode interface): the screen's frame buffer
    // is bound with the whole screen as viewport; afterwards the backend forgets the state it cached.
    virtual void BeginOverlay() {}
    virtual void EndOverlay() {}

    // Pixels of a render texture, or of the last screen frame (source null), bottom row first.
    // False when the backend has no pixels (null backend) or the rectangle lies outside.
    virtual bool ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) = 0;
    // Draws the source over the whole destination (null: the screen frame) with the material.
    virtual void Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material& material) = 0;
    // Makes the GPU side of a render texture now.
    virtual bool CreateRenderTexture(RenderTexture& texture) = 0;
    // Outside a frame's camera passes: builds the shader's program for these features (ShaderFeature)
    // ahead of its first draw and draws with it once into a tiny target of its own, so that the driver
    // has compiled what a draw with it needs. True when it built a program, false when the program was
    // there already or the backend builds none.
    virtual bool WarmUpShader(const Shader& shader, unsigned features) {
        (void)shader;
        (void)features;
        return false;
    }
};

}  // namespace engine
