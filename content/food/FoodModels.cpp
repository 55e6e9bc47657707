/*
 * Builds the low-poly meshes of the five foods and the one material they share. MakeFoodMesh
 * starts a builder, passes it to the shape function for the kind, which appends triangles, blobs
 * and frustums, and turns the result into a named mesh. The colour on screen comes from the
 * texture looked up by the mesh's uvs, so meshes and FoodMaterial belong together. The swimming
 * fish is modelled with its tail towards +y because the vertex shader bends the mesh by that
 * coordinate.
 */
#include "content/food/FoodModels.h"

#include <cmath>

#include "content/core/LowPoly.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {
using engine::Color;
using engine::Vector3;

namespace {
constexpr float Tau = 6.2831853f;
const Color Cream(0.96f, 0.90f, 0.76f, 1), Cap(0.78f, 0.33f, 0.14f, 1), Dot(1.0f, 0.97f, 0.9f, 1);
const Color Nut(0.74f, 0.50f, 0.24f, 1), NutCap(0.46f, 0.31f, 0.15f, 1), OakLeaf(0.38f, 0.56f, 0.16f, 1);
const Color BlueBerry(0.24f, 0.30f, 0.66f, 1), RedBerry(0.90f, 0.14f, 0.20f, 1), Leaf(0.28f, 0.56f, 0.22f, 1);
const Color Twig(0.42f, 0.30f, 0.18f, 1), Grass(0.42f, 0.68f, 0.25f, 1);
const Color FishBack(0.95f, 0.52f, 0.16f, 1), FishBelly(1.0f, 0.86f, 0.55f, 1), Fin(0.98f, 0.66f, 0.26f, 1);

// The angle starts at +z and turns towards +x: a = 0 gives (0, y, r) and a quarter turn gives (r,
// y, 0).
Vector3 Around(float a, float r, float y = 0) { return {std::sin(a) * r, y, std::cos(a) * r}; }

// Adds the same flat triangle twice. The two calls differ in their last point, which lies 0.01 off
// the plane on one side and then on the other.
void Sheet(LowPolyBuilder& b, const Vector3& p, const Vector3& q, const Vector3& r, const Color& c) {
    const Vector3 n = glm::cross(q - p, r - p);
    // The cross product's length is twice the triangle's area. A triangle with almost no area has
    // no usable direction, and normalizing it would give NaN corners.
    if (glm::length(n) < 1e-9f) return;
    const Vector3 centre = (p + q + r) / 3.0f, off = glm::normalize(n) * 0.01f;
    b.AddTriangle(p, q, r, c, centre - off);
    b.AddTriangle(p, q, r, c, centre + off);
}

void Mushroom(LowPolyBuilder& b, bool wild) {
    b.AddFrustum({0, 0, 0}, 0.07f, 0.16f, 0.06f, 6, Cream, true, false);
    b.AddBlob({0, 0.17f, 0}, {0.17f, 0.1f, 0.17f}, 1, Cap, 0.08f, 0.2f);
    for (int i = 0; i < 5; ++i)
        b.AddBlob(Around(Tau * static_cast<float>(i) / 5 + 0.3f, 0.1f, 0.23f), {0.025f, 0.012f, 0.025f}, 0, Dot, 0);
    if (!wild) return;
    // Four blades a quarter turn apart. Each has its foot at radius 0.1, 0.25 radians to either
    // side of its angle, and leans outwards to a tip at radius 0.18.
    for (int i = 0; i < 4; ++i) {
        const float a = Tau * static_cast<float>(i) / 4 + 0.4f;
        Sheet(b, Around(a - 0.25f, 0.1f), Around(a + 0.25f, 0.1f), Around(a, 0.18f, 0.14f), Grass);
    }
}

void Acorn(LowPolyBuilder& b, bool wild) {
    // With the lift the nut's lowest point is 0.09 + 0.02 - 0.1 = 0.01, just the height of the
    // leaf, so the acorn rests on it.
    const float lift = wild ? 0.02f : 0;
    b.AddBlob({0, 0.09f + lift, 0}, {0.075f, 0.1f, 0.075f}, 1, Nut, 0.05f, 0.25f);
    b.AddBlob({0, 0.16f + lift, 0}, {0.085f, 0.045f, 0.085f}, 0, NutCap, 0.1f);
    b.AddFrustum({0, 0.19f + lift, 0}, 0.012f, 0.05f, 0.008f, 4, Twig, false, true);
    if (!wild) return;
    // An oak leaf with wavy lobes under it.
    for (int i = 0; i < 6; ++i) {
        const float z0 = -0.2f + 0.07f * static_cast<float>(i), z1 = z0 + 0.07f;
        // The left lobe uses the width of the next step, so the two edges are not mirror images.
        // At i = 0, w0 is 0.05 and w1 about 0.086, which puts the lobe tips at x = 0.08 and about
        // -0.116. The sine keeps both widths at 0.01 or more, so a lobe can't fold across the
        // midrib.
        const float w0 = 0.05f + 0.04f * std::sin(static_cast<float>(i) * 1.1f), w1 = 0.05f + 0.04f * std::sin(static_cast<float>(i + 1) * 1.1f);
        Sheet(b, {0, 0.01f, z0}, {w0 + 0.03f, 0.01f, z0 + 0.03f}, {0, 0.01f, z1}, OakLeaf);
        Sheet(b, {0, 0.01f, z0}, {0, 0.01f, z1}, {-w1 - 0.03f, 0.01f, z0 + 0.04f}, OakLeaf * 0.95f);
    }
}

// Sets `count` berries in a ring and one more on top, so a count of 5 gives six berries. The wild
// form raises the whole cluster on a sprig by changing `top`, from which the other heights follow.
void Berries(LowPolyBuilder& b, const Color& berry, int count, bool wild) {
    const float top = wild ? 0.22f : 0.1f;
    if (wild) b.AddFrustum({0, 0, 0}, 0.015f, top, 0.01f, 4, Twig, false, false);
    for (int i = 0; i < count; ++i) {
        const float a = Tau * static_cast<float>(i) / static_cast<float>(count);
        // Odd berries hang 0.03 lower than even ones: 0.19 and 0.16 on the sprig, 0.07 and 0.04
        // when thrown.
        const Vector3 at = Around(a, 0.055f, top - 0.03f - 0.03f * static_cast<float>(i % 2));
        b.AddBlob(at, {0.045f, 0.045f, 0.045f}, 1, berry, 0.06f);
    }
    b.AddBlob({0, top + 0.01f, 0}, {0.045f, 0.045f, 0.045f}, 1, berry * 0.92f, 0.06f);
    for (int i = 0; i < 2; ++i) {
        // The leaves point to 1.3 and 4.4 radians, nearly opposite each other. Each is two
        // triangles that share the line from base to tip, the second slightly darker, so the fold
        // shows.
        const float a = 1.3f + 3.1f * static_cast<float>(i);
        const Vector3 base(0, top + 0.03f, 0);
        Sheet(b, base, base + Around(a - 0.5f, 0.08f, 0.03f), base + Around(a, 0.16f, 0.05f), Leaf);
        Sheet(b, base, base + Around(a, 0.16f, 0.05f), base + Around(a + 0.5f, 0.08f, 0.03f), Leaf * 0.94f);
    }
}

// A fish built in its own frame: nose along `nose`, back along `back`; `width` across its flanks.
void Fish(LowPolyBuilder& b, const Vector3& nose, const Vector3& back, const Vector3& origin) {
    // Nose and back must be perpendicular unit vectors along model axes. A tilted axis would leave
    // the fins and eyes in place but give the body blobs wrong radii. For the swimming fish the
    // flank comes out as +z, for the thrown one as +y.
    const Vector3 flank = glm::cross(nose, back);
    auto at = [&](float along, float up, float across) { return origin + nose * along + back * up + flank * across; };
    // The body: a blob stretched along the nose axis (axis-aligned radii in the model frame).
    const Vector3 radii = glm::abs(nose) * 0.2f + glm::abs(back) * 0.09f + glm::abs(flank) * 0.05f;
    b.AddBlob(origin, radii, 1, FishBack, 0.04f, 0);
    // The belly reaches 0.035 + 0.072 = 0.107 below the middle, past the body's 0.09, so it shows
    // underneath. Across the flanks it is thinner, 0.04 against 0.05.
    b.AddBlob(origin - back * 0.035f + nose * 0.01f, radii * Vector3(0.8f), 0, FishBelly, 0.03f);
    // Tail fin, top fin, eyes.
    Sheet(b, at(-0.17f, 0, 0), at(-0.3f, 0.1f, 0), at(-0.3f, -0.1f, 0), Fin);
    Sheet(b, at(0.04f, 0.07f, 0), at(-0.08f, 0.14f, 0), at(-0.1f, 0.07f, 0), Fin);
    for (float side : {1.0f, -1.0f})
        b.AddBlob(at(0.12f, 0.025f, 0.042f * side), Vector3(0.018f), 0, Color(0.1f, 0.1f, 0.12f, 1), 0);
}

}  // namespace

std::shared_ptr<engine::Mesh> MakeFoodMesh(FoodCategory kind, bool thrown) {
    // This number differs for every kind and pose, and is the same each time the same food is
    // made.
    LowPolyBuilder b(4242u + static_cast<unsigned>(kind) * 31u + (thrown ? 7u : 0u));
    b.shadeJitter = 0.03f;
    const bool wild = !thrown;
    std::string name;
    switch (kind) {
        case FoodCategory::Mushroom: Mushroom(b, wild), name = "Mushroom"; break;
        case FoodCategory::Acorn: Acorn(b, wild), name = "Acorn"; break;
        case FoodCategory::BlueBerry: Berries(b, BlueBerry, 5, wild), name = "BlueBerry"; break;
        case FoodCategory::RedBerry: Berries(b, RedBerry, 4, wild), name = "RedBerry"; break;
        case FoodCategory::Fish:
            name = "Fish";
            // The origin is raised by 0.05, the body's half thickness across the flanks, so the
            // fish lies on y = 0.
            if (thrown)  // lying on its side: flank up, nose along +z
                Fish(b, {0, 0, 1}, {1, 0, 0}, {0, 0.05f, 0});
            else
                Fish(b, {0, -1, 0}, {1, 0, 0}, {0, 0, 0});
            break;
    }
    return b.Build(name + (thrown ? "_Thrown" : ""));
}

namespace {
// The nose, at y = -0.2, clamps to zero and stays still, while the tail's end at y = 0.3 sways by
// up to 0.06 * 0.4 = 0.024. The step holds the mesh straight while "_SwimingTime" is 0; without it
// the sine of the height alone would leave it bent.
const char* const kFoodVertex = R"(
uniform vec4 _MainTex_ST;
uniform float _SwimingTime;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
void main() {
    // A swimming fish wags: its flanks sway more towards the tail (+y of its own frame).
    vec3 p = a_Position;
    float tail = clamp(p.y + 0.1, 0.0, 0.5);
    p.z += sin(_SwimingTime * 9.0 - p.y * 14.0) * 0.06 * tail * step(0.001, _SwimingTime);
    vec4 world = u_Model * vec4(p, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_ViewProjection * world;
}
)";

// Back faces get their normal turned round, so both sides are lit as they face. The glow adds up
// to 45% of the albedo whatever the light, and fog is applied after it.
const char* const kFoodFragment = R"(
uniform sampler2D _MainTex;
uniform float _Incandescent;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
void main() {
    vec3 albedo = texture(_MainTex, v_Uv).rgb;
    vec3 n = normalize(v_Normal) * (gl_FrontFacing ? 1.0 : -1.0);
    // Food near the camera glows softly so that a child finds it.
    vec3 color = albedo * Lighting(v_WorldPos, n) + albedo * 0.45 * _Incandescent;
    fragColor = vec4(ApplyFog(color, v_WorldPos), 1.0);
}
)";
}  // namespace

// The first call makes the material and registers it and its shader, so loading either by path
// relies on that call. Later calls return the same object: a value set on it shows on everything
// drawn with it, so a single item's glow or wiggle needs its own copy or override.
std::shared_ptr<engine::Material> FoodMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto shader = std::make_shared<engine::Shader>("Florimo/Food", kFoodVertex, kFoodFragment);
        engine::Resources::Register<engine::Shader>("Shaders/Florimo/Food", shader);
        auto m = std::make_shared<engine::Material>(shader, "Food");
        m->SetMainTexture(TreePalette::Texture());
        m->SetFloat("_Incandescent", 0);
        m->SetFloat("_SwimingTime", 0);
        engine::Resources::Register<engine::Material>("Materials/Food/Food", m);
        return m;
    }();
    return material;
}

}  // namespace florimo::content
