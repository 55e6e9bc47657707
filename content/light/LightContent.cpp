/*
 * Turns the light settings in a JSON file into a running day cycle: light sets for the controller,
 * painted sky pictures, a sky dome, a moon and the materials for both. The file is parsed once and
 * each later reader works from that copy. Registration puts the meshes, materials and sky
 * factories into Resources. The skies can be painted ahead on a worker thread, and the factories
 * then hand each painted one out once. BuildDayCycle ties it together: it registers the content,
 * sets up the lights and the moon, and puts a sky on the root perspective cameras.
 */
#include "content/light/LightContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/core/LowPoly.h"
#include "content/core/ParallelRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "src/cameras/SkyboxRender.h"
#include "src/light_sound/LightController.h"
#include "src/light_sound/Moon.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

constexpr const char* kLightFile = "light/light.json";
using values::Colour;
using values::Number;
using values::Vector;

// Reads the file on the first call and keeps the result for the life of the program, so later
// edits to the file have no effect until a restart.
const json& Values() {
    static const json values = ReadContentObject(kLightFile, "the light keeps the world's fixed sun");
    return values;
}

// --- Reading the sets: a bad field keeps its default and says so once ---

// Directions are written as Euler angles in degrees (x pitch down, y heading), as in the editor.
void ReadRotation(const json& o, const char* key, Quaternion& out, const values::Place& place) {
    float e[3] = {0, 0, 0};
    // The angles are used only when all is read well; otherwise `out` keeps the rotation it came
    // with, not a zero one.
    if (values::Numbers(o, key, e, 3, place) == values::Got::Read) out = Quat::Euler(e[0], e[1], e[2]);
}

// Only a set that is not an object or has no known DayTime is dropped. Every other field starts
// from the LightSet default and is overwritten when the file gives a value. `index` is the place
// in the file's list and serves the log messages alone.
std::optional<LightSet> ReadSet(const json& o, size_t index) {
    const std::string where = std::string(kLightFile) + " set " + std::to_string(index);
    if (!o.is_object()) {
        Log::Error(where + " is not an object; skipped");
        return std::nullopt;
    }
    // The key is checked before it is indexed, because indexing a const json object with a missing
    // key is undefined in nlohmann::json.
    const auto dayTime = o.contains("DayTime") && o["DayTime"].is_string()
                             ? ParseDayTime(o["DayTime"].get<std::string>())
                             : std::nullopt;
    if (!dayTime) {
        Log::Error(where + " has no known DayTime (day, dusk, night, dawn); skipped");
        return std::nullopt;
    }
    LightSet s;
    s.DayTime = *dayTime;
    Number(o, "SkyTexture", s.SkyTexture, where);
    Number(o, "Duration", s.Duration, where);
    // Written as "not greater than zero" so that a NaN is caught along with zero and negative
    // lengths.
    if (!(s.Duration > 0)) {
        Log::Error(where + " has a Duration that is not positive; it lasts 1 s");
        s.Duration = 1;
    }
    Vector(o, "AmbientPosition", s.AmbientPosition, where);
    Colour(o, "AmbientColor", s.AmbientColor, where);
    Number(o, "AmbientIntencity", s.AmbientIntencity, where);
    Number(o, "AmbientMinFill", s.AmbientMinFill, where);
    ReadRotation(o, "KeyDirection", s.KeyDirection, where);
    Colour(o, "KeyColor", s.KeyColor, where);
    Number(o, "KeyIntencity", s.KeyIntencity, where);
    ReadRotation(o, "FillDirection", s.FillDirection, where);
    Colour(o, "FillColor", s.FillColor, where);
    Number(o, "FillIntencity", s.FillIntencity, where);
    Number(o, "ShadowStrength", s.ShadowStrength, where);
    Number(o, "ShadowBias", s.ShadowBias, where);
    Number(o, "BloomThreshhold", s.BloomThreshhold, where);
    Number(o, "BloomIntensity", s.BloomIntensity, where);
    return s;
}

// --- Sky pictures ---

struct SkyLook {
    // The defaults paint a plain day sky, which is what appears when the file lists no skies.
    Color zenith{0.35f, 0.58f, 0.92f, 1};
    Color horizon{0.72f, 0.85f, 0.97f, 1};
    Color nadir{0.55f, 0.72f, 0.9f, 1};
    Color glow{1, 1, 1, 0};  // warm band along the horizon; alpha is its strength
    float glowAzimuth = 0;   // degrees around the horizon where the band is strongest
    float clouds = 0.3f;     // share of the sky under cloud
    Color cloudLight{1, 1, 1, 1};
    Color cloudShade{0.8f, 0.84f, 0.92f, 1};
    int stars = 0;
};

SkyLook ReadSky(const json& o, const std::string& where) {
    SkyLook l;
    if (!o.is_object()) return l;
    Colour(o, "Zenith", l.zenith, where);
    Colour(o, "Horizon", l.horizon, where);
    Colour(o, "Nadir", l.nadir, where);
    Colour(o, "Glow", l.glow, where);
    Number(o, "GlowAzimuth", l.glowAzimuth, where);
    Number(o, "Clouds", l.clouds, where);
    Colour(o, "CloudLight", l.cloudLight, where);
    Colour(o, "CloudShade", l.cloudShade, where);
    // Clamped only after a successful read; a negative count becomes 0, so the star loop does not
    // run.
    if (Number(o, "Stars", l.stars, where) == values::Got::Read) l.stars = std::max(0, l.stars);
    return l;
}

struct Sky {
    std::string name;
    SkyLook look;
};

// The position in this list is a sky's identity: it selects the texture name, the picture and the
// seeds for clouds and stars. Reordering the file therefore changes the cloud and star patterns
// too.
const std::vector<Sky>& Skies() {
    static const std::vector<Sky> skies = [] {
        std::vector<Sky> out;
        const json& v = Values();
        if (v.contains("Skies") && v["Skies"].is_array()) {
            for (const json& s : v["Skies"]) {
                if (s.is_object() && s.contains("Name") && s["Name"].is_string())
                    out.push_back({s["Name"].get<std::string>(), ReadSky(s, std::string(kLightFile) + " sky " + s["Name"].get<std::string>())});
                else
                    Log::Error(std::string(kLightFile) + ": a sky without a name; skipped");
            }
        }
        // Guarantees at least one entry, which MakeSkyTexture needs when it clamps an index to
        // size - 1.
        if (out.empty()) out.push_back({"skyDay", SkyLook{}});
        return out;
    }();
    return skies;
}

// Mixes two coordinates and a seed into repeatable bits. The arithmetic is unsigned on purpose,
// since its overflow wraps by definition where signed overflow would be undefined.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A random value from 0 to 1 for one grid point. Only x wraps, as only the horizon closes on
// itself.
float Lattice(int x, int y, int period, uint32_t seed) {
    // The second modulo brings negative cells into range: with a period of 12, x = -1 gives -1,
    // then 11, which is the left neighbour of cell 0.
    const int wx = ((x % period) + period) % period;
    return static_cast<float>(Hash(static_cast<uint32_t>(wx), static_cast<uint32_t>(y), seed) & 0xffffu) / 65535.0f;
}

// Smooth value noise that wraps around the horizon every `period` cells.
float Noise(float x, float y, int period, uint32_t seed) {
    // Floor rather than a plain cast, which would round towards zero: -0.3 must fall in cell -1 so
    // that the fraction stays between 0 and 1.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    // Blends the two lower corners along x, then the two upper ones, then both results along y.
    // The eased fractions have zero slope at the cell edges, so no grid lines show.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Adds four layers of noise, each twice as fine and half as strong. The period doubles along with
// x, so every layer still closes at the horizon seam.
float Fbm(float x, float y, int period, uint32_t seed) {
    float sum = 0, amp = 0.5f;
    for (int o = 0; o < 4; ++o) {
        sum += amp * Noise(x, y, period, seed + static_cast<uint32_t>(o));
        x *= 2, y *= 2, period *= 2, amp *= 0.5f;
    }
    // The weights 0.5 + 0.25 + 0.125 + 0.0625 add up to 0.9375; dividing by that brings the sum
    // back to the range 0 to 1.
    return sum / 0.9375f;
}

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// An eased step from 0 at e0 to 1 at e1. The edges may be given in falling order for a step down,
// but they must differ because their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Colours one point of the sky: `u` runs 0 to 1 around the horizon, `elevation` from -1 straight
// down to 1 straight up. The layers go on in order, gradient, glow, clouds, so that clouds cover
// the glow. It touches no shared state, so rows can be painted in parallel.
Color SkyPixel(const SkyLook& l, float u, float elevation, int index) {
    const float e = std::abs(elevation);  // the island floats: the sky goes on below its rim
    // Powers below 1 make the horizon colour give way quickly: at e = 0.1 the upper sky is already
    // about 28 percent zenith colour.
    Color c = elevation >= 0 ? Mix(l.horizon, l.zenith, std::pow(e, 0.55f)) : Mix(l.horizon, l.nadir, std::pow(e, 0.7f));
    // The warm band hugs the horizon, strongest towards the low sun.
    const float toSun = 0.5f + 0.5f * std::cos((u * 360.0f - l.glowAzimuth) * Mathf::Deg2Rad);
    // The glow fades with height, to about 35 percent at e = 0.25. On the side opposite
    // glowAzimuth it keeps 0.45 of its strength instead of vanishing.
    const float band = std::exp(-e * e / 0.06f) * (0.45f + 0.55f * toSun * toSun) * l.glow.a;
    c = Mix(c, Color(l.glow.r, l.glow.g, l.glow.b, 1), band);
    // Soft clouds in a belt around the horizon, above and below the rim.
    if (l.clouds > 0) {
        // Each sky gets its own seed, so two skies with the same settings still have different
        // clouds.
        const uint32_t seed = 101u + static_cast<uint32_t>(index) * 17u;
        // The factor 12 matches the period of 12, so u = 0 and u = 1 meet without a seam. Change
        // the two together.
        const float n = Fbm(u * 12.0f, elevation * 5.0f + 7.0f, 12, seed);
        // The edges fall: full cloud up to e = 0.2, none from 0.75 on, so the poles, where the
        // picture is pinched together, stay clear.
        const float belt = Smooth(0.75f, 0.2f, e);
        // The noise gathers around 0.5: a threshold near it covers about half the belt.
        const float threshold = 0.5f + (0.5f - l.clouds) * 0.5f;
        // With clouds = 0.3 the threshold is 0.6, and cover grows from nothing at noise 0.6 to
        // full at 0.7.
        const float cover = Smooth(threshold, threshold + 0.1f, n) * belt;
        // Samples the same noise slightly shifted, so the shading follows the cloud shapes without
        // matching them exactly.
        const float light = Smooth(0.3f, 0.9f, Fbm(u * 12.0f + 0.35f, elevation * 5.0f + 7.3f, 12, seed));
        c = Mix(c, Mix(l.cloudShade, l.cloudLight, light), cover * 0.9f);
    }
    // Mixing also blends the alphas of the colours read from the file; the finished sky must be
    // opaque.
    c.a = 1;
    return c;
}

// Paints the stars over a finished sky. Positions come from a hash of the star's number, so the
// same sky gets the same stars on every run. The pixels must already be set, as each star blends
// with what lies beneath it.
void AddStars(Texture2D& tex, const SkyLook& l, int index) {
    const int w = tex.Width(), h = tex.Height();
    for (int i = 0; i < l.stars; ++i) {
        // One hash supplies a star's position, brightness and tint.
        const uint32_t r = Hash(static_cast<uint32_t>(i), 977u, 31u + static_cast<uint32_t>(index));
        const int x = static_cast<int>(r % static_cast<uint32_t>(w));
        const int y = static_cast<int>((r >> 12) % static_cast<uint32_t>(h));
        // The same row-to-elevation formula as in MakeSkyTexture, so the skipped haze lies on the
        // picture's horizon.
        const float elevation = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
        if (std::abs(elevation) < 0.08f) continue;  // the haze at the rim hides them
        const float bright = 0.45f + 0.55f * static_cast<float>((r >> 24) & 0xff) / 255.0f;
        // Two bits of the hash decide: one value in four gives a warm star, the others a bluish
        // one.
        const Color warm = ((r >> 3) & 3) == 0 ? Color(1, 0.93f, 0.8f, 1) : Color(0.9f, 0.95f, 1, 1);
        // Columns wrap around, so a cross at the left edge continues on the right. Rows beyond the
        // top or bottom are dropped, as the picture does not close there.
        auto put = [&](int px, int py, float k) {
            const int wx = (px % w + w) % w;
            if (py < 0 || py >= h) return;
            tex.SetPixel(wx, py, Mix(tex.GetPixel(wx, py), warm, bright * k));
        };
        put(x, y, 1);
        if (bright > 0.85f) {  // the brightest get a little cross so they twinkle at any size
            put(x - 1, y, 0.45f), put(x + 1, y, 0.45f), put(x, y - 1, 0.45f), put(x, y + 1, 0.45f);
        }
    }
}

// --- Shaders ---

const char* const kSkyVertex = R"(
out vec2 v_Uv;
void main() {
    v_Uv = a_Uv;
    vec4 p = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
    gl_Position = p.xyww;  // on the far plane, behind everything
    gl_Position.z *= 0.99999;
}
)";

// Crossfades two skies: _Progress 0 shows _MainTex alone, 1 shows _SecTex alone.
const char* const kSkyFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _SecTex;
uniform float _Progress;
in vec2 v_Uv;
void main() {
    fragColor = vec4(mix(texture(_MainTex, v_Uv).rgb, texture(_SecTex, v_Uv).rgb, clamp(_Progress, 0.0, 1.0)), 1.0);
}
)";

// The moon glows by itself (it is the night's light) with a faint facet shading, and is cut off
// below "_YLimit" as it sets.
const char* const kMoonVertex = R"(
uniform vec4 _Color;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv;
    gl_Position = u_ViewProjection * world;
}
)";

// Fragments under the world height _YLimit are discarded. The facet shading depends on the viewer,
// not on a light: 1.0 where a face looks at the camera, down to 0.82 at the edge.
const char* const kMoonFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _YLimit;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    if (v_WorldPos.y < _YLimit) discard;
    vec3 n = normalize(v_Normal);
    float face = 0.82 + 0.18 * max(dot(n, normalize(u_CameraPosition - v_WorldPos)), 0.0);
    fragColor = vec4(texture(_MainTex, v_Uv).rgb * _Color.rgb * face, 1.0);
}
)";

// Builds a full sphere, since the sky continues below the island. Each ring has 49 points for 48
// steps: the last repeats the first position with u = 1 instead of 0, otherwise the final strip
// would squeeze the whole picture backwards into one step.
std::shared_ptr<Mesh> MakeDome() {
    constexpr int kAround = 48, kUp = 24;
    constexpr float kRadius = 0.005f;  // drawn at 100 x the camera's far distance: half of it
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    for (int j = 0; j <= kUp; ++j) {
        const float v = static_cast<float>(j) / kUp;
        // Runs from -90 to 90 degrees evenly with v, matching the picture, whose middle row is the
        // horizon.
        const float elevation = (v - 0.5f) * Mathf::PI;
        for (int i = 0; i <= kAround; ++i) {
            const float u = static_cast<float>(i) / kAround;
            const float azimuth = u * 2 * Mathf::PI;
            positions.emplace_back(kRadius * std::cos(elevation) * std::sin(azimuth), kRadius * std::sin(elevation),
                                   kRadius * std::cos(elevation) * std::cos(azimuth));
            // The texture repeats, so filtering exactly at v = 0 or 1 would mix the top row with
            // the bottom one. The margin of 0.002 is more than half a row of a 512-row picture,
            // about 0.001.
            uvs.emplace_back(u, std::clamp(v, 0.002f, 0.998f));
        }
    }
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAround; ++i) {
            // Corners of one cell: a and b on the lower ring, c and d above them. For j = 1, i = 0
            // they are 49, 50, 98 and 99.
            const int a = j * (kAround + 1) + i, b = a + 1, c = a + kAround + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "SkyDome";
    mesh->SetVertices(positions);
    mesh->SetUv(uvs);
    mesh->SetTriangles(std::span<const int>(triangles), 0, true);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeMoonMesh() {
    LowPolyBuilder b(4242);
    b.shadeJitter = 0.05f;
    b.AddBlob({0, 0, 0}, {9, 9, 9}, 1, Color(0.98f, 0.95f, 0.82f, 1), 0.06f);
    // A few darker seas, like a face a child can find.
    b.AddBlob({-2.6f, 2.4f, -7.4f}, {2.6f, 2.2f, 1.6f}, 0, Color(0.82f, 0.8f, 0.72f, 1), 0.05f);
    // Like the sea before it, this is centred about 8.2 units from the middle on the -Z side, just
    // under the surface of the 9-unit body.
    b.AddBlob({3.0f, -1.2f, -7.6f}, {2.0f, 2.4f, 1.5f}, 0, Color(0.85f, 0.83f, 0.75f, 1), 0.05f);
    return b.Build("Moon");
}

// Creates the one sky material on first use and returns that same object afterwards, so a change
// to its textures or _Progress shows wherever it is used.
std::shared_ptr<Material> SkyMaterial() {
    static std::shared_ptr<Material> m = [] {
        RenderState st;
        // The dome leaves no depth behind, so it cannot hide anything drawn after it.
        st.depthWrite = false;
        // The camera is inside the dome and sees the triangles from within, so neither side may be
        // culled.
        st.cull = CullMode::Off;
        auto shader = std::make_shared<Shader>("Florimo/Sky", kSkyVertex, kSkyFragment, st, RenderQueue::Background);
        Resources::Register<Shader>("Shaders/Florimo/Sky", shader);
        auto mat = std::make_shared<Material>(shader, "Sky");
        mat->SetFloat("_Progress", 0);
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> MoonMaterial() {
    static std::shared_ptr<Material> m = [] {
        RenderState st;
        auto shader = std::make_shared<Shader>("Florimo/Moon", kMoonVertex, kMoonFragment, st, RenderQueue::Geometry);
        Resources::Register<Shader>("Shaders/Florimo/Moon", shader);
        auto mat = std::make_shared<Material>(shader, "Moon");
        mat->SetMainTexture(TreePalette::Texture());
        mat->SetColor(Color(1.0f, 0.98f, 0.9f, 1));
        // Far below the world, so nothing is cut off until a higher limit is set.
        mat->SetFloat("_YLimit", -1e6f);
        return mat;
    }();
    return m;
}

}  // namespace

// Ignores case but not spaces: "Dusk" is accepted, " dusk" is not. Unknown names give nullopt, and
// the caller decides what to do.
std::optional<DayTime> ParseDayTime(const std::string& name) {
    std::string n = name;
    // Taking an unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "day") return DayTime::Day;
    if (n == "dusk") return DayTime::Dusk;
    if (n == "night") return DayTime::Night;
    if (n == "dawn") return DayTime::Dawn;
    return std::nullopt;
}

std::vector<LightSet> LoadLightCycle() { return ParseLightCycle(Values()); }

// Keeps the file's order and closes the gaps left by skipped sets, so a position in the result may
// differ from the index in a log message. An empty document gives an empty cycle without an error
// here.
std::vector<LightSet> ParseLightCycle(const json& v) {
    std::vector<LightSet> cycle;
    if (!v.contains("LightCycle") || !v["LightCycle"].is_array()) {
        if (!v.empty()) Log::Error(std::string(kLightFile) + ": 'LightCycle' is not a list; the light stays fixed");
        return cycle;
    }
    for (size_t i = 0; i < v["LightCycle"].size(); ++i)
        if (auto s = ReadSet(v["LightCycle"][i], i)) cycle.push_back(*s);
    return cycle;
}

// The names are in the same order as Skies(), so an index into this list is also the index
// MakeSkyTexture expects.
const std::vector<std::string>& SkyTextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Sky& s : Skies()) out.push_back(s.name);
        return out;
    }();
    return names;
}

// Paints a sky twice as wide as it is high, 360 degrees by 180. An index out of range is clamped
// to the nearest sky.
std::shared_ptr<Texture2D> MakeSkyTexture(int index, int height) {
    const auto& skies = Skies();
    index = std::clamp(index, 0, static_cast<int>(skies.size()) - 1);
    const SkyLook& look = skies[index].look;
    const int width = height * 2;
    auto tex = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false);
    tex->name = skies[index].name;
    tex->wrapMode = TextureWrapMode::Repeat;
    tex->filterMode = FilterMode::Bilinear;
    // The full size is allocated before the rows are shared out: each call writes only to its own
    // range of rows, so no lock is needed.
    std::vector<Color> px(static_cast<size_t>(width) * height);
    // Made while the game loads: spread over the cores, it holds the first frame back less.
    ForRows(height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float elevation = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1;
            for (int x = 0; x < width; ++x)
                px[static_cast<size_t>(y) * width + x] = SkyPixel(look, (static_cast<float>(x) + 0.5f) / width, elevation, index);
        }
    });
    // The order is fixed: the stars read the pixels set here, and Apply comes last so that they
    // are part of the upload.
    tex->SetPixels(px);
    AddStars(*tex, look, index);
    tex->Apply(true);  // drawn only: the GPU copy is enough
    return tex;
}

namespace {
// One picture serves both resolution names: the sky is soft, its detail does not need more.
constexpr int kSkyHeight = 512;

// The skies made ahead on a worker thread, taken by the factories once (a later load makes its own).
struct SkyPrefetch {
    // Valid from the start of a prefetch until the first factory collects its result.
    std::future<std::vector<std::shared_ptr<Texture2D>>> job;
    // The collected skies by index; an entry becomes null once it has been taken.
    std::vector<std::shared_ptr<Texture2D>> made;
    ~SkyPrefetch() {
        if (job.valid()) job.wait();
    }
};
SkyPrefetch& SkyPrefetchState() {
    static SkyPrefetch state;
    return state;
}
// Gives up the prefetched sky, or null when there is none, and the caller then paints it. If the
// worker is still busy, this blocks until all the skies are done, not only the one asked for.
std::shared_ptr<Texture2D> TakePrefetchedSky(int index) {
    SkyPrefetch& p = SkyPrefetchState();
    // get() empties the future, so this happens once per prefetch and later calls go straight to
    // `made`.
    if (p.job.valid()) p.made = p.job.get();
    if (index < 0 || index >= static_cast<int>(p.made.size())) return nullptr;
    // Moves ownership to the caller and leaves null, so the store does not keep a texture alive
    // after its users let it go.
    return std::exchange(p.made[static_cast<size_t>(index)], nullptr);
}
}  // namespace

// Starts the painting and returns without waiting for it. A call while a result is still
// uncollected does nothing.
void PrefetchSkyTextures() {
    RegisterLightContent();  // the skies' looks are read here, on this thread
    SkyPrefetch& p = SkyPrefetchState();
    if (p.job.valid()) return;
    const int count = static_cast<int>(SkyTextureNames().size());
    // The async policy is needed: a deferred job would never report ready, and
    // SkyTexturesPrefetched would stay false.
    p.job = std::async(std::launch::async, [count] {
        std::vector<std::shared_ptr<Texture2D>> skies;
        for (int i = 0; i < count; ++i) skies.push_back(MakeSkyTexture(i, kSkyHeight));
        return skies;
    });
}

// Polls without blocking. It is also true when no prefetch was started or its result has been
// collected, so it means "nothing to wait for".
bool SkyTexturesPrefetched() {
    const SkyPrefetch& p = SkyPrefetchState();
    return !p.job.valid() || p.job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Waits for the worker but leaves the result in the future for the factories to collect.
void WaitForSkyTextures() {
    SkyPrefetch& p = SkyPrefetchState();
    if (p.job.valid()) p.job.wait();
}

// Several entry points call this first, so repeated calls return at once.
void RegisterLightContent() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto& names = SkyTextureNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        // Shared by both names of one sky, so loading "_2048" and then "_4096" gives the same
        // texture while it is in use. Being weak, it lets the texture be freed once nobody holds
        // it.
        auto shared = std::make_shared<std::weak_ptr<Texture2D>>();
        for (const char* suffix : {"_2048", "_4096"}) {
            Resources::RegisterFactory<Texture2D>("Textures/Skybox/" + names[i] + suffix, [i, shared] {
                auto tex = shared->lock();
                // Reached only when no live texture exists. The prefetched picture is tried before
                // painting, since painting here makes the loader wait.
                if (!tex) tex = TakePrefetchedSky(i);
                if (!tex) tex = MakeSkyTexture(i, kSkyHeight);
                *shared = tex;
                return tex;
            });
        }
    }
    Resources::Register<Mesh>("Meshes/Sky/SkyDome", MakeDome());
    Resources::Register<Mesh>("Meshes/Sky/Moon", MakeMoonMesh());
    Resources::Register<Material>("Materials/Sky", SkyMaterial());
    Resources::Register<Material>("Materials/Moon", MoonMaterial());
}

// Calling it again for the same camera changes nothing, because an existing SkyboxRender is left
// as it is.
void AddSky(GameObject& camera) {
    RegisterLightContent();
    if (camera.GetComponent<SkyboxRender>()) return;
    auto& sky = camera.AddComponent<SkyboxRender>();
    sky.SkyboxMesh = Resources::Load<Mesh>("Meshes/Sky/SkyDome");
    sky.SkyboxMaterial = SkyMaterial();
}

// Adds the day cycle to a scene and returns its controller, which belongs to the scene. `hold` is
// passed on as HoldAt. Cameras must exist as root objects by now: those on child objects and
// orthographic ones get no sky.
LightController& BuildDayCycle(Scene& scene, std::optional<DayTime> hold) {
    RegisterLightContent();
    GameObject* sun = scene.Find("Sun");
    if (!sun) {
        sun = &scene.CreateGameObject("Sun");
        // Only a newly made sun gets soft shadows; one already in the scene keeps its own
        // settings.
        sun->AddComponent<Light>().shadows = LightShadows::Soft;
    }
    if (!sun->GetComponent<Light>()) sun->AddComponent<Light>();
    GameObject& fillObject = scene.CreateGameObject("FillLight");
    auto& fill = fillObject.AddComponent<Light>();
    fill.type = LightType::Directional;
    fill.shadows = LightShadows::None;

    GameObject& lights = scene.CreateGameObject("LightController");
    auto& lc = lights.AddComponent<LightController>();
    // Empty when the file is missing or has no usable set.
    lc.LightCycle = LoadLightCycle();
    lc.KeyLight = sun->GetComponent<Light>();
    lc.FillLight = &fill;
    lc.HoldAt = hold;
    const json& v = Values();
    // A missing or non-numeric value leaves the controller's own default in place.
    if (v.contains("FillAsAmbient") && v["FillAsAmbient"].is_number()) lc.FillAsAmbient = v["FillAsAmbient"].get<float>();

    GameObject& holder = scene.CreateGameObject("MoonHolder");
    GameObject& moonObject = scene.CreateGameObject("Moon");
    moonObject.transform().SetParent(&holder.transform(), false);
    moonObject.AddComponent<MeshFilter>().SetSharedMesh(Resources::Load<Mesh>("Meshes/Sky/Moon"));
    auto& moonRenderer = moonObject.AddComponent<MeshRenderer>();
    moonRenderer.SetSharedMaterial(MoonMaterial());
    moonRenderer.castShadows = false;
    // The moon's shader gives its own glow and reads no shadows, so it takes no part in them.
    moonRenderer.receiveShadows = false;
    auto& moon = moonObject.AddComponent<Moon>();
    moon.Holder = &holder;

    // Components of an open build are not enabled yet: look the cameras up on the objects.
    for (GameObject* root : scene.RootObjects())
        if (const Camera* camera = root->GetComponent<Camera>(); camera && !camera->orthographic) AddSky(*root);
    return lc;
}

}  // namespace florimo::content
