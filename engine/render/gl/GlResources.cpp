/*
 * Owns the GL objects behind meshes, textures, render targets and shader programs, and turns
 * shader source into linked programs. A target is built once, drawn into, then resolved so that
 * its multisampled colour lands in a texture that can be sampled. For a program, the variant bits
 * become defines in a text placed before the shader's own source; both stages are compiled and
 * linked, and the uniforms found are sorted into engine-set ones and material properties. Building
 * and resolving change the current GL bindings and do not restore them, so callers must bind again
 * what they need afterwards.
 */
#include "engine/render/gl/GlResources.h"

#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace engine {

// The owner may be destroyed after the GL context has gone, when there is nothing left for a GL
// call to act on; the alive flag then turns the destructor into a no-op. Otherwise the context
// must be current here. The other destructors follow the same rule.
GlMesh::~GlMesh() {
    if (!context || !context->alive) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
}

GlTexture::~GlTexture() {
    if (!context || !context->alive) return;
    if (texture) glDeleteTextures(1, &texture);
    if (staging) glDeleteTextures(1, &staging);
}

// Ids that were never generated are skipped, so a target whose Build stopped half way is cleaned
// up here as well.
GlTarget::~GlTarget() {
    if (!context || !context->alive) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorTexture) glDeleteTextures(1, &colorTexture);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
}

// Needs context to be set, and a target without GL objects, since the new ids overwrite the old
// ones. On false the reason is in error and the objects made so far stay with the target until its
// destructor runs. On success the last frame buffer made remains bound: msaaFbo with
// multisampling, fbo without.
bool GlTarget::Build(int w, int h, int s, bool withDepth, std::string& error, bool sampledDepth) {
    width = w;
    height = h;
    // Requests below 2 turn multisampling off, larger ones are cut to the driver's limit: with
    // maxSamples 4, s = 1 gives 0 and s = 8 gives 4. The rest of Build tests samples, not s.
    samples = s >= 2 ? std::min(s, context->maxSamples) : 0;
    hasDepth = withDepth;

    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. Only level 0 exists, so without this line the
    // texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    // Depth goes on fbo only when it is the buffer drawn into. With multisampling it belongs to
    // msaaFbo instead, fbo holds colour alone, and sampledDepth has no effect.
    if (withDepth && samples == 0 && sampledDepth) {
        glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison off, a plain sampler2D reads the stored depth value rather than a pass
        // or fail result.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    } else if (withDepth && samples == 0) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the colour frame buffer is incomplete";
        return false;
    }
    if (samples > 0) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        // Same colour format as colorTexture: OpenGL ES refuses to resolve between different
        // formats. Colour and depth must also share one sample count, or the frame buffer is
        // incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        if (withDepth) {
            glGenRenderbuffers(1, &msaaDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the " + std::to_string(samples) + "-sample frame buffer is incomplete";
            return false;
        }
    }
    return true;
}

// Copies the rectangle's colour from the multisample buffer to fbo, averaging the samples; depth
// is not copied. Without multisampling it returns at once, as drawing already went to fbo. Source
// and destination rectangles are identical because OpenGL ES requires that for a resolve. An
// enabled scissor test clips the copy, and both frame buffer bindings are left changed.
void GlTarget::Resolve(int x, int y, int w, int h) const {
    if (!msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

GlProgram::~GlProgram() {
    if (context && context->alive && program) glDeleteProgram(program);
}

namespace Gl {
namespace {
// Declared in both stages, where equal names mean one shared uniform, so type and precision must
// agree. Uniforms a shader does not use are dropped by the linker and cost nothing to send. A new
// one here also needs a row in kBuiltins.
const char* const kCommon = R"(
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 u_ViewProjection;
uniform mat4 u_ModelViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPosition;
uniform vec4 u_Time;
uniform vec4 u_ScreenParams;
uniform vec3 u_AmbientLight;
uniform vec3 u_MainLightDirection;
uniform vec3 u_MainLightColor;
uniform int u_PointLightCount;
uniform vec4 u_PointLightPosition[4];
uniform vec4 u_PointLightColor[4];
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;
)";

// Each bone takes three consecutive vec4 rows, so bone 5 is read from entries 15, 16 and 17.
// Weights are used as given and should sum to 1; a vertex whose weights sum to 0 keeps its bind
// pose through the identity rows. Because a_Position and a_Normal become ordinary globals when
// skinned, a shader reads them the same way in either variant. The closing define of main must
// stay after the real main, or that would be renamed too.
const char* const kVertex = R"(
#define FLORIMO_VERTEX 1
#if FLORIMO_SKINNED
// The mesh's bind pose and its bones; main() below moves a_Position and a_Normal by the blended bone
// matrix, then runs the shader's own main (renamed by the #define at the end).
in vec3 a_SkinPosition;
in vec3 a_SkinNormal;
in vec4 a_BoneIndices;
in vec4 a_BoneWeights;
uniform vec4 u_Bones[FLORIMO_MAX_BONES * 3];  // rows of each bone's 3x4 matrix
vec3 a_Position;
vec3 a_Normal;
void FlorimoShaderMain();
void main() {
    ivec4 i = ivec4(a_BoneIndices) * 3;
    vec4 w = a_BoneWeights;
    vec4 r0 = u_Bones[i.x] * w.x + u_Bones[i.y] * w.y + u_Bones[i.z] * w.z + u_Bones[i.w] * w.w;
    vec4 r1 = u_Bones[i.x + 1] * w.x + u_Bones[i.y + 1] * w.y + u_Bones[i.z + 1] * w.z + u_Bones[i.w + 1] * w.w;
    vec4 r2 = u_Bones[i.x + 2] * w.x + u_Bones[i.y + 2] * w.y + u_Bones[i.z + 2] * w.z + u_Bones[i.w + 2] * w.w;
    if (w.x + w.y + w.z + w.w <= 0.0) {
        r0 = vec4(1.0, 0.0, 0.0, 0.0);
        r1 = vec4(0.0, 1.0, 0.0, 0.0);
        r2 = vec4(0.0, 0.0, 1.0, 0.0);
    }
    vec4 p = vec4(a_SkinPosition, 1.0);
    a_Position = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    vec3 n = vec3(dot(r0.xyz, a_SkinNormal), dot(r1.xyz, a_SkinNormal), dot(r2.xyz, a_SkinNormal));
    a_Normal = dot(n, n) > 0.0 ? normalize(n) : a_SkinNormal;
    FlorimoShaderMain();
}
#define main FlorimoShaderMain
#else
in vec3 a_Position;
in vec3 a_Normal;
#endif
in vec2 a_Uv;
in vec4 a_Color;
in vec2 a_Uv2;
in vec4 a_Tangent;
)";

// u_ShadowMatrix must already map into 0..1, as no remapping follows; points outside the map count
// as lit. Soft filtering averages nine taps: 3 lit of 9 at strength 0.6 gives mix(1, 0.333, 0.6) =
// 0.6. A point light fades with the square of 1 - dist2 / r², so at half its range 0.75 * 0.75 =
// 0.5625 remains. Fog modes are 1 linear, 2 exponential, 3 squared exponential; linear fog from 10
// to 50 keeps (50 - 20) / 40 = 0.75 of the colour at distance 20.
const char* const kFragment = R"(
#define FLORIMO_FRAGMENT 1
out vec4 fragColor;
uniform highp sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // (strength, depth bias, normal offset, filter: 0 off, 1 hard, 2 soft)
uniform float u_ShadowTexel;  // 1 / shadow map size

float MainLightShadow(vec3 worldPos, vec3 normal) {
#if FLORIMO_SHADOWS
    if (u_ShadowParams.w < 0.5 || u_ShadowParams.x <= 0.0) return 1.0;
    vec4 c = u_ShadowMatrix * vec4(worldPos + normal * u_ShadowParams.z, 1.0);
    vec3 s = c.xyz / c.w;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    s.z -= u_ShadowParams.y;
    float lit = 0.0;
    if (u_ShadowParams.w > 1.5) {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(u_ShadowMap, vec3(s.xy + vec2(float(x), float(y)) * u_ShadowTexel, s.z));
        lit /= 9.0;
    } else {
        lit = texture(u_ShadowMap, s);
    }
    return mix(1.0, lit, u_ShadowParams.x);
#else
    return 1.0;
#endif
}

vec3 Lighting(vec3 worldPos, vec3 normal) {
    vec3 light = u_AmbientLight;
    float ndl = dot(normal, u_MainLightDirection);
#if FLORIMO_SHADOWS
    if (ndl > 0.0) light += u_MainLightColor * ndl * MainLightShadow(worldPos, normal);
#else
    if (ndl > 0.0) light += u_MainLightColor * ndl;
#endif
#if FLORIMO_POINT_LIGHTS
    for (int i = 0; i < 4; ++i) {
        if (i >= u_PointLightCount) break;
        vec3 d = u_PointLightPosition[i].xyz - worldPos;
        float dist2 = max(dot(d, d), 1e-6);
        float r = u_PointLightPosition[i].w;
        float fall = clamp(1.0 - dist2 / (r * r), 0.0, 1.0);
        light += u_PointLightColor[i].rgb * max(dot(normal, d * inversesqrt(dist2)), 0.0) * fall * fall;
    }
#endif
    return light;
}

vec3 ApplyFog(vec3 color, vec3 worldPos) {
#if FLORIMO_FOG
    if (u_FogParams.x < 0.5) return color;
    float d = distance(worldPos, u_CameraPosition);
    float keep;
    if (u_FogParams.x < 1.5) {
        keep = clamp((u_FogParams.z - d) / max(u_FogParams.z - u_FogParams.y, 1e-4), 0.0, 1.0);
    } else if (u_FogParams.x < 2.5) {
        keep = exp(-u_FogParams.w * d);
    } else {
        float k = u_FogParams.w * d;
        keep = exp(-k * k);
    }
    return mix(u_FogColor.rgb, color, keep);
#else
    return color;
#endif
}
)";

// The fragment stage of OpenGL ES has no default float precision and a lower int default than the
// vertex stage. Setting both to highp lets the fragment source compile and keeps shared uniforms
// such as u_PointLightCount matching across stages.
std::string Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// The reported length includes the closing zero and is 0 when there is no log; at least one
// character is reserved, and trailing zeros and newlines are trimmed, so an empty log gives an
// empty string.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns a shader object the caller must delete, or 0 with error filled in. The log is read
// before the failed object is deleted.
GLuint Compile(GLenum stage, const std::string& source, const std::string& shaderName, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = "shader '" + shaderName + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " stage) does not compile:\n" + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Pairs a uniform name with the GlProgram member that receives its location, so BuildProgram can
// fill them in one loop.
struct BuiltinName {
    const char* name;
    GLint GlProgram::*field;
};
// Names stand without an array suffix, since BuildProgram strips "[0]" before comparing.
const BuiltinName kBuiltins[] = {
    {"u_Model", &GlProgram::model},
    {"u_View", &GlProgram::view},
    {"u_Projection", &GlProgram::projection},
    {"u_ViewProjection", &GlProgram::viewProjection},
    {"u_ModelViewProjection", &GlProgram::mvp},
    {"u_NormalMatrix", &GlProgram::normalMatrix},
    {"u_CameraPosition", &GlProgram::cameraPosition},
    {"u_Time", &GlProgram::time},
    {"u_ScreenParams", &GlProgram::screenParams},
    {"u_AmbientLight", &GlProgram::ambient},
    {"u_MainLightDirection", &GlProgram::mainLightDirection},
    {"u_MainLightColor", &GlProgram::mainLightColor},
    {"u_PointLightCount", &GlProgram::pointLightCount},
    {"u_PointLightPosition", &GlProgram::pointLightPosition},
    {"u_PointLightColor", &GlProgram::pointLightColor},
    {"u_FogColor", &GlProgram::fogColor},
    {"u_FogParams", &GlProgram::fogParams},
    {"u_ShadowMap", &GlProgram::shadowMap},
    {"u_ShadowMatrix", &GlProgram::shadowMatrix},
    {"u_ShadowParams", &GlProgram::shadowParams},
    {"u_ShadowTexel", &GlProgram::shadowTexel},
    {"u_Bones", &GlProgram::bones},
};

// Each flag is written out as 1 or 0 rather than left undefined, because GLSL ES rejects an
// undefined name in #if. The bone limit comes from kMaxBones, so the array size in the shader
// follows the C++ constant.
std::string Defines(unsigned variant) {
    auto flag = [&](const char* name, unsigned bit) {
        return std::string("#define ") + name + ((variant & bit) ? " 1\n" : " 0\n");
    };
    return flag("FLORIMO_SKINNED", GlVariant::Skinned) + flag("FLORIMO_SHADOWS", GlVariant::Shadows) +
           flag("FLORIMO_POINT_LIGHTS", GlVariant::PointLights) + flag("FLORIMO_FOG", GlVariant::Fog) +
           "#define FLORIMO_MAX_BONES " + std::to_string(kMaxBones) + "\n";
}
}  // namespace

// The version line has to come first and the defines before the code that tests them. The final
// #line restarts numbering, so compile errors count from the first line of the shader's own
// source.
std::string Prelude(bool vertexStage, bool gles, unsigned variant) {
    return Header(gles) + Defines(variant) + kCommon + (vertexStage ? kVertex : kFragment) + "#line 1\n";
}

// Finds by text search which variant bits can change this shader, so that variants differing only
// in other bits need not be built. Lighting calls MainLightShadow inside the prelude, hence it
// brings in shadows as well as point lights. A match in a comment also counts, which costs extra
// variants but not correctness. Skinning is always included because it acts before the shader's
// own main.
unsigned RelevantFeatures(const Shader& shader) {
    auto uses = [&](const char* call) {
        return shader.VertexSource().find(call) != std::string::npos ||
               shader.FragmentSource().find(call) != std::string::npos;
    };
    unsigned features = GlVariant::Skinned;
    if (uses("Lighting(")) features |= GlVariant::Shadows | GlVariant::PointLights;
    if (uses("MainLightShadow(")) features |= GlVariant::Shadows;
    if (uses("ApplyFog(")) features |= GlVariant::Fog;
    return features;
}

// Fills p with a linked program and its uniform locations, or logs the reason and sets p.failed,
// leaving p.program untouched. On success the new program stays current, so code that remembers
// the last program used must take that into account.
void BuildProgram(GlProgram& p, const Shader& shader, bool gles, unsigned variant) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, Prelude(true, gles, variant) + shader.VertexSource(), shader.Name(), error);
    // The fragment stage is skipped once the vertex stage has failed, so error still describes the
    // first failure.
    GLuint fs =
        vs ? Compile(GL_FRAGMENT_SHADER, Prelude(false, gles, variant) + shader.FragmentSource(), shader.Name(), error)
           : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        Log::Error("GL: " + error);
        p.failed = true;
        return;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    const char* attributes[kAttributeCount] = {"a_Position", "a_Normal",  "a_Uv",          "a_Color",
                                               "a_Uv2",      "a_Tangent", "a_BoneIndices", "a_BoneWeights"};
    // Locations take effect at link time, so they are bound before glLinkProgram. The order of
    // names must match the attribute indices used for the vertex arrays.
    for (GLuint i = 0; i < kAttributeCount; ++i) glBindAttribLocation(prog, i, attributes[i]);
    // The skinned variants read the bind pose where the others read the mesh.
    glBindAttribLocation(prog, kPosition, "a_SkinPosition");
    // Two names may share a location here because a variant declares just one of them as an input.
    // Names the shader lacks are ignored.
    glBindAttribLocation(prog, kNormal, "a_SkinNormal");
    glLinkProgram(prog);
    // The shaders are still attached, so GL only marks them now and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("GL: shader '" + shader.Name() + "' does not link:\n" + InfoLog(prog, true));
        glDeleteProgram(prog);
        p.failed = true;
        return;
    }
    p.program = prog;
    // glUniform1i writes to the current program, so this must come before the sampler units are
    // set below.
    glUseProgram(prog);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string n(name, static_cast<size_t>(length));
        // GL reports an array under its first element: "u_Bones[0]" becomes "u_Bones" and then
        // matches the table.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        if (n.rfind("gl_", 0) == 0) continue;
        const GLint location = glGetUniformLocation(prog, n.c_str());
        bool builtin = false;
        for (const BuiltinName& b : kBuiltins)
            if (n == b.name) {
                p.*(b.field) = location;
                builtin = true;
            }
        if (builtin) continue;
        // The u_ prefix is reserved for the engine. An unknown name gets a warning and no slot, so
        // a material cannot set it.
        if (n.rfind("u_", 0) == 0) {
            Log::Warning("GL: shader '" + shader.Name() + "' declares '" + n + "', which is not a built-in uniform");
            continue;
        }
        GlProgram::Slot slot;
        slot.location = location;
        slot.type = type;
        slot.propertyId = PropertyToID(n);
        // Marks names ending in _ST, such as "_MainTex_ST"; a bare "_ST" is too short to count.
        slot.isST = n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0;
        if (type == GL_SAMPLER_2D) {
            // Material textures take units 0 up to kShadowUnit - 1 in the order GL lists them. The
            // unit is fixed here once, so a draw only has to bind the texture to slot.unit.
            if (nextUnit >= kShadowUnit) {
                Log::Warning("GL: shader '" + shader.Name() + "' has too many textures; '" + n + "' is ignored");
                continue;
            }
            slot.unit = nextUnit++;
            glUniform1i(location, slot.unit);
        }
        p.properties.push_back(slot);
    }
    // The shadow map needs a unit of its own: left at the default 0 it could share that unit with
    // a material's sampler2D, and GL refuses to draw when two sampler types use one unit.
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
}

}  // namespace Gl
}  // namespace engine
