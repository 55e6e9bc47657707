#pragma once
// GPU copies of the engine's assets for the GL backend, kept in the assets' `gpu` slots.
// Each holds the context it was made in: a copy from another (or a destroyed) context is remade on
// use, and its destructor deletes GL objects only while its context lives.
#include <glad/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class RenderTexture;
class Texture2D;

struct GlContextState {
    bool alive = true;
    bool gles = false;
    int maxSamples = 4;
};
using GlContextRef = std::shared_ptr<GlContextState>;

// Vertex attribute locations, as the shader prelude binds them. Bone indices and weights are uploaded
// for meshes with bone weights and bind poses, and read by the skinned variants only.
enum GlAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kUv2 = 4,
    kTangent = 5,
    kBoneIndices = 6,
    kBoneWeights = 7,
    kAttributeCount = 8
};

struct GlMesh final : GpuResource {
    explicit GlMesh(GlContextRef c) : context(std::move(c)) {}
    ~GlMesh() override;
    GlContextRef context;
    GLuint vao = 0, vbo = 0, ebo = 0;
    size_t vboBytes = 0, eboBytes = 0;
    uint64_t version = 0, indexVersion = 0;
    bool present[kAttributeCount] = {};
    GLenum indexType = GL_UNSIGNED_SHORT;
    struct Range {
        size_t offset = 0;  // bytes into the index buffer
        GLsizei count = 0;
        GLenum mode = GL_TRIANGLES;
    };
    std::vector<Range> ranges;
};

struct GlTexture final : GpuResource {
    explicit GlTexture(GlContextRef c) : context(std::move(c)) {}
    ~GlTexture() override;
    GlContextRef context;
    GLuint texture = 0;
    uint64_t version = 0;
    int filter = -1, wrap = -1;  // the modes last applied
    bool mipmaps = false;
    // A large image arriving over several frames into a second texture, drawn from once complete.
    GLuint staging = 0;
    uint64_t stagingVersion = 0;
    int stagingLevel = 0, stagingRows = 0;  // rows of that level uploaded so far
    bool stagingAllocated = false;          // all its levels made at once (immutable storage)
};

// A colour texture with optional depth, and a multisample pair that resolves into it.
struct GlTarget final : GpuResource {
    explicit GlTarget(GlContextRef c) : context(std::move(c)) {}
    ~GlTarget() override;
    GlContextRef context;
    GLuint fbo = 0, colorTexture = 0, depth = 0;
    GLuint depthTexture = 0;  // instead of `depth` when shaders sample the depth
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int width = 0, height = 0, samples = 0;
    bool hasDepth = true;
    uint64_t version = 0;
    int filter = -1, wrap = -1;
    // The buffer cameras draw into.
    [[nodiscard]] GLuint DrawFbo() const { return msaaFbo ? msaaFbo : fbo; }
    // Builds the buffers; false (with the reason) when the driver refuses them.
    bool Build(int width, int height, int samples, bool depth, std::string& error, bool sampledDepth = false);
    void Resolve(int x, int y, int w, int h) const;
};

struct GlProgram final : GpuResource {
    explicit GlProgram(GlContextRef c) : context(std::move(c)) {}
    ~GlProgram() override;
    GlContextRef context;
    GLuint program = 0;
    bool failed = false;
    struct Slot {
        GLint location = -1;
        GLenum type = 0;
        int propertyId = -1;
        int unit = -1;      // texture unit of a sampler
        bool isST = false;  // "<texture>_ST": defaults to (1, 1, 0, 0)
    };
    std::vector<Slot> properties;
    // Built-in uniforms; -1 when the program does not use them.
    GLint model = -1, view = -1, projection = -1, viewProjection = -1, mvp = -1, normalMatrix = -1;
    GLint cameraPosition = -1, time = -1, screenParams = -1, ambient = -1, mainLightDirection = -1,
          mainLightColor = -1, pointLightCount = -1, pointLightPosition = -1, pointLightColor = -1, fogColor = -1,
          fogParams = -1, shadowMap = -1, shadowMatrix = -1, shadowParams = -1, shadowTexel = -1;
    GLint bones = -1;
    uint64_t passStamp = 0;  // the camera pass whose uniforms are loaded
    // What the material uniforms were last loaded from: they stay in the program, so a draw with the
    // same material, block and globals (no version changed) sends only its textures' units.
    const void* lastMaterial = nullptr;
    uint64_t lastMaterialVersion = 0, lastBlockVersion = 0, lastGlobalsVersion = 0, lastDefaultsVersion = 0;
};

// The features a program variant is compiled with; a feature that is off costs nothing per pixel.
namespace GlVariant {
inline constexpr unsigned Skinned = 1;      // vertices moved by bone matrices (u_Bones)
inline constexpr unsigned Shadows = 2;      // MainLightShadow reads the shadow map (else 1)
inline constexpr unsigned PointLights = 4;  // Lighting adds up to u_PointLightCount point lights (else none)
inline constexpr unsigned Fog = 8;          // ApplyFog fogs by u_FogParams (else returns the colour)
inline constexpr unsigned Count = 16;
}  // namespace GlVariant

// A shader's compiled variants, made on first use each.
struct GlShaderVariants final : GpuResource {
    explicit GlShaderVariants(GlContextRef c) : context(std::move(c)) {}
    GlContextRef context;
    // The features the shader's source can tell apart (a shader that never calls Lighting has one
    // variant for all light settings); set on creation.
    unsigned relevant = 0;
    std::array<std::unique_ptr<GlProgram>, GlVariant::Count> programs;
};

namespace Gl {
inline constexpr int kShadowUnit = 15;
// Bones a skinned draw may bring (three rows of a 3x4 matrix each in u_Bones, within the 256 vertex
// uniform vectors that OpenGL ES 3.0 promises).
inline constexpr int kMaxBones = 48;
// The text put in front of each stage of every shader (after the #version line), for a variant.
[[nodiscard]] std::string Prelude(bool vertexStage, bool gles, unsigned variant = 0);
// The variant features a shader's source can tell apart.
[[nodiscard]] unsigned RelevantFeatures(const Shader& shader);
// Compiles and links a shader; on failure logs the driver's messages once and marks it failed.
void BuildProgram(GlProgram& program, const Shader& shader, bool gles, unsigned variant = 0);
}  // namespace Gl

}  // namespace engine
