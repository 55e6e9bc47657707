/*
 * Shape functions return Solids whose faces are mostly wound by FaceToward, which takes a rough
 * outward direction, so the shape code need not order its corners carefully. Polygon helpers feed
 * Extrude, which triangulates the outline once and reuses the indices for front and back. An
 * IconBuilder copies finished solids into its entries, which Fit and Place then change in place.
 * Build reads those entries, makes the outline shells from the corners as they then stand, and
 * writes flat-shaded vertices. So parts come first, then Fit or Place, then Build, with
 * outlineWidth settled before Fit because both Fit and Build use it.
 */
#include "content/gui/IconBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Random.h"
#include "engine/render/Mesh.h"

namespace florimo::content::gui {

namespace {
constexpr float IconPi = 3.14159265358979f;

// Winds (a, b, c) so that it faces along `toward` (roughly), then adds it.
void FaceToward(Solid& s, Vector3 a, Vector3 b, Vector3 c, const Color& color, const Vector3& toward) {
    // The cross product's length is twice the triangle's area, so slivers below about 5e-8 square
    // units are dropped here. Callers may therefore pass collapsed corners, such as those at a
    // cone's tip, without checking. `toward` only has to lie on the right side of the face and
    // need not have unit length.
    const Vector3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-14f) return;
    if (glm::dot(n, toward) < 0) std::swap(b, c);
    s.Face(a, b, c, color);
}

// Positive when b lies counter-clockwise of a; the winding, ear and inside tests below all rest on
// this sign.
float Cross2(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// Expects a, b, c counter-clockwise; a clockwise triangle would reject its own inside. Points on
// an edge count as inside.
bool InsideTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

// Shoelace sum, positive for a counter-clockwise polygon: the square (0,0), (1,0), (1,1), (0,1)
// sums to 2 and gives 1. An empty polygon gives 0, as the loop never runs.
float SignedArea(std::span<const Vector2> poly) {
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) area += Cross2(poly[i], poly[(i + 1) % poly.size()]);
    return area / 2;
}

// The polygon moved inwards by d along its corners' bisectors (mitres capped at 3 d).
std::vector<Vector2> Inset(std::span<const Vector2> poly, float d) {
    // Gives one point per corner in the same order, so an index into poly is also valid in the
    // result; Extrude relies on that. Neighbouring points must differ, or normalize has no
    // direction to return.
    const size_t n = poly.size();
    std::vector<Vector2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = poly[i], prev = poly[(i + n - 1) % n], next = poly[(i + 1) % n];
        const Vector2 d0 = glm::normalize(p - prev), d1 = glm::normalize(next - p);
        const Vector2 n0(-d0.y, d0.x), n1(-d1.y, d1.x);  // inward for a counter-clockwise polygon
        Vector2 m = n0 + n1;
        const float len = glm::length(m);
        // When the outline doubles straight back on itself the two normals cancel, and one edge's
        // normal stands in for the bisector.
        m = len < 1e-6f ? n1 : m / len;
        // Dividing by the cosine between bisector and normal moves both edges by exactly d: a
        // right angle has cosine 0.707, so its corner moves 1.41 d. The cap takes over below a
        // cosine of 1/3, at spikes narrower than about 39 degrees, which would otherwise shoot far
        // across the shape.
        const float k = std::min(d / std::max(glm::dot(m, n1), 1e-3f), 3 * d);
        out[i] = p + m * k;
    }
    return out;
}
}  // namespace

// --- Solid ---

void Solid::Face(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    // Three corners and one colour go in together, so the colour of corner i is colors[i / 3].
    // OutlineShell, Recolor and Build index by this rule, and anything that edits the lists by
    // hand must keep it.
    corners.insert(corners.end(), {a, b, c});
    colors.push_back(color);
}

void Solid::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
    Face(a, b, c, color);
    Face(a, c, d, color);
}

// `other` must be a different solid, because a vector cannot insert a range of its own elements.
void Solid::Append(const Solid& other) {
    corners.insert(corners.end(), other.corners.begin(), other.corners.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
}

Solid Solid::Transformed(const Matrix4x4& m) const {
    Solid out = *this;
    // The w of the result is dropped without a divide, so the matrix should be affine: move, turn,
    // scale or shear.
    for (Vector3& p : out.corners) p = Vector3(m * engine::Vector4(p, 1));
    // A mirroring matrix turns every face inside out: wind them back.
    if (glm::determinant(Matrix4x4(m)) < 0)
        for (size_t i = 0; i + 2 < out.corners.size(); i += 3) std::swap(out.corners[i + 1], out.corners[i + 2]);
    return out;
}

// --- Shapes ---

Solid Extrude(std::span<const Vector2> polygon, float z0, float z1, float bevel, const Color& front,
              const Color& side, const Color& bevelColor) {
    Solid s;
    std::vector<Vector2> outer(polygon.begin(), polygon.end());
    // Fewer than three points enclose nothing and give an empty solid.
    if (outer.size() < 3) return s;
    // Inset and the outward edge directions below assume counter-clockwise order, so a clockwise
    // polygon is turned round first.
    if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
    // The bevel takes at most half the depth, so some side wall remains behind it: from z0 = -0.1
    // to z1 = 0 it is capped at 0.05.
    bevel = std::min(bevel, (z1 - z0) * 0.5f);
    const std::vector<Vector2> inner = bevel > 0 ? Inset(outer, bevel) : outer;
    const float zb = z0 + bevel;
    const size_t n = outer.size();
    // Triangulated once on the outer outline. Since inner has the same indices, the triples serve
    // the smaller front face and the full-size back alike.
    const std::vector<int> tris = Triangulate(outer);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vector2 a = inner[tris[t]], b = inner[tris[t + 1]], c = inner[tris[t + 2]];
        FaceToward(s, {a, z0}, {b, z0}, {c, z0}, front, {0, 0, -1});
        const Vector2 A = outer[tris[t]], B = outer[tris[t + 1]], C = outer[tris[t + 2]];
        FaceToward(s, {A, z1}, {B, z1}, {C, z1}, side, {0, 0, 1});
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vector2 d = outer[j] - outer[i];
        // (d.y, -d.x) points out of a counter-clockwise polygon: a bottom edge running along (1,
        // 0) gives (0, -1). The tiny z keeps normalize from dividing by zero on an edge without
        // length.
        const Vector3 out = glm::normalize(Vector3(d.y, -d.x, 0) + Vector3(0, 0, 1e-6f));
        if (bevel > 0) {
            const Vector3 a(inner[i], z0), b(inner[j], z0), c(outer[j], zb), e(outer[i], zb);
            // The bevel slopes between the front and the side, so its outward direction is the sum
            // of the edge's and -z.
            FaceToward(s, a, b, c, bevelColor, out - Vector3(0, 0, 1));
            FaceToward(s, a, c, e, bevelColor, out - Vector3(0, 0, 1));
        }
        const Vector3 a(outer[i], zb), b(outer[j], zb), c(outer[j], z1), e(outer[i], z1);
        FaceToward(s, a, b, c, side, out);
        FaceToward(s, a, c, e, side, out);
    }
    return s;
}

Solid Extrude(std::span<const Vector2> polygon, float z0, float z1, float bevel, const Color& color) {
    return Extrude(polygon, z0, z1, bevel, color, Shade(color, 0.8f), Shade(color, 1.08f));
}

Solid Blob(const Vector3& center, const Vector3& radii, int detail, const Color& color, float lumpiness,
           unsigned seed) {
    // The golden ratio: the twelve points (±1, ±t, 0) and their cyclic swaps are an icosahedron's
    // corners, which the next step scales onto the unit sphere.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vector3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& v : p) v = glm::normalize(v);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each level cuts every triangle into four, so there are 20 * 4^detail faces: 320 at detail 2.
    // The count climbs fast, so keep detail small.
    for (int level = 0; level < detail; ++level) {
        // Two triangles that share an edge must get the same midpoint index, hence the key with
        // its smaller index first. With separate copies, the random offsets below would pull the
        // surface apart along each edge.
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = mids.find(key); it != mids.end()) return it->second;
            p.push_back(glm::normalize(p[a] + p[b]));
            return mids[key] = static_cast<int>(p.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (auto [a, b, c] : faces) {
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({b, bc, ab});
            finer.push_back({c, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
    engine::RandomStream rng(seed);
    std::vector<Vector3> q(p.size());
    // One draw per shared corner, in index order, so changing the order of subdivision changes the
    // shape a seed gives. The factor applies before the radii: lumpiness 0.1 keeps each corner
    // between 0.9 and 1.1 of the ellipsoid's surface.
    for (size_t i = 0; i < p.size(); ++i) q[i] = center + p[i] * (1 + (lumpiness > 0 ? rng.Range(-lumpiness, lumpiness) : 0)) * radii;
    Solid s;
    for (auto [a, b, c] : faces) FaceToward(s, q[a], q[b], q[c], color, (q[a] + q[b] + q[c]) / 3.0f - center);
    return s;
}

Solid Tube(const Vector3& p0, float r0, const Vector3& p1, float r1, int sides, const Color& color) {
    Solid s;
    // p0 and p1 must differ, or there is no axis to normalize.
    const Vector3 axis = glm::normalize(p1 - p0);
    // Crossing the axis with a nearly parallel vector would give almost zero, so a tube running
    // mostly along z takes x as its helper instead.
    const Vector3 helper = std::abs(axis.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(axis, helper)), v = glm::cross(axis, u);
    auto at = [&](const Vector3& c, float r, int i) {
        const float a = 2 * IconPi * static_cast<float>(i) / static_cast<float>(sides);
        return c + (u * std::cos(a) + v * std::sin(a)) * r;
    };
    const Vector3 mid = (p0 + p1) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const Vector3 a0 = at(p0, r0, i), b0 = at(p0, r0, i + 1), a1 = at(p1, r1, i), b1 = at(p1, r1, i + 1);
        // The direction from the tube's middle to the quad's centre, with any part along the axis
        // removed, points straight out of the wall.
        const Vector3 out = (a0 + b0 + a1 + b1) * 0.25f - mid;
        const Vector3 radial = out - axis * glm::dot(out, axis);
        FaceToward(s, a0, b0, b1, color, radial);
        // With r1 at 0, a1 and b1 coincide, so one triangle per side already closes the cone, and
        // the tip needs no cap.
        if (r1 > 0) FaceToward(s, a0, b1, a1, color, radial);
        if (r0 > 0) FaceToward(s, p0, a0, b0, Shade(color, 0.9f), -axis);
        if (r1 > 0) FaceToward(s, p1, a1, b1, Shade(color, 1.05f), axis);
    }
    return s;
}

Solid Box(const Vector3& center, const Vector3& size, const Color& color) {
    Solid s;
    const Vector3 h = size * 0.5f;
    // Takes -1 or 1 per axis and picks a corner of the box. The quads below only need their
    // corners in order around the face, as FaceToward settles which way they look.
    auto c = [&](float x, float y, float z) { return center + Vector3(x * h.x, y * h.y, z * h.z); };
    const std::array<std::pair<Vector3, std::array<Vector3, 4>>, 6> sides = {{
        {{0, 0, -1}, {c(-1, -1, -1), c(1, -1, -1), c(1, 1, -1), c(-1, 1, -1)}},
        {{0, 0, 1}, {c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)}},
        {{-1, 0, 0}, {c(-1, -1, -1), c(-1, 1, -1), c(-1, 1, 1), c(-1, -1, 1)}},
        {{1, 0, 0}, {c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)}},
        {{0, -1, 0}, {c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)}},
        {{0, 1, 0}, {c(-1, 1, -1), c(1, 1, -1), c(1, 1, 1), c(-1, 1, 1)}},
    }};
    for (const auto& [n, q] : sides) {
        // Fixed shading painted into the colours: top 1.08, bottom and back 0.8, left and right
        // 0.9, while the front keeps the given colour.
        const Color col = n.y > 0 ? Shade(color, 1.08f) : n.y < 0 || n.z > 0 ? Shade(color, 0.8f)
                          : n.x != 0                               ? Shade(color, 0.9f)
                                                                   : color;
        FaceToward(s, q[0], q[1], q[2], col, n);
        FaceToward(s, q[0], q[2], q[3], col, n);
    }
    return s;
}

Solid Ring(const Vector3& center, float radius, float tube, int segments, int sides, const Color& color) {
    Solid s;
    // i goes round the ring and j round the tube. An index one past the end comes back to angle 0,
    // up to rounding, which closes both loops without a modulo.
    auto at = [&](int i, int j) {
        const float a = 2 * IconPi * static_cast<float>(i) / static_cast<float>(segments);
        const float b = 2 * IconPi * static_cast<float>(j) / static_cast<float>(sides);
        const Vector3 dir(std::cos(a), std::sin(a), 0);
        return center + dir * (radius + tube * std::cos(b)) + Vector3(0, 0, tube * std::sin(b));
    };
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            const Vector3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const float ang = 2 * IconPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
            // Outward is measured from the tube's own centre line at the middle of this segment,
            // not from the ring's centre; otherwise the faces around the hole would be wound
            // inside out.
            const Vector3 core = center + Vector3(std::cos(ang), std::sin(ang), 0) * radius;
            const Vector3 out = (a + b + c + d) * 0.25f - core;
            FaceToward(s, a, b, c, color, out);
            FaceToward(s, a, c, d, color, out);
        }
    }
    return s;
}

Solid Disc(const Vector3& center, float radius, int segments, const Color& color) {
    Solid s;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * IconPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * IconPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        FaceToward(s, center, center + Vector3(std::cos(a0), std::sin(a0), 0) * radius,
                   center + Vector3(std::cos(a1), std::sin(a1), 0) * radius, color, {0, 0, -1});
    }
    return s;
}

// --- Polygons ---

std::vector<Vector2> Circle(const Vector2& center, float radius, int segments, float startDeg) {
    std::vector<Vector2> out;
    for (int i = 0; i < segments; ++i) {
        // Angles grow counter-clockwise, so the result suits Extrude directly. Four segments from
        // 90 degrees give top, left, bottom, right, a diamond; from 45 degrees they give an
        // upright square.
        const float a = (startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(segments)) * IconPi / 180;
        out.push_back(center + Vector2(std::cos(a), std::sin(a)) * radius);
    }
    return out;
}

std::vector<Vector2> Rounded(std::span<const Vector2> polygon, float radius, int steps) {
    std::vector<Vector2> out;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = polygon[i], prev = polygon[(i + n - 1) % n], next = polygon[(i + 1) % n];
        // Each corner may use up to 45% of an adjoining edge, so the two arcs on one edge cannot
        // meet: with radius 0.6 on an edge of length 1, both take 0.45 and 0.1 stays straight.
        const float k0 = std::min(radius, glm::length(prev - p) * 0.45f);
        const float k1 = std::min(radius, glm::length(next - p) * 0.45f);
        const Vector2 a = p + glm::normalize(prev - p) * k0, b = p + glm::normalize(next - p) * k1;
        // Both ends are included, so a corner becomes steps + 1 points: a square in 3 steps has
        // 16. steps must be at least 1, as it is the divisor.
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            // A quadratic Bézier curve with the old corner as its control point, so `radius` is
            // the length cut from each edge rather than a true circle's radius. Halfway, the point
            // is a/4 + p/2 + b/4.
            out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * p + t * t * b);
        }
    }
    return out;
}

std::vector<int> Triangulate(std::span<const Vector2> polygon) {
    std::vector<int> out;
    std::vector<int> idx(polygon.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    // Only the index list is reversed, so a clockwise polygon also yields counter-clockwise
    // triples, and they still refer to the caller's own points.
    if (SignedArea(polygon) < 0) std::reverse(idx.begin(), idx.end());
    int guard = 0;
    // Each round removes one corner and writes one triangle, so n corners end as n - 2 triangles:
    // a hexagon gives 4.
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            const Vector2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            if (Cross2(b - a, c - b) <= 1e-9f) continue;  // a reflex or flat corner is no ear
            bool empty = true;
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                // An outline may visit the same spot twice, for instance where it touches itself.
                // Such a twin lies on the triangle's corner and InsideTriangle would count it,
                // blocking a good ear.
                if (polygon[j] == a || polygon[j] == b || polygon[j] == c) continue;
                if (InsideTriangle(polygon[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // Erasing shifts the indices and changes the neighbours' angles, so the search starts
            // again from the first corner.
            break;
        }
        if (!clipped) {  // a polygon that touches itself: take the next corner as it is
            // Cutting a corner even here keeps the loop moving; without it, the same list would be
            // searched again with the same result.
            out.insert(out.end(), {idx[0], idx[1], idx[2]});
            idx.erase(idx.begin() + 1);
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// --- Colours ---

Color Rgb(int hex) {
    // Red sits in the top byte of the three: 0xff8000 becomes (1, 0.502, 0) with alpha 1. Bits
    // above the lowest 24 are ignored.
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f, 1};
}

Color Shade(const Color& c, float factor) {
    // Factors above 1 brighten, and the clamp stops a channel at full: 0.95 shaded by 1.08 would
    // be 1.026 and becomes 1. Alpha is untouched.
    return {glm::clamp(Vector3(c) * factor, Vector3(0), Vector3(1)), c.a};
}

// Alpha is mixed too, and t is not clamped, so values outside 0 to 1 run past the two colours.
Color MixColor(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// --- Outline ---

Solid OutlineShell(const Solid& solid, float width, float shade) {
    // Corners are stored once per face, so positions are the only way to find which ones belong
    // together. Rounded to a grid of 1/20000 unit, they serve as map keys: x = 0.1 becomes 2000.
    struct Key {
        long long x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    auto key = [](const Vector3& p) {
        return Key{std::llround(p.x * 2e4), std::llround(p.y * 2e4), std::llround(p.z * 2e4)};
    };
    std::unordered_map<Key, Vector3, KeyHash> normals;
    for (size_t i = 0; i + 2 < solid.corners.size(); i += 3) {
        const Vector3 a = solid.corners[i], b = solid.corners[i + 1], c = solid.corners[i + 2];
        const Vector3 n = glm::cross(b - a, c - a);  // area-weighted
        // Corners at one spot collect the normals of every face around it. Pushing each face along
        // its own normal instead would split the shell open at the edges.
        for (const Vector3& p : {a, b, c}) normals[key(p)] += n;
    }
    // A deep, slightly cool shade of the face's colour: soft against light and dark skies alike.
    const Color ink = Rgb(0x1d2238);
    Solid shell;
    for (size_t i = 0; i + 2 < solid.corners.size(); i += 3) {
        Vector3 q[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3 p = solid.corners[i + k];
            const Vector3 n = normals[key(p)];
            const float len = glm::length(n);
            // Where the normals cancel, as on two faces back to back, there is no outward
            // direction, and the corner stays where it is.
            q[k] = len > 1e-12f ? p + n / len * width : p;
        }
        const Color face = solid.colors[i / 3];
        // Darkened first, then drawn 45% towards the ink: a white face at shade 0.3 gets red 0.3 *
        // 0.55 + 0.114 * 0.45, about 0.22.
        const Color c = MixColor(Shade(face, shade), ink, 0.45f);
        // Swapping the last two corners turns the face inwards. Alpha is forced to 1, so the rim
        // stays opaque even round a see-through face.
        shell.Face(q[0], q[2], q[1], {Vector3(c), 1});
    }
    return shell;
}

// --- IconBuilder ---

void IconBuilder::Add(const Solid& solid, bool outline) { entries.push_back({solid, outline, false}); }

void IconBuilder::AddLast(const Solid& solid) { entries.push_back({solid, false, true}); }

engine::Bounds IconBuilder::PictureBounds() const {
    engine::Bounds b;
    bool first = true;
    for (const Entry& e : entries)
        for (const Vector3& p : e.solid.corners) {
            // The box starts at the first corner; growing a default box could pull in the origin.
            // Outlines are not counted here, so Fit adds their margin itself.
            if (first) b = engine::Bounds(p, Vector3(0));
            else b.Encapsulate(p);
            first = false;
        }
    return b;
}

// Use a positive scale: a negative one mirrors the corners, and unlike Transformed this does not
// wind the faces back.
void IconBuilder::Place(float scale, const Vector3& offset) {
    for (Entry& e : entries)
        for (Vector3& p : e.solid.corners) p = p * scale + offset;
}

void IconBuilder::Fit(float size, float front) {
    if (entries.empty()) return;
    // The outline grows the picture by its width all round: fit the picture with it.
    bool outlined = false;
    for (const Entry& e : entries) outlined = outlined || e.outline;
    // One outlined part is enough to reserve the margin for the whole picture.
    const float margin = outlined ? outlineWidth : 0.0f;
    const engine::Bounds b = PictureBounds();
    const Vector3 ext = b.Size();
    const float side = std::max(ext.x, ext.y);
    if (side <= 0) return;
    // With size 1 and an outline of 0.03, the parts themselves span 0.94, and the shell fills the
    // rest. The floor keeps the scale positive when the outline is wider than the space.
    const float k = std::max(size - 2 * margin, 1e-3f) / side;
    const Vector3 c = b.center;
    const float near = front + margin;
    // Centres x and y on the origin and puts the nearest corner at `near`, one margin behind
    // `front`, where the shell will reach.
    Place(k, Vector3(-c.x * k, -c.y * k, near - b.Min().z * k));
    // Deep models (trees, animals) are flattened towards the camera to stay in front of their plate.
    const float depth = ext.z * k, room = -margin - near;
    if (front < 0 && depth > room) {
        // Depth shrinks towards `near`, so the front stays put. With front -0.5 and margin 0.03,
        // near is -0.47 and room 0.44: the parts end at -0.03 and their shell at 0.
        const float squash = std::max(room, 1e-3f) / depth;
        for (Entry& e : entries)
            for (Vector3& p : e.solid.corners) p.z = near + (p.z - near) * squash;
    }
}

int IconBuilder::FaceCount() const {
    int n = 0;
    // A shell has one face per face of its solid, hence the doubling. Build skips faces without
    // area, so the finished mesh can hold fewer.
    for (const Entry& e : entries) n += e.solid.FaceCount() * (e.outline ? 2 : 1);
    return n;
}

std::shared_ptr<engine::Mesh> IconBuilder::Build(const std::string& name) const {
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vector2> flags;
    size_t corners = 0;
    // Counts shells as well, so the four lists are sized once and do not grow while filling.
    for (const Entry& e : entries) corners += e.solid.corners.size() * (e.outline ? 2 : 1);
    vertices.reserve(corners);
    normals.reserve(corners);
    colors.reserve(corners);
    flags.reserve(corners);
    auto emit = [&](const Solid& s, bool unlit) {
        for (size_t i = 0; i + 2 < s.corners.size(); i += 3) {
            const Vector3 a = s.corners[i], b = s.corners[i + 1], c = s.corners[i + 2];
            Vector3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            // A face without area has no normal, and dividing by its length would put invalid
            // numbers into the mesh.
            if (len < 1e-12f) continue;
            n /= len;
            // Each face gets three vertices of its own with the same normal, which keeps the
            // facets sharp; sharing vertices would allow only one normal and one colour per spot.
            for (const Vector3& p : {a, b, c}) {
                vertices.push_back(p);
                normals.push_back(n);
                colors.push_back(s.colors[i / 3]);
                // The second UV set's x marks shell corners with 1 and all others with 0, the only
                // thing in the mesh that tells the rim from the picture.
                flags.emplace_back(unlit ? 1.0f : 0.0f, 0.0f);
            }
        }
    };
    for (const Entry& e : entries) {
        if (e.last) continue;
        emit(e.solid, false);
        // The shell is made from the corners as Fit and Place left them, so a later change of
        // scale would need a new Build.
        if (e.outline) emit(OutlineShell(e.solid, outlineWidth, outlineShade), true);
    }
    for (const Entry& e : entries)
        if (e.last) emit(e.solid, false);
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetUv2(flags);
    // No vertex is shared, so the indices simply count up, and triangles keep the order in which
    // they were emitted, with the AddLast faces at the end.
    std::vector<int> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    mesh->SetTriangles(std::span<const int>(indices), 0, true);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace florimo::content::gui
