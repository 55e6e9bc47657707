#include "content/world/WorldMaterials.h"

#include <map>

#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Shaders.h"

namespace florimo::content {
using namespace engine;

namespace {

// --- Ground: grass, blended by height into sand below the beach line and snow above "_EdgeLevel".
// One program for the four ground materials ("_Sand" and "_Snow" switch the blends; the beach line
// is "_EdgeLevel2" when both are on, else "_EdgeLevel"), so start-up compiles it once. Faceted
// light (one normal per triangle) for the low-poly look. ---
const char* const kGroundVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_ViewProjection * world;
}
)";

const char* const kGroundFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _SandTex;
uniform sampler2D _SnowTex;
uniform float _EdgeLevel;
uniform float _EdgeLevel2;
uniform float _WaterLevel;
uniform float _Sand;
uniform float _Snow;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    vec3 facet = normalize(cross(dFdx(v_WorldPos), dFdy(v_WorldPos)));
    if (dot(facet, v_Normal) < 0.0) facet = -facet;
    float h = v_WorldPos.y;
    vec3 albedo = texture(_MainTex, v_Uv).rgb;
    // Lowland grass is lusher, hillsides drier.
    albedo *= mix(vec3(0.92, 1.0, 0.9), vec3(1.06, 1.02, 0.92), clamp(h * 0.15, 0.0, 1.0));
    if (_Sand > 0.5) {
        float sandLine = _Snow > 0.5 ? _EdgeLevel2 : _EdgeLevel;
        float sand = 1.0 - smoothstep(sandLine - 0.2, sandLine + 0.2, h);
        albedo = mix(albedo, texture(_SandTex, v_Uv).rgb, sand);
    }
    if (_Snow > 0.5) {
        // Snow above a crisp snow line. The line follows the smooth ground (interpolated height and
        // normal), never a facet's own slope, so it runs through the facets as one clean edge: a little
        // wavy, and higher up where the ground is steep (snow slides off steep faces).
        float wave = 0.17 * (sin(v_WorldPos.x * 0.83 + 1.3 * sin(v_WorldPos.z * 0.61)) +
                             sin(v_WorldPos.z * 1.07 + 0.9 * sin(v_WorldPos.x * 0.47)));
        float steep = 1.0 - clamp(normalize(v_Normal).y, 0.0, 1.0);
        float snowLine = _EdgeLevel + wave + 3.0 * steep * steep;
        float w = max(fwidth(h) * 0.75, 1e-4);
        float snow = smoothstep(-w, w, h - snowLine);
        albedo = mix(albedo, texture(_SnowTex, v_Uv).rgb, snow);
    }
    // Under water the ground is wet and the light is diffuse: the facets fade out with depth.
    float under = clamp((_WaterLevel - h) / 1.5, 0.0, 1.0);
    albedo *= mix(vec3(1.0), vec3(0.72, 0.80, 0.80), clamp((_WaterLevel + 0.05 - h) * 8.0, 0.0, 1.0));
    vec3 light = mix(Lighting(v_WorldPos, facet), Lighting(v_WorldPos, vec3(0.0, 1.0, 0.0)), under * 0.8);
    fragColor = vec4(ApplyFog(albedo * light, v_WorldPos), 1.0);
}
)";

// --- Border walls: the soil texture, darker towards the bottom of the wall. ---
const char* const kWallFragment = R"(
uniform sampler2D _MainTex;
uniform float _WallBottom;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    vec3 albedo = texture(_MainTex, v_Uv).rgb;
    albedo *= mix(0.7, 1.0, smoothstep(_WallBottom, _WallBottom + 9.0, v_WorldPos.y));
    vec3 n = normalize(v_Normal);
    // Light bounced off the ground keeps the walls in shade from going black.
    vec3 color = albedo * (Lighting(v_WorldPos, n) + 0.22 * u_MainLightColor);
    fragColor = vec4(ApplyFog(color, v_WorldPos), 1.0);
}
)";

// --- Water: one sheet at the water level that shows as many layers as stacked sheets of one tint
// would where they lie above the ground: "_WaterSheets" layers spread over "_WaterSheetDepth" below the
// surface, each letting through 1 - _Color.a. The shallow rings at the shore are the places where a
// layer meets the ground; the ground height comes per vertex (uv2.x) from the ground's own triangles,
// so the rings follow the ground exactly. The top layer swells and glints. ---
const char* const kWaterVertex = R"(
out vec3 v_WorldPos;
out float v_Ground;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    float t = u_Time.x;
    world.y += 0.05 * sin(t * 1.1 + world.x * 0.35 + world.z * 0.22);
    v_WorldPos = world.xyz;
    v_Ground = a_Uv2.x;
    gl_Position = u_ViewProjection * world;
}
)";

const char* const kWaterFragment = R"(
uniform vec4 _Color;
uniform float _TopAlpha;
uniform float _WaterLevel;
uniform float _WaterSheets;
uniform float _WaterSheetDepth;
in vec3 v_WorldPos;
in float v_Ground;
void main() {
    float t = u_Time.x;
    vec2 p = v_WorldPos.xz;
    vec3 n = normalize(vec3(0.06 * sin(p.x * 0.9 + t * 1.3) + 0.04 * sin(p.y * 1.7 - t * 0.9), 1.0,
                            0.06 * cos(p.y * 0.8 + t * 1.1) + 0.04 * cos(p.x * 1.5 + t * 0.7)));
    vec3 color = _Color.rgb * (u_AmbientLight + u_MainLightColor * max(u_MainLightDirection.y, 0.0));
    vec3 view = normalize(u_CameraPosition - v_WorldPos);
    vec3 h = normalize(view + u_MainLightDirection);
    float glint = pow(max(dot(n, h), 0.0), 160.0);
    // Layers above the ground here: the top one, and one more at each step of the depth (a step's
    // edge blends over one pixel).
    float sheets = max(_WaterSheets, 1.0);
    float steps = sheets > 1.5 ? (_WaterLevel - v_Ground) * (sheets - 1.0) / max(_WaterSheetDepth, 1e-4) : 0.0;
    steps = max(steps, 0.0);
    float w = max(fwidth(steps), 1e-4);
    float below = min(floor(steps) + smoothstep(1.0 - w, 1.0, fract(steps)), sheets - 1.0);
    // The top layer (with its glint) under the lower ones, blended as one.
    float topAlpha = clamp(_TopAlpha + glint * 0.5, 0.0, 1.0);
    float through = pow(1.0 - _Color.a, below);
    float alpha = 1.0 - (1.0 - topAlpha) * through;
    vec3 lit = (color * (1.0 - through) + (color + u_MainLightColor * glint * 0.8) * topAlpha * through) / max(alpha, 1e-4);
    fragColor = vec4(ApplyFog(lit, v_WorldPos), alpha);
}
)";

// --- Water border strips: the water seen through the map's glass wall. ---
const char* const kWaterEdgeFragment = R"(
uniform vec4 _Color;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    float fade = mix(1.0, 0.55, clamp(v_Uv.y, 0.0, 1.0));
    vec3 color = _Color.rgb * fade * (u_AmbientLight + 0.6 * u_MainLightColor);
    fragColor = vec4(ApplyFog(color, v_WorldPos), _Color.a);
}
)";

// --- Faded trees: the standard look with "_Fade" as opacity. ---
const char* const kFadeFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Fade;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * _Color;
    vec3 n = normalize(v_Normal) * (gl_FrontFacing ? 1.0 : -1.0);
    fragColor = vec4(ApplyFog(albedo.rgb * Lighting(v_WorldPos, n), v_WorldPos), albedo.a * _Fade);
}
)";

std::shared_ptr<Shader> MakeShader(const std::string& name, const std::string& vertex, const std::string& fragment,
                                   RenderState state = {}, int queue = RenderQueue::Geometry) {
    auto s = std::make_shared<Shader>("Florimo/" + name, vertex, fragment, state, queue);
    Resources::Register<Shader>("Shaders/Florimo/" + name, s);
    return s;
}

std::shared_ptr<Material> Make(const std::string& name) {
    RenderState transparent;
    transparent.blend = BlendMode::Alpha;
    transparent.depthWrite = false;
    transparent.cull = CullMode::Off;
    std::shared_ptr<Material> m;
    if (name == "Ground" || name == "GroundSand" || name == "GroundSnow" || name == "GroundSnowSand") {
        static const std::shared_ptr<Shader> ground = MakeShader("Ground", kGroundVertex, kGroundFragment);
        m = std::make_shared<Material>(ground, name);
        m->SetFloat("_Sand", name == "GroundSand" || name == "GroundSnowSand" ? 1.0f : 0.0f);
        m->SetFloat("_Snow", name == "GroundSnow" || name == "GroundSnowSand" ? 1.0f : 0.0f);
    } else if (name == "Edge") {
        m = std::make_shared<Material>(MakeShader("Wall", kGroundVertex, kWallFragment), name);
        m->SetFloat("_WallBottom", -10);
        m->SetTextureScale("_MainTex", Vector2(1, kBorderVScale));
    } else if (name == "Water") {
        // Before every other see-through thing: ripples, sparkles and fading trees above the water blend
        // over it whatever their distance, also when the whole map's water is one sheet.
        m = std::make_shared<Material>(MakeShader("Water", kWaterVertex, kWaterFragment, transparent, RenderQueue::Transparent - 1), name);
        m->SetColor("_Color", Color(0.12f, 0.50f, 0.70f, 0.36f));
        m->SetFloat("_TopAlpha", 0.36f);
        m->SetFloat("_WaterLevel", 0);
    } else if (name == "WaterEdge") {
        m = std::make_shared<Material>(
            MakeShader("WaterEdge", kGroundVertex, kWaterEdgeFragment, transparent, RenderQueue::Transparent + 1), name);
        m->SetColor("_Color", Color(0.22f, 0.52f, 0.72f, 0.62f));
    } else if (name == "Tree") {
        m = std::make_shared<Material>(Shaders::Builtin("Standard"), name);
    } else if (name == "SubFoilage") {
        // Blades, petals and leaves are single sheets seen from both sides; the standard program lights
        // a back face with its flipped normal.
        const auto standard = Shaders::Builtin("Standard");
        RenderState twoSided;
        twoSided.cull = CullMode::Off;
        m = std::make_shared<Material>(MakeShader("SubFoilage", standard->VertexSource(), standard->FragmentSource(), twoSided),
                                       name);
        m->SetColor("_Color", Colors::White);
    } else if (name == "FadeTree") {
        m = std::make_shared<Material>(MakeShader("FadeTree", kGroundVertex, kFadeFragment, transparent, RenderQueue::Transparent), name);
        m->SetColor("_Color", Colors::White);
        m->SetFloat("_Fade", 1);
    } else if (name == "Shadow") {
        m = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), name);
        m->SetColor("_Color", Color(0.05f, 0.08f, 0.05f, 0.35f));
        m->SetRenderQueue(RenderQueue::Transparent - 2);  // on the ground, so under the water
    }
    return m;
}

std::map<std::string, std::shared_ptr<Material>>& Made() {
    static std::map<std::string, std::shared_ptr<Material>> made;
    return made;
}

}  // namespace

std::shared_ptr<Material> WorldMaterial(const std::string& name) {
    auto& made = Made();
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto m = Make(name);
    if (!m) {
        Log::Error("World materials: no material named '" + name + "'");
        return nullptr;
    }
    made.emplace(name, m);
    Resources::Register<Material>("Materials/World/" + name, m);
    return m;
}

void RegisterWorldMaterials() {
    for (const char* n : {"Ground", "GroundSand", "GroundSnow", "GroundSnowSand", "Edge", "Water", "WaterEdge", "Tree",
                          "FadeTree", "SubFoilage", "Shadow"})
        (void)WorldMaterial(n);
}

}  // namespace florimo::content
