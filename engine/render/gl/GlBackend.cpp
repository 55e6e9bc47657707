/*
 * Draws meshes, lines and shadows through OpenGL 3.3 or OpenGL ES 3.0, uploading an asset's data
 * the first time a draw needs it and again when its version has moved on. A frame runs from
 * BeginFrame through an optional RenderShadows, then BeginCamera, draws and EndCamera for each
 * camera, to EndFrame, which copies the off-screen image to the window and presents it. Impl holds
 * the shared state: the current pass, a cache of GL state and texture bindings, and the shadow
 * map. Calls are skipped when that cache says nothing would change, so GL code that goes round it
 * has to tell it. Pass uniforms are reloaded when a program's stamp differs from the current pass
 * stamp.
 */
#include "engine/render/gl/GlBackend.h"

#include <glm/gtc/matrix_access.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlResources.h"

namespace engine {
namespace {

// The text declares neither a_Position nor the uniforms it uses, so it compiles only with the
// declarations that are added when the program is built.
const char* const kDepthVertex = R"(
void main() { gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0)); }
)";
// Nothing to write: the shadow frame buffer has no colour attachment, and the depth is stored by
// the fixed part of the pipeline.
const char* const kDepthFragment = R"(
void main() {}
)";

// Cut-out casters (leaves, grass cards): the texels the colour pass discards cast no shadow either.
const char* const kCutoutDepthVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_Uv;
void main() {
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
}
)";
// A texel of alpha 0.6 under a colour of alpha 0.5 gives 0.3, so with a cutoff of 0.5 it is
// discarded and leaves no depth behind.
const char* const kCutoutDepthFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
in vec2 v_Uv;
void main() {
    if (texture(_MainTex, v_Uv).a * _Color.a < _Cutoff) discard;
}
)";

// The alpha threshold of a cut-out material (its "_Cutoff"), or 0 for a solid one.
float CutoffOf(const Material& m, const ShaderProperties* block) {
    // The id is looked up once and kept, as this runs for every shadow caster that has a material.
    static const int cutoff = PropertyToID("_Cutoff");
    // A per-draw block outranks the material, which outranks its shader's defaults. A value that
    // is not a float counts as 0 and so makes the material solid.
    const ShaderValue* v = block ? block->Find(cutoff) : nullptr;
    if (!v) v = m.Properties().Find(cutoff);
    if (!v && m.GetShader()) v = m.GetShader()->Defaults().Find(cutoff);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : 0.0f;
}

// Unknown topologies fall back to triangles. RenderShadows relies on the result, as it lets only
// GL_TRIANGLES ranges cast.
GLenum ModeOf(MeshTopology t) {
    switch (t) {
        case MeshTopology::Lines:
            return GL_LINES;
        case MeshTopology::Points:
            return GL_POINTS;
        case MeshTopology::Triangles:
        default:
            return GL_TRIANGLES;
    }
}

GLint WrapOf(TextureWrapMode w) {
    switch (w) {
        case TextureWrapMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureWrapMode::Repeat:
        default:
            return GL_REPEAT;
    }
}

// Sets the sampling of the texture bound on the active unit, when it changed.
void ApplySampling(int& filter, int& wrap, FilterMode f, TextureWrapMode w, bool mipmaps) {
    // Sampling belongs to the texture object in GL, so the last values are kept with each texture
    // and not per unit. The caller sets them to -1 to force a resend; a change of mipmaps alone is
    // not noticed here.
    if (filter == static_cast<int>(f) && wrap == static_cast<int>(w)) return;
    // Magnification never reads mip levels, so both smooth modes keep the linear default and
    // differ only in how they minify.
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (f) {
        case FilterMode::Point:
            minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(w));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(w));
    filter = static_cast<int>(f);
    wrap = static_cast<int>(w);
}

// Reads a value as one number whatever it holds: a vector gives its x, and a missing value or
// another type gives 0.
float AsFloat(const ShaderValue* v) {
    if (!v) return 0;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* c = std::get_if<Vector4>(v)) return c->x;
    return 0;
}

// A missing tiling and offset must be (1, 1, 0, 0), which leaves texture coordinates as they are;
// zeros would collapse them onto one texel. A float is spread over all four parts, so 0.5 becomes
// (0.5, 0.5, 0.5, 0.5).
Vector4 AsVector(const ShaderValue* v, bool isST) {
    if (!v) return isST ? Vector4(1, 1, 0, 0) : Vector4(0);
    if (auto* c = std::get_if<Vector4>(v)) return *c;
    if (auto* f = std::get_if<float>(v)) return Vector4(*f);
    return Vector4(0);
}

}  // namespace

// All GL state of one backend. Its methods assume that the GL context is current on the calling
// thread, the destructor included, since it deletes GL objects.
struct GlBackend::Impl {
    // Handed to every GPU resource made here. It tells which backend a resource belongs to, and
    // its alive flag is cleared when this backend goes.
    GlContextRef context = std::make_shared<GlContextState>();
    std::function<void()> present;
    std::string description;
    bool gpuSkinning = true;

    std::unique_ptr<GlTarget> screen;
    std::unique_ptr<GlTarget> warmTarget;  // 4 x 4, where warm-ups draw
    int screenWidth = 1, screenHeight = 1;
    bool screenFailed = false;

    // The shadow map: a depth texture compared on lookup.
    GLuint shadowFbo = 0, shadowTexture = 0;
    // The size the shadow texture now has; EnsureShadowMap reallocates only when another one is
    // asked for.
    int shadowSize = 0;
    bool shadowMapReady = false, passShadow = false;
    ShadowData shadow;
    // Separate programs for solid and cut-out casters, so that solid ones need no texture lookup
    // in the shadow pass.
    std::unique_ptr<Shader> depthShader, cutoutDepthShader;

    GLuint lineVao = 0, lineVbo = 0;
    // Bytes allocated for the line buffer, which can be more than the last DrawLines filled.
    size_t lineBytes = 0;
    std::unique_ptr<Mesh> blitQuad;

    // A copy of the camera's pass, whose viewport BeginCamera then clamps to the target.
    CameraPass pass;
    GlTarget* passTarget = nullptr;
    bool inPass = false;
    // Raised whenever pass uniforms go stale. Each program keeps the stamp it was last loaded for,
    // so a pass costs one load per program it uses and nothing for the others.
    uint64_t passStamp = 0;

    // State cache.
    GLuint program = 0;
    // Enum values or flags as last sent to GL. -1 stands for unknown and matches no real value, so
    // the next ApplyState sends everything.
    int blend = -1, depthWrite = -1, depthFunc = -1, cull = -1, frontFace = -1;
    // The texture bound on each unit (0: unknown or none) and the active unit (-1: unknown).
    std::array<GLuint, Gl::kShadowUnit + 1> boundTextures{};
    int activeUnit = -1;
    // Scratch space for LoadBones, kept between draws to save allocations.
    std::vector<float> boneRows;
    // When off, material uniforms and texture bindings are sent on every draw; the program and
    // render state caches stay in use.
    bool sendCaching = true;
    bool featureVariants = true;
    size_t uploadBudget = 0;  // bytes of sliced uploads left this frame
    Counters counters;

    std::vector<float> vertexStaging;
    std::vector<uint8_t> indexStaging;
    // Counts logged GL errors over the backend's whole life, as CheckErrors stops logging at ten.
    int errorsReported = 0;

    ~Impl() {
        // Delete what is ours while the context still lives, then let every asset's copy know.
        screen.reset();
        warmTarget.reset();
        blitQuad.reset();
        depthShader.reset();
        cutoutDepthShader.reset();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (lineVao) glDeleteVertexArrays(1, &lineVao);
        if (lineVbo) glDeleteBuffers(1, &lineVbo);
        context->alive = false;
    }

    template <class T>
    T* Own(const std::unique_ptr<GpuResource>& slot) {
        // Null for an empty slot, for a resource of another kind and for one made by another
        // backend, whose GL names mean nothing in this context. The callers then make a new one in
        // its place.
        auto* r = dynamic_cast<T*>(slot.get());
        return r && r->context == context ? r : nullptr;
    }

    // --- Assets ---

    // The program of a shader for a variant (features the shader cannot tell apart are dropped first).
    GlProgram* EnsureProgram(const Shader& shader, unsigned variant = 0) {
        // The slot on the shader holds one set for all its variants, and each variant is built
        // when first asked for.
        GlShaderVariants* set = Own<GlShaderVariants>(shader.gpu);
        if (!set) {
            auto made = std::make_unique<GlShaderVariants>(context);
            set = made.get();
            set->relevant = Gl::RelevantFeatures(shader);
            shader.gpu = std::move(made);
        }
        // A shader that reacts only to fog gets the same program for shadows plus fog as for fog
        // alone, so fewer programs are built and switched.
        variant &= set->relevant;
        std::unique_ptr<GlProgram>& p = set->programs[variant];
        if (!p) {
            // The entry stays even when the build fails, so a broken shader is compiled once per
            // variant and not again on every draw.
            p = std::make_unique<GlProgram>(context);
            Gl::BuildProgram(*p, shader, context->gles, variant);
            program = p->program;  // BuildProgram leaves it in use
            ++counters.programsBuilt;
        }
        return p->failed ? nullptr : p.get();
    }

    // Vertices and indices carry separate versions, so a mesh whose vertices change every frame
    // does not resend its indices. The caller may rely on the ranges and the present flags being
    // up to date after this.
    GlMesh* EnsureMesh(const Mesh& m) {
        GlMesh* g = Own<GlMesh>(m.gpu);
        if (!g) {
            auto made = std::make_unique<GlMesh>(context);
            g = made.get();
            glGenVertexArrays(1, &g->vao);
            glGenBuffers(1, &g->vbo);
            glGenBuffers(1, &g->ebo);
            m.gpu = std::move(made);
        }
        if (g->version != m.Version()) UploadVertices(m, *g);
        if (g->indexVersion != m.IndexVersion()) UploadIndices(m, *g);
        return g;
    }

    // Interleaves the mesh's arrays into one buffer and describes the layout in its vertex array.
    // An array whose length differs from the vertex count is treated as absent, and DrawMeshWith
    // supplies a constant for it.
    void UploadVertices(const Mesh& m, GlMesh& g) {
        const size_t n = static_cast<size_t>(m.VertexCount());
        g.present[kPosition] = n > 0;
        g.present[kNormal] = n > 0 && m.Normals().size() == n;
        g.present[kUv] = n > 0 && m.Uv().size() == n;
        g.present[kColor] = n > 0 && m.Colors().size() == n;
        g.present[kUv2] = n > 0 && m.Uv2().size() == n;
        g.present[kTangent] = n > 0 && m.Tangents().size() == n;
        // Skinning needs bind poses as well as weights. Both bone attributes are switched
        // together, and VariantFor asks for a skinned program only when they are there.
        const bool skin = n > 0 && m.BoneWeights().size() == n && !m.Bindposes().empty();
        g.present[kBoneIndices] = g.present[kBoneWeights] = skin;
        // Floats per attribute, indexed by attribute slot, so the order must follow the slots'
        // numbering.
        const int sizes[kAttributeCount] = {3, 3, 2, 4, 2, 4, 4, 4};
        const int boneCount = static_cast<int>(m.Bindposes().size());
        int stride = 0;
        int offsets[kAttributeCount] = {};
        // Offsets and stride count floats here and are turned into bytes at the GL call. Position,
        // normal and one UV set give offsets 0, 3 and 6 and a stride of 8 floats, or 32 bytes.
        for (GLuint a = 0; a < kAttributeCount; ++a)
            if (g.present[a]) {
                offsets[a] = stride;
                stride += sizes[a];
            }
        // The staging vector is shared by all meshes and keeps its capacity, so repeated uploads
        // of dynamic meshes settle without allocating.
        vertexStaging.resize(n * static_cast<size_t>(stride));
        for (size_t i = 0; i < n; ++i) {
            float* out = vertexStaging.data() + i * static_cast<size_t>(stride);
            std::memcpy(out + offsets[kPosition], &m.Vertices()[i], sizeof(float) * 3);
            if (g.present[kNormal]) std::memcpy(out + offsets[kNormal], &m.Normals()[i], sizeof(float) * 3);
            if (g.present[kUv]) std::memcpy(out + offsets[kUv], &m.Uv()[i], sizeof(float) * 2);
            if (g.present[kColor]) std::memcpy(out + offsets[kColor], &m.Colors()[i], sizeof(float) * 4);
            if (g.present[kUv2]) std::memcpy(out + offsets[kUv2], &m.Uv2()[i], sizeof(float) * 2);
            if (g.present[kTangent]) std::memcpy(out + offsets[kTangent], &m.Tangents()[i], sizeof(float) * 4);
            if (skin) WriteBoneWeights(m.BoneWeights()[i], boneCount, out + offsets[kBoneIndices], out + offsets[kBoneWeights]);
        }
        const size_t bytes = vertexStaging.size() * sizeof(float);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Only a dynamic mesh that still fits rewrites its storage. Anything else takes the branch
        // that allocates, an empty mesh included, which must not pass data to copy.
        if (m.IsDynamic() && bytes <= g.vboBytes && bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertexStaging.data());
        } else {
            // Dynamic meshes get room to grow, so that later frames rewrite the buffer in place.
            const size_t capacity = m.IsDynamic() ? bytes + bytes / 4 : bytes;
            // Allocates without data and copies after, because the capacity may exceed the staged
            // bytes: 1000 bytes of a dynamic mesh reserve 1250, and reading 1250 from the staging
            // vector would run past its end.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr,
                         m.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertexStaging.data());
            g.vboBytes = capacity;
        }
        // The layout is set again on every upload, since an array that came or went shifts the
        // offsets of those after it. Each pointer call also records the buffer bound just above in
        // the vertex array.
        for (GLuint a = 0; a < kAttributeCount; ++a) {
            if (g.present[a]) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[a]) * sizeof(float)));
            } else {
                glDisableVertexAttribArray(a);
            }
        }
        // Unbinding keeps later buffer or attribute calls from altering this mesh's vertex array
        // by accident.
        glBindVertexArray(0);
        g.version = m.Version();
    }

    // Indices as floats (exact below 2^24) and weights normalised to a sum of 1, as the CPU path blends;
    // a bone index outside the bind poses gives up its weight, as a missing bone does there.
    static void WriteBoneWeights(const BoneWeight& w, int boneCount, float* indices, float* weights) {
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            // With weights 0.5, 0.3 and 0.2, where the third bone is out of range, 0.5 and 0.3
            // remain with a total of 0.8 and become 0.625 and 0.375.
            const bool valid = wt[k] > 0 && idx[k] >= 0 && idx[k] < boneCount;
            indices[k] = valid ? static_cast<float>(idx[k]) : 0.0f;
            weights[k] = valid ? wt[k] : 0.0f;
            total += weights[k];
        }
        // Sums within 0.0001 of 1 are left alone. A vertex that has no valid bone keeps four zero
        // weights, as dividing by 0 would yield NaN.
        if (total > 0 && std::fabs(total - 1) > 1e-4f)
            for (int k = 0; k < 4; ++k) weights[k] /= total;
    }

    // Packs the indices of all submeshes into one buffer and records where each one starts, so a
    // submesh is drawn as a range of the shared buffer.
    void UploadIndices(const Mesh& m, GlMesh& g) {
        size_t total = 0;
        int maxIndex = 0;
        for (int s = 0; s < m.SubMeshCount(); ++s) {
            const auto& idx = m.GetIndices(s);
            total += idx.size();
            for (int i : idx) maxIndex = std::max(maxIndex, i);
        }
        // One width serves the whole mesh, as the draw call takes a single type from the mesh. A
        // largest index of 65535 still fits 16 bits; 65536 turns every index to 32 bits.
        const bool shortIndices = maxIndex < 65536;
        const size_t width = shortIndices ? 2 : 4;
        g.indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        indexStaging.resize(total * width);
        g.ranges.clear();
        size_t at = 0;
        for (int s = 0; s < m.SubMeshCount(); ++s) {
            const auto& idx = m.GetIndices(s);
            // Offsets are in bytes, as glDrawElements expects. After a first submesh of 36 short
            // indices the second starts at 72. Empty submeshes keep a range of count 0, so range
            // numbers match submesh numbers.
            g.ranges.push_back({at * width, static_cast<GLsizei>(idx.size()), ModeOf(m.GetTopology(s))});
            for (int i : idx) {
                if (shortIndices) {
                    const uint16_t v = static_cast<uint16_t>(i);
                    std::memcpy(indexStaging.data() + at * 2, &v, 2);
                } else {
                    const uint32_t v = static_cast<uint32_t>(i);
                    std::memcpy(indexStaging.data() + at * 4, &v, 4);
                }
                ++at;
            }
        }
        // The element buffer binding is stored in the vertex array, so the vertex array has to be
        // bound first; otherwise the binding would land in whichever one was bound before.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const size_t bytes = indexStaging.size();
        if (m.IsDynamic() && bytes <= g.eboBytes && bytes > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indexStaging.data());
        } else {
            // Dynamic meshes reserve a quarter more than they need, as for the vertices.
            const size_t capacity = m.IsDynamic() ? bytes + bytes / 4 : bytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr,
                         m.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            if (bytes > 0)
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indexStaging.data());
            g.eboBytes = capacity;
        }
        glBindVertexArray(0);
        g.indexVersion = m.IndexVersion();
    }

    // Binds a texture on a unit, uploading it first when it changed.
    // Images above this size that replace one already on the GPU arrive in slices, within a budget
    // of bytes a frame shared by all of them, so that no frame stalls on a large upload.
    static constexpr size_t kSlicedUploadAbove = 1u << 20;  // bytes
    // A 512 x 512 image is exactly 1 MiB and still goes up in one piece. One of 1024 x 1024 holds
    // 4 MiB, so as a replacement it needs at least two frames.
    static constexpr size_t kUploadBudgetPerFrame = 3u << 20;

    // Binds a texture on a unit, uploading it first when it changed.
    void BindTexture2D(int unit, const Texture2D& t) {
        // The image's pixels are needed only while the versions differ. With nothing to upload,
        // the texture is bound as it stands.
        GlTexture* g = Own<GlTexture>(t.gpu);
        if (!g) {
            auto made = std::make_unique<GlTexture>(context);
            g = made.get();
            glGenTextures(1, &g->texture);
            t.gpu = std::move(made);
        }
        if (g->version != t.Version() && t.HasPixels()) {
            const size_t bytes = static_cast<size_t>(t.Width()) * static_cast<size_t>(t.Height()) * 4;
            // Version 0 marks a texture that has no image yet. It is filled at once whatever its
            // size, as there is no older image to show meanwhile.
            if (g->version != 0 && bytes > kSlicedUploadAbove) {
                UploadSlice(unit, *g, t);
            } else {
                BindOnUnit(unit, g->texture);
                UploadRows(t, 0, t.Height());
                UploadMips(t);
                g->mipmaps = t.HasMipmaps();
                g->version = t.Version();
                // The new image may have gained or lost its mip levels, which changes the
                // minifying filter even if the filter mode is the same, so the sampling must be
                // sent again.
                g->filter = g->wrap = -1;
                t.ReleasePixelsAfterUpload();
            }
        }
        // Binds again because UploadSlice leaves the staging texture on the unit while its upload
        // is unfinished. After a finished or direct upload the cache makes this free.
        BindOnUnit(unit, g->texture);
        ApplySampling(g->filter, g->wrap, t.filterMode, t.wrapMode, g->mipmaps);
    }

    // Rows [from, to) of level 0 into the texture bound on the active unit; all of it, sized, when
    // from is 0 and to the height.
    void UploadRows(const Texture2D& t, int from, int to) {
        const int w = t.Width(), h = t.Height();
        const Color32* px = t.GetPixels32().data();
        if (from == 0 && to == h) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            return;
        }
        if (from == 0) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, w, to - from, GL_RGBA, GL_UNSIGNED_BYTE,
                        px + static_cast<size_t>(from) * static_cast<size_t>(w));
    }

    // The mip levels of the texture bound on the active unit, after its level 0.
    void UploadMips(const Texture2D& t) {
        if (!t.HasMipmaps()) return;
        const auto& levels = t.PrebuiltMipLevels();
        // The prebuilt list leaves out level 0, hence the minus one. A list of another length is
        // not used, and the GPU derives the levels from level 0.
        if (static_cast<int>(levels.size()) != t.MipmapCount() - 1) {
            glGenerateMipmap(GL_TEXTURE_2D);
            return;
        }
        // Made on a worker: far cheaper to copy in than to make here.
        int w = t.Width(), h = t.Height();
        // Entry i of the list is GL level i + 1. Each side halves but stops at 1, so 8 x 2 goes to
        // 4 x 1, 2 x 1 and 1 x 1.
        for (size_t i = 0; i < levels.size(); ++i) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         levels[i].data());
        }
    }

    // One frame's share of a large replacement image: rows of level 0, then of each prebuilt mip level,
    // within the frame's budget (without prebuilt levels the GPU makes them at the end). The old image
    // is drawn until the new one is whole.
    void UploadSlice(int unit, GlTexture& g, const Texture2D& t) {
        // Rows already sent belong to an older image, and keeping them would mix two versions in
        // one texture.
        if (g.staging && g.stagingVersion != t.Version()) DropStaging(g);  // changed again: start over
        const auto& mips = t.PrebuiltMipLevels();
        const bool prebuilt = t.HasMipmaps() && static_cast<int>(mips.size()) == t.MipmapCount() - 1;
        // Without prebuilt levels only level 0 is sent in rows, and the rest is generated after
        // the loop.
        const int levels = prebuilt ? t.MipmapCount() : 1;
        if (!g.staging) {
            glGenTextures(1, &g.staging);
            g.stagingVersion = t.Version();
            // Every level allocated at once: level by level the driver would keep a second copy of the
            // image while it gathers the levels into one texture.
            if (glTexStorage2D) {
                BindOnUnit(unit, g.staging);
                glTexStorage2D(GL_TEXTURE_2D, t.HasMipmaps() ? t.MipmapCount() : 1, GL_RGBA8, t.Width(), t.Height());
                g.stagingAllocated = true;
            }
        }
        BindOnUnit(unit, g.staging);
        // Progress lives in stagingLevel and stagingRows, so each call resumes where the last one
        // stopped. An early return leaves the texture's version old, and that makes the next bind
        // call again.
        while (g.stagingLevel < levels) {
            const int w = std::max(1, t.Width() >> g.stagingLevel), h = std::max(1, t.Height() >> g.stagingLevel);
            const Color32* px = g.stagingLevel == 0 ? t.GetPixels32().data() : mips[static_cast<size_t>(g.stagingLevel - 1)].data();
            const size_t rowBytes = static_cast<size_t>(w) * 4;
            if (uploadBudget < rowBytes) return;  // this frame's budget is spent
            // At least one row fits here, so the loop always advances. A 2048-pixel row takes 8192
            // bytes, so a full budget of 3 MiB carries 384 rows and level 0 alone takes six
            // frames.
            const int rows = std::min(h - g.stagingRows, static_cast<int>(uploadBudget / rowBytes));
            uploadBudget -= static_cast<size_t>(rows) * rowBytes;
            if (g.stagingRows == 0 && !g.stagingAllocated)
                glTexImage2D(GL_TEXTURE_2D, g.stagingLevel, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // Without glTexStorage2D the level was allocated by the line above, together with its
            // first rows. Later slices of the same level must only fill it, as allocating again
            // would drop the rows already there.
            glTexSubImage2D(GL_TEXTURE_2D, g.stagingLevel, 0, g.stagingRows, w, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                            px + static_cast<size_t>(g.stagingRows) * static_cast<size_t>(w));
            g.stagingRows += rows;
            if (g.stagingRows < h) return;
            ++g.stagingLevel;
            g.stagingRows = 0;
        }
        if (!prebuilt && t.HasMipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
        // The finished image becomes the texture that is drawn, and the old one lands in staging,
        // where DropStaging deletes it.
        std::swap(g.texture, g.staging);
        DropStaging(g);
        g.version = t.Version();
        g.filter = g.wrap = -1;
        g.mipmaps = t.HasMipmaps();
        t.ReleasePixelsAfterUpload();
    }

    void DropStaging(GlTexture& g) {
        // GL may hand a deleted name out again. A cache entry still holding it would make
        // BindOnUnit skip the bind of a new texture with that name, so such entries are cleared
        // along with it.
        glDeleteTextures(1, &g.staging);
        for (GLuint& bound : boundTextures)
            if (bound == g.staging) bound = 0;
        g.staging = 0;
        g.stagingLevel = g.stagingRows = 0;
        g.stagingAllocated = false;
    }

    GlTarget* EnsureTarget(RenderTexture& rt) {
        GlTarget* g = Own<GlTarget>(rt.gpu);
        // The version is recorded for failed builds too. A target without a frame buffer therefore
        // means a known failure, which is reported as null without trying again until the render
        // texture changes.
        if (g && g->version == rt.Version()) return g->fbo ? g : nullptr;
        auto made = std::make_unique<GlTarget>(context);
        g = made.get();
        g->version = rt.Version();
        std::string error;
        const bool built =
            g->Build(rt.Width(), rt.Height(), rt.AntiAliasing(), rt.DepthBits() > 0, error, rt.HasDepthTexture());
        ForgetTextureUnits();
        // A draw can reach this in the middle of a pass, through a material that samples a render
        // texture not yet built. Without binding the pass's target again, that draw would go into
        // the new texture's buffer.
        if (inPass && passTarget) BindPassTarget();  // building bound the new frame buffer
        if (!built) {
            Log::Error("GL: render texture '" + rt.name + "': " + error);
            made = std::make_unique<GlTarget>(context);  // an empty one marks the failure until the next change
            made->version = rt.Version();
            rt.gpu = std::move(made);
            return nullptr;
        }
        rt.gpu = std::move(made);
        return g;
    }

    GlTarget* EnsureScreen() {
        const int samples = QualitySettings::EffectiveSamples();
        // The wanted sample count is clamped to the driver's limit before comparing, so 8 samples
        // on a driver that allows 4 compare as 4.
        if (screen && screen->width == screenWidth && screen->height == screenHeight &&
            screen->samples == std::min(samples, context->maxSamples))
            return screen.get();
        if (screenFailed && screen && screen->width == screenWidth && screen->height == screenHeight) return nullptr;
        screen = std::make_unique<GlTarget>(context);
        std::string error;
        const bool built = screen->Build(screenWidth, screenHeight, samples, true, error);
        ForgetTextureUnits();
        if (!built) {
            Log::Error("GL: cannot make the " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
                       " frame buffer: " + error);
            screenFailed = true;
            return nullptr;
        }
        screenFailed = false;
        return screen.get();
    }

    // --- Texture units: binds are cached, so a draw re-binding what a unit holds costs nothing ---

    void ActiveUnit(int unit) {
        // glBindTexture and glTexParameteri act on the active unit, so every bind goes through
        // here first.
        if (activeUnit != unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            activeUnit = unit;
        }
    }
    // Makes the unit active even when the texture is already bound there, as the callers go on to
    // upload to it or set its sampling.
    void BindOnUnit(int unit, GLuint id) {
        ActiveUnit(unit);
        if (boundTextures[static_cast<size_t>(unit)] != id || !sendCaching) {
            glBindTexture(GL_TEXTURE_2D, id);
            boundTextures[static_cast<size_t>(unit)] = id;
            ++counters.textureBinds;
        }
    }
    // After GL calls that bound textures behind the cache (frame buffers built, the overlay drawn).
    void ForgetTextureUnits() {
        // 0 equals no real texture name and -1 no unit, so the next bind on each unit goes to GL.
        boundTextures.fill(0);
        activeUnit = -1;
    }

    // Every texture binding but the shadow map's happens on units below kShadowUnit.
    void BindTexture(int unit, const Texture* t) {
        // Tries the kinds of texture in turn. A null pointer, an unknown kind, or a render texture
        // that cannot be built ends at the white texture, which leaves a shader that multiplies by
        // the texel unchanged.
        if (auto* t2 = dynamic_cast<const Texture2D*>(t)) {
            BindTexture2D(unit, *t2);
            return;
        }
        if (auto* d = dynamic_cast<const RenderTextureDepth*>(t); d && d->Owner()) {
            if (GlTarget* g = EnsureTarget(*d->Owner()); g && g->depthTexture) {
                BindOnUnit(unit, g->depthTexture);  // its sampling was set when it was made
                return;
            }
        }
        if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            if (GlTarget* g = EnsureTarget(const_cast<RenderTexture&>(*rt))) {
                BindOnUnit(unit, g->colorTexture);
                // Render textures are sampled from a single level, so the filters must not ask for
                // mip levels.
                ApplySampling(g->filter, g->wrap, rt->filterMode, rt->wrapMode, false);
                return;
            }
        }
        BindTexture2D(unit, *Texture2D::whiteTexture());
    }

    void BindShadowMap() { BindOnUnit(Gl::kShadowUnit, shadowTexture); }

    // Changing the size reallocates the storage under the same texture name, so the frame buffer
    // and the bindings go on referring to it. The call leaves the shadow frame buffer bound when
    // it had work to do.
    void EnsureShadowMap(int size) {
        if (shadowTexture && shadowSize == size) return;
        if (!shadowTexture) glGenTextures(1, &shadowTexture);
        BindShadowMap();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns how far the reference depth passes the test rather
        // than the stored depth. The linear filter then blends the results of neighbouring texels,
        // which softens the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The frame buffer has depth only, so colour drawing and reading are switched off for it.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GL: the " + std::to_string(size) + "-pixel shadow map is incomplete");
        shadowSize = size;
    }

    // --- State ---

    void Use(GLuint p) {
        if (program != p) {
            glUseProgram(p);
            program = p;
            ++counters.programChanges;
        }
    }

    // Kept apart from ApplyState because glClear obeys the depth mask. The passes that clear depth
    // turn writing on here first; after a transparent draw the clear would otherwise leave the old
    // depth in place.
    void SetDepthWrite(bool on) {
        if (depthWrite != static_cast<int>(on)) {
            glDepthMask(on ? GL_TRUE : GL_FALSE);
            depthWrite = on;
        }
    }

    // Sends only the parts of the state that differ from the cache. The mirrored flag comes from
    // the sign of the object's matrix determinant.
    void ApplyState(const RenderState& s, bool mirrored) {
        const int b = static_cast<int>(s.blend);
        if (blend != b) {
            if (s.blend == BlendMode::Opaque) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                switch (s.blend) {
                    case BlendMode::Alpha:
                        // Alpha gets its own factors so that an opaque target stays opaque: 0.5
                        // over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would drop to
                        // 0.75.
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                        break;
                    case BlendMode::Additive:
                        // Adds light and keeps the target's alpha as it was.
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                        break;
                    case BlendMode::Premultiplied:
                        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                        break;
                    case BlendMode::Multiply:
                        // Colour becomes source times target, while the target's alpha stays.
                        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                        break;
                    default:
                        break;
                }
            }
            blend = b;
        }
        SetDepthWrite(s.depthWrite);
        const int d = static_cast<int>(s.depthTest);
        if (depthFunc != d) {
            // The depth test's value indexes this table, so the table has to keep the order of the
            // enum.
            static const GLenum funcs[] = {GL_LESS, GL_LEQUAL, GL_EQUAL, GL_ALWAYS};
            glDepthFunc(funcs[d]);
            depthFunc = d;
        }
        const int c = static_cast<int>(s.cull);
        if (cull != c) {
            if (s.cull == CullMode::Off) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
            }
            cull = c;
        }
        // Clockwise triangles face the viewer; a mirroring matrix turns them.
        const int f = mirrored ? 0 : 1;
        if (frontFace != f) {
            glFrontFace(mirrored ? GL_CCW : GL_CW);
            frontFace = f;
        }
    }

    // --- Drawing ---

    void LoadPassUniforms(GlProgram& p) {
        // Marks the program as loaded for this pass. The program must already be in use, because
        // glUniform calls act on the current one.
        p.passStamp = passStamp;
        const Matrix4x4 viewProjection = pass.projection * pass.view;
        // A location below 0 means the linked program has no such uniform, so its value is not
        // sent.
        if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(pass.view));
        if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(pass.projection));
        if (p.viewProjection >= 0) glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        if (p.cameraPosition >= 0) glUniform3fv(p.cameraPosition, 1, glm::value_ptr(pass.position));
        if (p.time >= 0) glUniform4f(p.time, pass.time, pass.time / 20, std::sin(pass.time), std::cos(pass.time));
        if (p.screenParams >= 0) {
            // An empty viewport counts as one pixel, so the reciprocals stay finite.
            const float w = static_cast<float>(std::max(1, pass.viewport.width));
            const float h = static_cast<float>(std::max(1, pass.viewport.height));
            glUniform4f(p.screenParams, w, h, 1 / w, 1 / h);
        }
        const LightingData& l = pass.lighting;
        if (p.ambient >= 0) glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        if (p.mainLightDirection >= 0) glUniform3fv(p.mainLightDirection, 1, glm::value_ptr(l.mainLightDirection));
        if (p.mainLightColor >= 0) {
            // Without a main light the colour is black, so whatever direction was sent adds
            // nothing.
            const Color c = l.hasMainLight ? l.mainLightColor : Color(0);
            glUniform3f(p.mainLightColor, c.r, c.g, c.b);
        }
        // The arrays below hold MaxPointLights entries, and clamping keeps a larger count from
        // writing past them.
        const int pointLights = std::clamp(l.pointLightCount, 0, MaxPointLights);
        if (p.pointLightCount >= 0) glUniform1i(p.pointLightCount, pointLights);
        if (p.pointLightPosition >= 0 || p.pointLightColor >= 0) {
            // The arrays are sent whole, with zeros after the last light, so no light from an
            // earlier pass stays in the program. The range travels in the fourth part of the
            // position.
            float positions[MaxPointLights * 4] = {}, colors[MaxPointLights * 4] = {};
            for (int i = 0; i < pointLights; ++i) {
                const auto& pl = l.pointLights[static_cast<size_t>(i)];
                std::memcpy(positions + i * 4, glm::value_ptr(Vector4(pl.position, pl.range)), sizeof(float) * 4);
                std::memcpy(colors + i * 4, glm::value_ptr(pl.color), sizeof(float) * 4);
            }
            if (p.pointLightPosition >= 0) glUniform4fv(p.pointLightPosition, MaxPointLights, positions);
            if (p.pointLightColor >= 0) glUniform4fv(p.pointLightColor, MaxPointLights, colors);
        }
        if (p.fogColor >= 0) glUniform4fv(p.fogColor, 1, glm::value_ptr(l.fogColor));
        // The first number is 0 for no fog and otherwise the fog mode plus one, so a single
        // uniform carries both the switch and the mode.
        if (p.fogParams >= 0)
            glUniform4f(p.fogParams, l.fog ? static_cast<float>(l.fogMode) + 1 : 0.0f, l.fogStart, l.fogEnd, l.fogDensity);
        if (p.shadowMatrix >= 0 && passShadow) {
            // Moves clip space into texture space, scaling before it shifts: -1 becomes -0.5 and
            // then 0, while 1 becomes 0.5 and then 1. Depth is mapped the same way, to match what
            // the map stores.
            const Matrix4x4 toTexture = glm::translate(Matrix4x4(1), Vector3(0.5f)) * glm::scale(Matrix4x4(1), Vector3(0.5f));
            const Matrix4x4 m = toTexture * shadow.worldToLightClip;
            glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(m));
        }
        // The width of one shadow texel in texture coordinates, 1/2048 for a map of 2048.
        if (p.shadowTexel >= 0) glUniform1f(p.shadowTexel, 1.0f / static_cast<float>(std::max(1, shadowSize)));
    }

    // The uniform's declared type decides what is sent, and the value is converted to fit. A
    // uniform without a value still gets a default, as it would otherwise keep what the previous
    // material left in the program.
    void SetProperty(const GlProgram::Slot& slot, const ShaderValue* v) {
        switch (slot.type) {
            case GL_FLOAT:
                glUniform1f(slot.location, AsFloat(v));
                break;
            case GL_FLOAT_VEC2: {
                const Vector4 c = AsVector(v, slot.isST);
                glUniform2f(slot.location, c.x, c.y);
                break;
            }
            case GL_FLOAT_VEC3: {
                const Vector4 c = AsVector(v, slot.isST);
                glUniform3f(slot.location, c.x, c.y, c.z);
                break;
            }
            case GL_FLOAT_VEC4:
                glUniform4fv(slot.location, 1, glm::value_ptr(AsVector(v, slot.isST)));
                break;
            case GL_INT:
            case GL_BOOL:
                // The cast cuts towards zero, so 2.9 is sent as 2.
                glUniform1i(slot.location, static_cast<int>(AsFloat(v)));
                break;
            case GL_FLOAT_MAT4: {
                const auto* m = v ? std::get_if<Matrix4x4>(v) : nullptr;
                // A missing or wrongly typed matrix becomes the identity.
                const Matrix4x4 value = m ? *m : Matrix4x4(1);
                glUniformMatrix4fv(slot.location, 1, GL_FALSE, glm::value_ptr(value));
                break;
            }
            case GL_SAMPLER_2D: {
                const auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
                BindTexture(slot.unit, t ? t->get() : nullptr);
                break;
            }
            default:
                break;
        }
    }

    // The features this draw needs of its program.
    [[nodiscard]] unsigned VariantFor(const GlMesh& g, bool skinned, bool receiveShadows) const {
        unsigned v = 0;
        if (skinned && g.present[kBoneWeights]) v |= GlVariant::Skinned;
        // With variants off, only skinning is decided per draw. Shadows, lights and fog are always
        // compiled in and are neutralised through their uniforms.
        if (!featureVariants) return v | GlVariant::Shadows | GlVariant::PointLights | GlVariant::Fog;
        if (passShadow && receiveShadows && shadow.strength > 0) v |= GlVariant::Shadows;
        if (pass.lighting.pointLightCount > 0) v |= GlVariant::PointLights;
        if (pass.lighting.fog) v |= GlVariant::Fog;
        return v;
    }

    void LoadBones(const GlProgram& p, std::span<const Matrix4x4> bones) {
        if (p.bones < 0 || bones.empty()) return;
        // Bones past the limit are not sent, which keeps the call inside the uniform array.
        const size_t n = std::min(bones.size(), static_cast<size_t>(Gl::kMaxBones));
        boneRows.resize(n * 12);
        for (size_t i = 0; i < n; ++i) {
            const Matrix4x4& m = bones[i];
            float* row = boneRows.data() + i * 12;
            // Sends the top three rows of each matrix as vec4s, since the last row of an affine
            // matrix is always 0, 0, 0, 1. The library indexes by column first, hence m[c][r].
            // Bone 2 fills floats 24 to 35, which are vec4s 6 to 8.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) row[r * 4 + c] = m[c][r];
        }
        glUniform4fv(p.bones, static_cast<GLsizei>(n * 3), boneRows.data());
    }

    // Material uniforms stay in the program: they are sent again only when what they come from (block,
    // material, globals, shader defaults) changed since this program's last draw. Texture units are
    // shared by all programs, so samplers are bound on every draw (through the unit cache).
    void LoadMaterial(GlProgram& p, const Shader& shader, const Material& material, const ShaderProperties* block) {
        const ShaderProperties& materialProps = material.Properties();
        const ShaderProperties& globals = Shader::Globals();
        const ShaderProperties& defaults = shader.Defaults();
        const uint64_t blockVersion = block ? block->Version() : 0;
        // A block is told apart by its version alone, not by its address, so reuse is right only
        // while blocks with different content have different versions. No block counts as version
        // 0.
        const bool same = p.lastMaterial == &materialProps && p.lastBlockVersion == blockVersion &&
                          p.lastMaterialVersion == materialProps.Version() &&
                          p.lastGlobalsVersion == globals.Version() && p.lastDefaultsVersion == defaults.Version() &&
                          sendCaching;
        for (const GlProgram::Slot& slot : p.properties) {
            // Only samplers have a unit of 0 or more. They go on to the lookup even when nothing
            // changed, because another program may have put its own textures on the units since.
            if (same && slot.unit < 0) continue;
            // The first source that has the property wins: the draw's block, then the material,
            // the globals and the shader's defaults.
            const ShaderValue* v = block ? block->Find(slot.propertyId) : nullptr;
            if (!v) v = materialProps.Find(slot.propertyId);
            if (!v) v = globals.Find(slot.propertyId);
            if (!v) v = defaults.Find(slot.propertyId);
            SetProperty(slot, v);
        }
        if (same) return;
        ++counters.materialSends;
        // Recorded only after a full send, so these fields describe what the program's uniforms
        // now hold.
        p.lastMaterial = &materialProps;
        p.lastBlockVersion = blockVersion;
        p.lastMaterialVersion = materialProps.Version();
        p.lastGlobalsVersion = globals.Version();
        p.lastDefaultsVersion = defaults.Version();
    }

    // Draws one submesh with the current pass. The mesh is brought up to date first, because its
    // attributes help choose the variant, and the program is put in use before any uniform is set.
    // A missing shader, an invalid or empty submesh or a failed program skips the draw.
    void DrawMeshWith(const Mesh& mesh, int subMesh, const Material& material, const Matrix4x4& matrix,
                      const ShaderProperties* block, bool receiveShadows, std::span<const Matrix4x4> bones = {}) {
        const Shader* shader = material.GetShader().get();
        if (!shader) return;
        GlMesh* g = EnsureMesh(mesh);
        if (subMesh < 0 || subMesh >= static_cast<int>(g->ranges.size()) || g->ranges[static_cast<size_t>(subMesh)].count == 0)
            return;
        const unsigned variant = VariantFor(*g, !bones.empty(), receiveShadows);
        GlProgram* p = EnsureProgram(*shader, variant);
        if (!p) return;
        Use(p->program);
        if (p->passStamp != passStamp) LoadPassUniforms(*p);
        if (p->model >= 0) glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(matrix));
        if (p->mvp >= 0) {
            const Matrix4x4 mvp = pass.projection * pass.view * matrix;
            glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        }
        // The upper 3 x 3 part holds rotation and scale without the translation. It serves both
        // the normals and the mirroring test.
        const glm::mat3 linear(matrix);
        if (p->normalMatrix >= 0) {
            // The inverse transpose keeps normals at right angles to surfaces under uneven scale.
            // With x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0), where the plain matrix
            // would tilt it to (2, 1, 0).
            const glm::mat3 n = glm::transpose(glm::inverse(linear));
            glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
        }
        if (p->shadowParams >= 0) {
            // Only the all-features program sees draws without shadows: its shadow code returns 1 for them.
            if (passShadow) {
                // The change in stored depth for one world unit along the light; the half comes
                // from mapping -1..1 to 0..1. If 100 units span the whole clip range, the row has
                // length 0.02 and the result is 0.01, so a bias of 0.05 units becomes 0.0005.
                const float depthPerUnit = 0.5f * glm::length(Vector3(glm::row(shadow.worldToLightClip, 2)));
                glUniform4f(p->shadowParams, receiveShadows ? shadow.strength : 0.0f, shadow.bias * depthPerUnit,
                            shadow.texelWorldSize, shadow.soft ? 2.0f : 1.0f);
            } else {
                glUniform4f(p->shadowParams, 0, 0, 0, 0);
            }
        }
        LoadBones(*p, bones);
        LoadMaterial(*p, *shader, material, block);
        // A negative determinant means the matrix mirrors the object and reverses the winding of
        // its triangles.
        ApplyState(shader->State(), glm::determinant(linear) < 0);
        glBindVertexArray(g->vao);
        // The constants for absent attributes are context state, not part of the vertex array, so
        // an earlier draw may have changed them and they are set on each draw that needs them.
        // White leaves a vertex colour without effect.
        if (!g->present[kNormal]) glVertexAttrib4f(kNormal, 0, 1, 0, 0);
        if (!g->present[kUv]) glVertexAttrib4f(kUv, 0, 0, 0, 1);
        if (!g->present[kColor]) glVertexAttrib4f(kColor, 1, 1, 1, 1);
        if (!g->present[kUv2]) glVertexAttrib4f(kUv2, 0, 0, 0, 1);
        if (!g->present[kTangent]) glVertexAttrib4f(kTangent, 1, 0, 0, 1);
        const GlMesh::Range& r = g->ranges[static_cast<size_t>(subMesh)];
        // The last argument is a byte offset into the element buffer that the vertex array holds,
        // not an address.
        glDrawElements(r.mode, r.count, g->indexType, reinterpret_cast<const void*>(r.offset));
        ++counters.draws;
    }

    void BindPassTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, passTarget->DrawFbo());
        const RectInt& v = pass.viewport;
        glViewport(v.x, v.y, v.width, v.height);
        // The viewport does not limit glClear, but the scissor rectangle does. It keeps a camera
        // that covers part of the target from clearing the rest.
        glScissor(v.x, v.y, v.width, v.height);
        glEnable(GL_SCISSOR_TEST);
    }

    void CheckErrors(const char* where) {
        GLenum e;
        // GL can hold several error flags and returns one per call. The loop drains them even
        // after logging has stopped, so old errors are not blamed on a later place.
        while ((e = glGetError()) != GL_NO_ERROR) {
            if (errorsReported < 10) {
                char hex[16];
                std::snprintf(hex, sizeof(hex), "0x%04x", e);
                Log::Warning(std::string("GL: error ") + hex + " in " + where);
                ++errorsReported;
            }
        }
    }
};

namespace {
// Asks for the extensions one by one, as a core profile no longer offers them as a single string.
bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && name == e) return true;
    }
    return false;
}
}  // namespace

GlBackend::GlBackend() : impl(std::make_unique<Impl>()) {}
GlBackend::~GlBackend() = default;

// Loads the GL functions, checks the version and creates what every frame needs. The context must
// be current. On failure it returns null with the reason in error, before any GL object has been
// made.
std::unique_ptr<GlBackend> GlBackend::Create(const Settings& settings, std::string& error) {
    if (!settings.loader) {
        error = "no GL loader";
        return nullptr;
    }
    // The loader returns 0 when it finds no usable GL, and the message below then says so in place
    // of a version number.
    const int version = settings.gles ? gladLoadGLES2(reinterpret_cast<GLADloadfunc>(settings.loader))
                                      : gladLoadGL(reinterpret_cast<GLADloadfunc>(settings.loader));
    const int major = GLAD_VERSION_MAJOR(version), minor = GLAD_VERSION_MINOR(version);
    if (version == 0 || (settings.gles ? major < 3 : (major < 3 || (major == 3 && minor < 3)))) {
        error = std::string("the driver offers ") + (version ? std::to_string(major) + "." + std::to_string(minor) : "no GL") +
                (settings.gles ? "; OpenGL ES 3.0 is needed" : "; OpenGL 3.3 is needed");
        return nullptr;
    }
    // Core from OpenGL 4.2 and ES 3.0; the 3.3 loader leaves it out. Without it textures are made level
    // by level.
    if (!settings.gles)
        glad_glTexStorage2D = major > 4 || (major == 4 && minor >= 2) || HasExtension("GL_ARB_texture_storage")
                                  ? reinterpret_cast<PFNGLTEXSTORAGE2DPROC>(settings.loader("glTexStorage2D"))
                                  : nullptr;
    std::unique_ptr<GlBackend> b(new GlBackend());
    Impl& s = *b->impl;
    s.context->gles = settings.gles;
    s.present = settings.present;
    s.gpuSkinning = settings.gpuSkinning;
    s.sendCaching = settings.sendCaching;
    s.featureVariants = settings.featureVariants;
    GLint maxSamples = 0, maxTexture = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // Kept in the shared context, where EnsureScreen reads it as the upper limit for samples.
    s.context->maxSamples = std::max(0, static_cast<int>(maxSamples));
    auto text = [](GLenum what) {
        // glGetString can return null, from which a std::string must not be built.
        const auto* p = reinterpret_cast<const char*>(glGetString(what));
        return std::string(p ? p : "?");
    };
    s.description = text(GL_VERSION) + " / " + text(GL_RENDERER);
    SystemInfo::graphicsDeviceName = text(GL_RENDERER);
    SystemInfo::graphicsDeviceVersion = text(GL_VERSION);
    SystemInfo::maxTextureSize = maxTexture;

    // Rows of pixels are tightly packed in both directions, matching the vectors of Color32 used
    // for uploads and readbacks.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    s.depthShader = std::make_unique<Shader>("Internal/ShadowDepth", kDepthVertex, kDepthFragment);
    s.cutoutDepthShader = std::make_unique<Shader>("Internal/ShadowDepthCutout", kCutoutDepthVertex, kCutoutDepthFragment);
    s.cutoutDepthShader->Defaults().SetColor(PropertyToID("_Color"), Colors::White);
    s.EnsureShadowMap(1);  // a map is always bound, so the sampler never reads an empty unit

    s.blitQuad = std::make_unique<Mesh>("Blit quad");
    // The corners span clip space from -1 to 1 and are listed clockwise, the winding ApplyState
    // treats as facing the viewer. The bottom left corner has UV (0, 0).
    const Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    s.blitQuad->SetVertices(corners);
    s.blitQuad->SetUv(uvs);
    s.blitQuad->SetTriangles(tris, 0);

    glGenVertexArrays(1, &s.lineVao);
    glGenBuffers(1, &s.lineVbo);
    // The layout is recorded once. DrawLines later changes the buffer's storage but not its name,
    // so these pointers stay valid.
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    s.CheckErrors("start-up");
    Log::Message("GL: " + s.description);
    return b;
}

const char* GlBackend::Name() const { return impl->context->gles ? "OpenGL ES 3.0" : "OpenGL 3.3"; }
GlBackend::Counters GlBackend::GetCounters() const { return impl->counters; }
// 0 when skinning on the GPU is switched off in the settings.
int GlBackend::MaxGpuBones() const { return impl->gpuSkinning ? Gl::kMaxBones : 0; }
const std::string& GlBackend::Description() const { return impl->description; }

void GlBackend::BeginFrame(int w, int h) {
    Impl& s = *impl;
    // Set anew rather than added to, so budget left over from a quiet frame does not pile up.
    s.uploadBudget = Impl::kUploadBudgetPerFrame;
    // At least one pixel each way, so a window of size 0 still yields a target that can be made.
    s.screenWidth = std::max(1, w);
    s.screenHeight = std::max(1, h);
    if (GlTarget* t = s.EnsureScreen()) {
        glBindFramebuffer(GL_FRAMEBUFFER, t->DrawFbo());
        // The scissor test may still be on and would confine the clear to its rectangle.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, t->width, t->height);
        s.SetDepthWrite(true);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Draws the casters' depth from the light into the shadow map. It has to run before the
// BeginCamera that is to use the map, and it leaves the shadow frame buffer bound, which
// BeginCamera replaces with its own target.
void GlBackend::RenderShadows(const ShadowData& shadow, std::span<const DrawCommand* const> casters) {
    Impl& s = *impl;
    s.EnsureShadowMap(shadow.resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, s.shadowSize, s.shadowSize);
    s.SetDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, by the slope of the surface plus a constant, so
    // that lit surfaces do not shadow themselves through rounding.
    glPolygonOffset(1.1f, 2.0f);
    ++s.passStamp;
    RenderState state;
    // Both faces cast, so open or one-sided meshes throw a shadow whichever side the light is on.
    state.cull = CullMode::Off;
    s.ApplyState(state, false);
    for (const DrawCommand* c : casters) {
        if (!c->mesh) continue;
        GlMesh* g = s.EnsureMesh(*c->mesh);
        if (c->subMesh < 0 || c->subMesh >= static_cast<int>(g->ranges.size())) continue;
        const GlMesh::Range& r = g->ranges[static_cast<size_t>(c->subMesh)];
        // Lines and points cast no shadow.
        if (r.count == 0 || r.mode != GL_TRIANGLES) continue;
        const bool cutout = c->material && CutoffOf(*c->material, c->properties) > 0;
        // A caster is skinned only when it brings bones and its mesh has weights, the same rule as
        // VariantFor, so its shadow follows the pose drawn in colour.
        const unsigned variant = !c->bones.empty() && g->present[kBoneWeights] ? GlVariant::Skinned : 0;
        GlProgram* p = s.EnsureProgram(cutout ? *s.cutoutDepthShader : *s.depthShader, variant);
        if (!p) continue;
        s.Use(p->program);
        // The light matrix is sent once per program and shadow pass. LoadPassUniforms is not used
        // here because it would load the camera's matrices.
        if (p->passStamp != s.passStamp) {
            p->passStamp = s.passStamp;
            if (p->viewProjection >= 0)
                glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, glm::value_ptr(shadow.worldToLightClip));
        }
        if (p->model >= 0) glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(c->matrix));
        s.LoadBones(*p, c->bones);
        // The values come as the colour pass sees them, down to the material's shader's defaults.
        if (cutout) s.LoadMaterial(*p, *c->material->GetShader(), *c->material, c->properties);
        glBindVertexArray(g->vao);
        if (!g->present[kUv]) glVertexAttrib4f(kUv, 0, 0, 0, 1);
        glDrawElements(r.mode, r.count, g->indexType, reinterpret_cast<const void*>(r.offset));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Stays set from then on, so a later camera can use the map even in a frame that draws no
    // shadows.
    s.shadowMapReady = true;
}

void GlBackend::BeginCamera(const CameraPass& pass) {
    Impl& s = *impl;
    s.pass = pass;
    ++s.passStamp;
    // The map stays for every camera of the frame (and for cameras rendered by hand until the next one).
    s.passShadow = pass.shadow.enabled && s.shadowMapReady;
    // Kept from the last pass that had shadows. Readers check passShadow before they rely on it.
    if (s.passShadow) s.shadow = pass.shadow;
    // No target means the screen. If the target cannot be made, inPass stays false and the
    // camera's draws, lines and EndCamera do nothing.
    s.passTarget = pass.target ? s.EnsureTarget(*pass.target) : s.EnsureScreen();
    s.inPass = s.passTarget != nullptr;
    if (!s.inPass) return;
    RectInt& v = s.pass.viewport;
    // Keep the viewport inside the target.
    const int x1 = std::min(v.x + v.width, s.passTarget->width), y1 = std::min(v.y + v.height, s.passTarget->height);
    // The far edges were taken before the origin moves, so cutting the left side also narrows the
    // width: x = -10 and width 100 on a target 200 wide give an edge of 90, then x = 0 and width
    // 90.
    v.x = std::max(0, v.x);
    v.y = std::max(0, v.y);
    v.width = std::max(0, x1 - v.x);
    v.height = std::max(0, y1 - v.y);
    s.BindPassTarget();
    if (pass.clear != CameraClearFlags::Nothing) {
        s.SetDepthWrite(true);
        // Depth is cleared for every mode but Nothing; colour is added only for a solid colour.
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (pass.clear == CameraClearFlags::SolidColor) {
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    // Making a target above may have cleared the binding cache, so the map is bound after it.
    s.BindShadowMap();
}

// WarmUpShader hands the public feature bits straight to EnsureProgram as a variant, so the two
// sets of bits must agree.
static_assert(ShaderFeature::Skinned == GlVariant::Skinned && ShaderFeature::Shadows == GlVariant::Shadows &&
              ShaderFeature::PointLights == GlVariant::PointLights && ShaderFeature::Fog == GlVariant::Fog);

// Returns true when this call built a program. False means a camera pass is open, the build
// failed, or the variant already existed, so a caller can count real work. It must stay outside
// passes because it changes the bound frame buffer and viewport.
bool GlBackend::WarmUpShader(const Shader& shader, unsigned features) {
    Impl& s = *impl;
    if (s.inPass) return false;
    // EnsureProgram does not say whether it built anything, so the counter is compared before and
    // after.
    const int64_t before = s.counters.programsBuilt;
    GlProgram* p = s.EnsureProgram(shader, features);
    if (!p || s.counters.programsBuilt == before) return false;
    if (!s.warmTarget) {
        s.warmTarget = std::make_unique<GlTarget>(s.context);
        std::string error;
        if (!s.warmTarget->Build(4, 4, 0, true, error)) {
            Log::Warning("GL: no target to warm shaders up in: " + error);
            s.warmTarget.reset();
            s.ForgetTextureUnits();
            // The program itself was built, so the call still counts as work done even without the
            // draw.
            return true;
        }
        s.ForgetTextureUnits();
    }
    // One draw with the shader's own state: a software driver compiles its code for a state at the
    // first draw, not at the link.
    glBindFramebuffer(GL_FRAMEBUFFER, s.warmTarget->DrawFbo());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 4, 4);
    s.Use(p->program);
    s.ApplyState(shader.State(), false);
    GlMesh* g = s.EnsureMesh(*s.blitQuad);
    glBindVertexArray(g->vao);
    const GlMesh::Range& r = g->ranges[0];
    glDrawElements(r.mode, r.count, g->indexType, reinterpret_cast<const void*>(r.offset));
    glBindVertexArray(0);
    s.CheckErrors("a shader's warm-up");
    return true;
}

void GlBackend::Draw(const DrawCommand& d) {
    Impl& s = *impl;
    // Draws outside a camera pass are dropped, as no target or pass uniforms would be valid for
    // them.
    if (!s.inPass || !d.mesh || !d.material) return;
    s.DrawMeshWith(*d.mesh, d.subMesh, *d.material, d.matrix, d.properties, d.receiveShadows, d.bones);
}

// Draws the vertices in pairs, one line each; an odd last vertex is ignored by GL. The vertices
// are copied into a single shared buffer, so each call overwrites the lines of the one before.
void GlBackend::DrawLines(std::span<const LineVertex> vertices, bool depthTest) {
    Impl& s = *impl;
    if (!s.inPass || vertices.empty()) return;
    auto shader = Shaders::Builtin("Internal/Lines");
    GlProgram* p = shader ? s.EnsureProgram(*shader) : nullptr;
    if (!p) return;
    s.Use(p->program);
    if (p->passStamp != s.passStamp) s.LoadPassUniforms(*p);
    // A copy, so the caller's choice of depth test does not alter the shared shader. Lines never
    // write depth and so cannot hide what is drawn later.
    RenderState state = shader->State();
    state.depthTest = depthTest ? DepthTest::LessEqual : DepthTest::Always;
    state.depthWrite = false;
    s.ApplyState(state, false);
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
    const size_t bytes = vertices.size_bytes();
    if (bytes > s.lineBytes) {
        // Grows by half beyond the need, so 1000 bytes reserve 1500 and slowly growing line counts
        // do not reallocate on every call.
        s.lineBytes = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.lineBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
}

void GlBackend::EndCamera() {
    Impl& s = *impl;
    if (!s.inPass) return;
    glDisable(GL_SCISSOR_TEST);
    // Render textures are resolved at once, as the next camera may read them; the screen at EndFrame.
    if (s.passTarget != s.screen.get()) {
        // Only the part this camera drew is resolved.
        const RectInt& v = s.pass.viewport;
        s.passTarget->Resolve(v.x, v.y, v.width, v.height);
    }
    s.inPass = false;
    s.passTarget = nullptr;
}

void GlBackend::EndFrame() {
    Impl& s = *impl;
    GlTarget* t = s.screen.get();
    if (!t || s.screenFailed) return;
    // Resolving comes first, because the copy below reads the target's fbo and not the one that
    // was drawn to.
    t->Resolve(0, 0, t->width, t->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have the same size, so the nearest filter copies pixel for pixel.
    glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.CheckErrors("the frame");
    if (s.present) s.present();
}

// Prepares the screen for drawing by code that calls GL directly. It draws into the off-screen
// image, so the overlay belongs before EndFrame, and EndOverlay must follow to bring the cache
// back in line.
void GlBackend::BeginOverlay() {
    Impl& s = *impl;
    GlTarget* t = s.screen.get();
    if (!t) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t->DrawFbo());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, t->width, t->height);
    // With no vertex array bound, the overlay's buffer bindings cannot change one of ours.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    s.ForgetTextureUnits();
}

void GlBackend::EndOverlay() {
    Impl& s = *impl;
    // Whatever the overlay changed, the cache no longer knows.
    s.program = 0;
    // Unlike these, the depth test's switch is not cached: it is turned on once at start-up, and
    // ApplyState changes only its function. That is why it is enabled again below.
    s.blend = s.depthWrite = s.depthFunc = s.cull = s.frontFace = -1;
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    s.ForgetTextureUnits();
    s.BindShadowMap();
}

// Copies a rectangle of the screen or of a render texture into out, bottom row first as GL
// delivers it. Parts outside the target come back opaque black. An empty rectangle or one wholly
// outside returns false and leaves out untouched.
bool GlBackend::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) {
    Impl& s = *impl;
    GlTarget* t = source ? s.EnsureTarget(const_cast<RenderTexture&>(*source)) : s.screen.get();
    if (!t || rect.width <= 0 || rect.height <= 0) return false;
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, t->width), y1 = std::min(rect.y + rect.height, t->height);
    if (x1 <= x0 || y1 <= y0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    if (x0 == rect.x && y0 == rect.y && x1 == rect.x + rect.width && y1 == rect.y + rect.height) {
        // The whole rectangle lies inside: read straight into the result (a photograph's readback).
        out.resize(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
        glReadPixels(x0, y0, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    } else {
        // Reads the visible part into a block and copies it row by row to its place. With x = -2
        // and width 10, columns 0 to 7 of the target land in columns 2 to 9 of the result.
        out.assign(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height), Color32{0, 0, 0, 255});
        std::vector<Color32> block(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        for (int y = y0; y < y1; ++y)
            std::memcpy(&out[static_cast<size_t>(y - rect.y) * rect.width + (x0 - rect.x)],
                        &block[static_cast<size_t>(y - y0) * (x1 - x0)], sizeof(Color32) * static_cast<size_t>(x1 - x0));
    }
    if (s.inPass) s.BindPassTarget();
    return true;
}

// Draws a quad over the whole target with the material. It may run inside a camera pass, whose
// target, viewport and scissor are put back at the end.
void GlBackend::Blit(const std::shared_ptr<Texture>& source, RenderTexture* dest, const Material& material) {
    Impl& s = *impl;
    GlTarget* t = dest ? s.EnsureTarget(*dest) : s.EnsureScreen();
    if (!t) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t->DrawFbo());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, t->width, t->height);
    ShaderProperties block;
    // The source goes in a block because a block outranks the material, so the material's own
    // texture is neither used nor changed.
    block.SetTexture(PropertyToID("_MainTex"), source);
    ++s.passStamp;  // pass uniforms are reloaded for the next draw of a camera
    s.DrawMeshWith(*s.blitQuad, 0, material, Matrix4x4(1), &block, false);
    ++s.passStamp;
    // A render texture is resolved at once so that the next draw can sample it. The screen waits
    // for EndFrame.
    if (dest) t->Resolve(0, 0, t->width, t->height);
    if (s.inPass) s.BindPassTarget();
}

// Builds the texture's target now instead of at its first use, and tells whether that worked.
bool GlBackend::CreateRenderTexture(RenderTexture& texture) { return impl->EnsureTarget(texture) != nullptr; }

}  // namespace engine
