/*
 * Builds faceted meshes one triangle at a time and keeps their face colours in one palette texture
 * shared by every builder. The shape methods work out corner points and hand each face to
 * AddTriangle, which settles its direction, shades it and appends to the builder's arrays. Build
 * then turns the stored colours into texture coordinates through TreePalette::UvOf, which adds
 * colours it has not met to the texture. Build leaves the arrays as they are, so more shapes can
 * be added and built again.
 */
#include "content/core/LowPoly.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace florimo::content {
using engine::Color;
using engine::Vector3;

void LowPolyBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c, const Color& color, const Vector3& inside) {
    // The cross product's length is twice the triangle's area, so the test below stops a zero-area
    // face before the division by len would make its normal NaN.
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate
    n /= len;
    // Callers may pass corners in either order: a normal that points towards `inside` is reversed.
    // Swapping b and c with it keeps the normal equal to cross(b - a, c - a), so winding and
    // normal still agree.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    // Faces turned down sit in the crown's own shade; a small random nudge keeps facets apart.
    const float shade = (0.78f + 0.22f * (n.y * 0.5f + 0.5f)) * (1 + DetailUniform(-shadeJitter, shadeJitter));
    // Without jitter a face looking straight up has shade 1, a vertical one 0.89 and one looking
    // straight down 0.78. The default jitter can lift that to 1.06, hence the clamp.
    const Color faceColor(glm::clamp(Vector3(color) * shade, Vector3(0), Vector3(1)), 1.0f);
    for (const Vector3& p : {a, b, c}) {
        indices.push_back(static_cast<int>(vertices.size()));
        vertices.push_back(p);
        normals.push_back(n);
        colors.push_back(faceColor);
    }
}

void LowPolyBuilder::AddFrustum(const Vector3& base, float r0, float height, float r1, int sides, const Color& color,
                                bool capBottom, bool capTop, float twist) {
    const Vector3 top = base + Vector3(0, height, 0);
    auto ring = [&](int i, float r, const Vector3& c) {
        const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(sides) + twist;
        return c + Vector3(std::sin(a) * r, 0, std::cos(a) * r);
    };
    // Each side is a quad cut into two triangles. The last i + 1 equals `sides`, a full turn, so
    // the tube closes on its first corner.
    for (int i = 0; i < sides; ++i) {
        const Vector3 b0 = ring(i, r0, base), b1 = ring(i + 1, r0, base);
        const Vector3 t0 = ring(i, r1, top), t1 = ring(i + 1, r1, top);
        const Vector3 mid = base + Vector3(0, height * 0.5f, 0);
        AddTriangle(b0, t0, b1, color, mid);
        // With r1 = 0 the top ring shrinks to a single apex, so t0 and t1 coincide and neither
        // this triangle nor a top cap has any area.
        if (r1 > 0) AddTriangle(b1, t0, t1, color, mid);
        // The point one unit above the base only tells AddTriangle to turn the cap downwards; the
        // top cap mirrors this.
        if (capBottom) AddTriangle(base, b0, b1, color, base + Vector3(0, 1, 0));
        if (capTop && r1 > 0) AddTriangle(top, t0, t1, color, top - Vector3(0, 1, 0));
    }
}

void LowPolyBuilder::AddCone(const Vector3& base, float radius, float height, int sides, const Color& color,
                             float twist) {
    AddFrustum(base, radius, height, 0, sides, color, true, false, twist);
}

void LowPolyBuilder::AddBlob(const Vector3& center, const Vector3& radii, int detail, const Color& color,
                             float lumpiness, float pointTop) {
    // The golden ratio: with it these 12 points are the corners of a regular icosahedron, which
    // are then normalised onto the unit sphere.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vector3> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                    {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : corners) p = glm::normalize(p);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Every level cuts each face into four and pushes the new corners out to the sphere: 20 faces
    // become 80, then 320.
    for (int level = 0; level < detail; ++level) {
        std::map<std::pair<int, int>, int> midpoints;
        auto mid = [&](int a, int b) {
            // Two faces meet at an edge and name its ends in opposite order, so the key is sorted:
            // (3, 7) and (7, 3) find one midpoint. Separate copies would each draw their own lump
            // below and open a crack.
            auto key = std::minmax(a, b);
            if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
            corners.push_back(glm::normalize(corners[a] + corners[b]));
            return midpoints[key] = static_cast<int>(corners.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (auto [a, b, c] : faces) {
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({b, bc, ab});
            finer.push_back({c, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    std::vector<Vector3> placed(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        // Drawn once per shared corner, so neighbouring faces stay joined. A lumpiness of 0.2
        // scales a corner by 0.8 to 1.1.
        Vector3 p = corners[i] * (1 + DetailUniform(-lumpiness, lumpiness * 0.5f));
        if (pointTop > 0 && p.y > 0) {
            // Must be taken before p.y is stretched. With pointTop 0.5, a corner at height 1 has x
            // and z halved and rises to 1.25, while one near height 0 hardly moves, so the halves
            // meet without a step.
            const float narrow = 1 - pointTop * p.y;
            p.x *= narrow, p.z *= narrow;
            p.y *= 1 + pointTop * 0.5f;
        }
        placed[i] = center + p * radii;
    }
    for (auto [a, b, c] : faces) AddTriangle(placed[a], placed[b], placed[c], color, center);
}

void LowPolyBuilder::AddShadowTent(float radius, float rimY, float centreY, int sides) {
    const Vector3 centre(0, centreY, 0);
    const float jitter = shadeJitter;
    // All sides slope alike, so without jitter they share one shade. The old value is put back at
    // the end for the shapes that follow.
    shadeJitter = 0;
    for (int i = 0; i < sides; ++i) {
        const float a0 = engine::Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = engine::Mathf::PI * 2 * static_cast<float>(i + 1) / static_cast<float>(sides);
        AddTriangle(centre, {std::sin(a0) * radius, rimY, std::cos(a0) * radius},
                    {std::sin(a1) * radius, rimY, std::cos(a1) * radius}, engine::Colors::White, {0, -10, 0});
    }
    shadeJitter = jitter;
}

// --- Palette ---

namespace {
// `index` maps an 18-bit colour key to a texel number, and `used` counts the texels handed out so
// far.
struct PaletteState {
    std::shared_ptr<engine::Texture2D> texture;
    std::unordered_map<uint32_t, int> index;
    int used = 0;
    PaletteState() {
        texture = std::make_shared<engine::Texture2D>(TreePalette::Side, TreePalette::Side, engine::TextureFormat::RGBA32, false);
        texture->name = "TreePalette";
        texture->filterMode = engine::FilterMode::Point;
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        for (int y = 0; y < TreePalette::Side; ++y)
            for (int x = 0; x < TreePalette::Side; ++x) texture->SetPixel(x, y, engine::Colors::White);
        texture->Apply();
    }
};
PaletteState& Palette() {
    static PaletteState state;
    return state;
}
// Texels are numbered row by row: 65 is column 1, row 1, with its centre at 1.5 / 64 on both axes.
// The half texel keeps rounding from picking a neighbour.
engine::Vector2 TexelCentre(int i) {
    return {(static_cast<float>(i % TreePalette::Side) + 0.5f) / TreePalette::Side,
            (static_cast<float>(i / TreePalette::Side) + 0.5f) / TreePalette::Side};
}
}  // namespace

engine::Vector2 TreePalette::UvOf(const Color& color) {
    // Each channel becomes 0 to 63: 0.5 gives 31.5, rounded to 32 and stored as 32 / 63, about
    // 0.508. Colours that round alike share a texel.
    auto q = [](float c) { return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 63)); };
    const uint32_t key = q(color.r) << 12 | q(color.g) << 6 | q(color.b);
    PaletteState& p = Palette();
    if (auto it = p.index.find(key); it != p.index.end()) return TexelCentre(it->second);
    const int i = std::min(p.used, Side * Side - 1);  // a full palette reuses its last texel
    if (p.used < Side * Side) ++p.used;
    p.index.emplace(key, i);
    // Rebuilt from the key rather than the argument, so the texel does not depend on which of
    // several near-equal colours came first.
    const Color stored(static_cast<float>(key >> 12) / 63, static_cast<float>(key >> 6 & 63) / 63,
                       static_cast<float>(key & 63) / 63, 1);
    p.texture->SetPixel(i % Side, i / Side, stored);
    p.texture->Apply();
    return TexelCentre(i);
}

Color TreePalette::ColorAt(const engine::Vector2& uv) {
    // A coordinate of exactly 1 gives 64, one past the last texel, so it is clamped to 63.
    const int x = std::clamp(static_cast<int>(uv.x * Side), 0, Side - 1);
    const int y = std::clamp(static_cast<int>(uv.y * Side), 0, Side - 1);
    return Palette().texture->GetPixel(x, y);
}

const std::shared_ptr<engine::Texture2D>& TreePalette::Texture() { return Palette().texture; }

// --- Mesh ---

std::shared_ptr<engine::Mesh> LowPolyBuilder::Build(const std::string& name) const {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetColors(std::vector<Color>(vertices.size(), engine::Colors::White));
    std::vector<engine::Vector2> uv;
    uv.reserve(colors.size());
    for (const Color& c : colors) uv.push_back(TreePalette::UvOf(c));
    mesh->SetUv(uv);
    mesh->SetTriangles(std::span<const int>(indices), 0, true);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace florimo::content
