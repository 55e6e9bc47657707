/*
 * Holds the GLSL text of the built-in shaders and makes each one when it is first asked for.
 * Builtin looks the name up in a map and calls MakeBuiltIn on a miss; RegisterBuiltins goes
 * through kNames to publish them as resources. The texts use names they do not declare, such as
 * u_Model, a_Position, Lighting and fragColor, so they need a prelude that supplies these before
 * they compile.
 */
#include "engine/render/Shaders.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::Shaders {
namespace {

// _MainTex_ST scales by xy and shifts by zw: with (2, 2, 0.5, 0), the coordinate (0.25, 0.5)
// becomes (1, 1).
const char* const kStandardVertex = R"(
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = u_ViewProjection * world;
}
)";

// Interpolation can shorten the normal, hence the normalize. Back faces flip it, so each side is
// lit by the light that falls on it.
const char* const kStandardFragment = R"(
uniform sampler2D _MainTex;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * v_Color;
    vec3 n = normalize(v_Normal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec3 color = albedo.rgb * Lighting(v_WorldPos, n);
    fragColor = vec4(ApplyFog(color, v_WorldPos), albedo.a);
}
)";

// Cut-out: the standard look, with texels below "_Cutoff" alpha left out (leaves, grass cards). The
// shadow pass leaves them out too.
const char* const kCutoutFragment = R"(
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * v_Color;
    if (albedo.a < _Cutoff) discard;
    vec3 n = normalize(v_Normal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec3 color = albedo.rgb * Lighting(v_WorldPos, n);
    fragColor = vec4(ApplyFog(color, v_WorldPos), 1.0);
}
)";

const char* const kUnlitVertex = R"(
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = u_ViewProjection * world;
}
)";

// Alpha passes through unchanged, so this text serves both Unlit and Unlit/Transparent, which
// differ in render state and queue.
const char* const kUnlitFragment = R"(
uniform sampler2D _MainTex;
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    fragColor = vec4(ApplyFog(c.rgb, v_WorldPos), c.a);
}
)";

// Uses no model matrix, so line vertices must already be in world space.
const char* const kLinesVertex = R"(
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

const char* const kLinesFragment = R"(
in vec4 v_Color;
void main() { fragColor = v_Color; }
)";

// Takes the vertex xy directly as clip coordinates, so -1 to 1 spans the target and no camera
// matrix is involved.
const char* const kBlitVertex = R"(
out vec2 v_Uv;
void main() {
    v_Uv = a_Uv;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
)";

const char* const kBlitFragment = R"(
uniform sampler2D _MainTex;
in vec2 v_Uv;
void main() { fragColor = texture(_MainTex, v_Uv); }
)";

std::shared_ptr<Shader> MakeBuiltIn(const std::string& name) {
    std::shared_ptr<Shader> s;
    if (name == "Standard") {
        s = std::make_shared<Shader>(name, kStandardVertex, kStandardFragment);
    } else if (name == "Cutout") {
        RenderState st;
        // Both sides are drawn, which is what the normal flip in the fragment text is for.
        st.cull = CullMode::Off;
        s = std::make_shared<Shader>(name, kStandardVertex, kCutoutFragment, st, RenderQueue::AlphaTest);
        // The test is strictly less than: with 0.5, an alpha of 0.4 is discarded and exactly 0.5
        // is kept.
        s->Defaults().SetFloat(PropertyToID("_Cutoff"), 0.5f);
    } else if (name == "Unlit") {
        s = std::make_shared<Shader>(name, kUnlitVertex, kUnlitFragment);
    } else if (name == "Unlit/Transparent") {
        RenderState st;
        st.blend = BlendMode::Alpha;
        // Without depth writes, a transparent surface does not block others drawn after it.
        st.depthWrite = false;
        st.cull = CullMode::Off;
        s = std::make_shared<Shader>(name, kUnlitVertex, kUnlitFragment, st, RenderQueue::Transparent);
    } else if (name == "Internal/Lines") {
        RenderState st;
        st.cull = CullMode::Off;
        s = std::make_shared<Shader>(name, kLinesVertex, kLinesFragment, st, RenderQueue::Overlay);
    } else if (name == "Internal/Blit") {
        RenderState st;
        st.depthWrite = false;
        st.depthTest = DepthTest::Always;
        st.cull = CullMode::Off;
        s = std::make_shared<Shader>(name, kBlitVertex, kBlitFragment, st, RenderQueue::Overlay);
    } else {
        return nullptr;
    }
    // White leaves the product of texture and vertex colour unchanged until a material sets its
    // own.
    s->Defaults().SetColor(PropertyToID("_Color"), Colors::White);
    return s;
}

// Must match the names tested in MakeBuiltIn; a new shader needs an entry in both places to be
// registered.
const char* const kNames[] = {"Standard", "Cutout", "Unlit", "Unlit/Transparent", "Internal/Lines", "Internal/Blit"};
}  // namespace

std::shared_ptr<Shader> Builtin(const std::string& name) {
    // Later calls share the same Shader object. Unknown names are not stored, so each such request
    // logs its error again.
    static std::map<std::string, std::shared_ptr<Shader>> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    auto s = MakeBuiltIn(name);
    if (!s) {
        Log::Error("Shaders: no built-in shader '" + name + "'");
        return nullptr;
    }
    made.emplace(name, s);
    return s;
}

const char* UnlitFragmentSource() { return kUnlitFragment; }

void RegisterBuiltins() {
    // Slashes in a name carry over, giving paths such as "Shaders/Unlit/Transparent".
    for (const char* n : kNames) Resources::Register<Shader>(std::string("Shaders/") + n, Builtin(n));
}

}  // namespace engine::Shaders
