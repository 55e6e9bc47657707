/*
 * Pairs two vertex sources with two fragment sources to make four transparent shaders, and draws a
 * soft disc as the default texture. Each accessor keeps its results in function-local statics, so
 * the first call builds and registers them and later calls return the same objects. The disc's
 * pixels come from SoftDiscAlpha, which can also be called on its own.
 */
#include "engine/fx/FxResources.h"

#include <cmath>

#include "engine/core/Resources.h"
#include "engine/render/Shaders.h"

namespace engine::FxResources {
namespace {

// The corner offset is added after the view transform, so the model matrix moves the centre but
// does not scale or turn the quad. v_WorldPos is the centre, which gives the whole quad one fog
// amount.
const char* const kParticleVertex = R"(
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec4 view = u_View * world;
    view.xy += a_Normal.xy;
    v_WorldPos = world.xyz;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = u_Projection * view;
}
)";

// In view space the camera sits at the origin, so the point's position is also the line of sight.
// Its cross product with the line's direction gives a side vector perpendicular to both. Where the
// line points straight at the camera that product vanishes and the ribbon collapses to zero width.
// a_Uv.y of 0 or 1 becomes -1 or +1, so a half width of 0.5 puts the edges one unit apart. The
// half width is measured before the model matrix, so model scale does not change it.
const char* const kTrailVertex = R"(
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 view = (u_View * world).xyz;
    vec3 along = mat3(u_View) * (mat3(u_Model) * a_Normal);
    float halfWidth = length(a_Normal);
    vec3 side = cross(along, view);
    float len = length(side);
    side = len > 1e-8 ? side * (halfWidth / len) : vec3(0.0);
    view += side * (a_Uv.y * 2.0 - 1.0);
    v_WorldPos = world.xyz;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = u_Projection * vec4(view, 1.0);
}
)";

// Alpha-blended particles (dust, splashes, chips) take the scene's light as a tint ("_LightTint",
// white unless the scene publishes one), so they dim at night like everything they stand among.
const char* const kFragmentAlpha = R"(
uniform sampler2D _MainTex;
uniform vec4 _LightTint;
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    fragColor = vec4(ApplyFog(c.rgb * _LightTint.rgb, v_WorldPos), c.a);
}
)";

// Additive light fades with the fog instead of taking its colour.
const char* const kFragmentAdditive = R"(
uniform sampler2D _MainTex;
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
void main() {
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    vec3 fogged = ApplyFog(vec3(1.0), v_WorldPos) - ApplyFog(vec3(0.0), v_WorldPos);
    fragColor = vec4(c.rgb * c.a * fogged, 1.0);
}
)";

std::shared_ptr<Shader> MakeParticleShader(const char* name, const char* vertex, ParticleBlendMode blend) {
    RenderState st;
    st.blend = blend == ParticleBlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
    // Without depth writes, a transparent quad cannot cut out others drawn behind it later.
    st.depthWrite = false;
    st.cull = CullMode::Off;
    auto s = std::make_shared<Shader>(
        name, vertex, blend == ParticleBlendMode::Additive ? kFragmentAdditive : kFragmentAlpha, st,
        RenderQueue::Transparent);
    // Both colours are multiplied in, so white leaves the result unchanged until something
    // overrides it.
    s->Defaults().SetColor(PropertyToID("_Color"), Colors::White);
    s->Defaults().SetColor(PropertyToID("_LightTint"), Colors::White);
    Resources::Register<Shader>(std::string("Shaders/") + name, s);
    return s;
}

}  // namespace

std::shared_ptr<Shader> ParticleShader(ParticleBlendMode blend) {
    // Both blend modes are built on the first call, whichever is asked for, so both names get
    // registered together.
    static const auto alpha = MakeParticleShader("Particles/Alpha", kParticleVertex, ParticleBlendMode::Alpha);
    static const auto additive = MakeParticleShader("Particles/Additive", kParticleVertex, ParticleBlendMode::Additive);
    return blend == ParticleBlendMode::Additive ? additive : alpha;
}

std::shared_ptr<Shader> TrailShader(ParticleBlendMode blend) {
    static const auto alpha = MakeParticleShader("Trails/Alpha", kTrailVertex, ParticleBlendMode::Alpha);
    static const auto additive = MakeParticleShader("Trails/Additive", kTrailVertex, ParticleBlendMode::Additive);
    return blend == ParticleBlendMode::Additive ? additive : alpha;
}

float SoftDiscAlpha(float r) {
    // Written as a negated test so that NaN also yields 0. At r = 0.5 the result is 0.75 squared,
    // 0.5625.
    if (!(r < 1)) return 0;
    const float f = 1 - r * r;
    return f * f;  // smooth at the rim (zero slope), full and flat-topped at the centre
}

const std::shared_ptr<Texture2D>& DefaultParticleTexture() {
    static const std::shared_ptr<Texture2D> tex = [] {
        constexpr int size = 64;
        auto t = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32, true);
        t->name = "Default-Particle";
        // Clamping keeps filtering at one border from picking up texels of the opposite one.
        t->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples texel centres, so the disc is symmetric: x = 0 gives -0.984375 and x =
                // 63 gives +0.984375. Corners lie beyond radius 1 and get alpha 0.
                const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
                // Transparent texels stay white too, so filtering across the rim does not darken
                // it.
                t->SetPixel(x, y, Color(1, 1, 1, SoftDiscAlpha(std::sqrt(dx * dx + dy * dy))));
            }
        t->Apply();
        Resources::Register<Texture2D>("Textures/Particles/Default", t);
        return t;
    }();
    return tex;
}

}  // namespace engine::FxResources
