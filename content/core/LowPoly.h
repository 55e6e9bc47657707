#pragma once
// A builder of faceted low-poly meshes: every triangle gets its own three vertices, its face normal
// and one colour, so the models read as cut from paper. Triangles are wound clockwise seen from the
// side their normal points to (normal = cross(b - a, c - a)).
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"

namespace engine {
class Texture2D;
}

namespace florimo::content {

// The colours of every generated tree as texels of one small texture: a model's vertices carry white and
// sample their face's colour from it, so every tree shader (plain, faded) shows the same colours. Texels
// are point-sampled without mipmaps so that neighbouring colours never blend.
class TreePalette {
public:
    static constexpr int Side = 64;
    // The texel centre holding this colour (added on first use; quantised to 6 bits a channel).
    [[nodiscard]] static engine::Vector2 UvOf(const engine::Color& color);
    // The colour at a texture coordinate, as stored.
    [[nodiscard]] static engine::Color ColorAt(const engine::Vector2& uv);
    [[nodiscard]] static const std::shared_ptr<engine::Texture2D>& Texture();
};

class LowPolyBuilder {
public:
    using Vector3 = engine::Vector3;
    using Color = engine::Color;

    explicit LowPolyBuilder(unsigned seed) : rng(seed), detailRng(seed * 7919u + 1) {}

    // One flat triangle whose normal points away from `inside`.
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, const Color& color, const Vector3& inside);
    // A ring-sided tube from radius r0 at the base to r1 at the top (closed with caps when asked).
    void AddFrustum(const Vector3& base, float r0, float height, float r1, int sides, const Color& color,
                    bool capBottom, bool capTop, float twist = 0);
    // A cone with its apex above the base centre; the underside is closed.
    void AddCone(const Vector3& base, float radius, float height, int sides, const Color& color, float twist = 0);
    // A lumpy ellipsoid: an icosahedron subdivided `detail` times, each corner pushed in or out by up to
    // `lumpiness`; `pointTop` narrows the upper half towards a tip (0 keeps it round).
    void AddBlob(const Vector3& center, const Vector3& radii, int detail, const Color& color, float lumpiness,
                 float pointTop = 0);

    // Random shape choices; a recipe that draws them in the same order at every detail level gets the
    // same shape at every level. Lumps and shading draw from a stream of their own.
    // A low tent under a crown: rim below the ground line, centre just above it, so a blob shadow stays
    // visible on gentle slopes whichever way the ground falls.
    void AddShadowTent(float radius, float rimY, float centreY, int sides);

    [[nodiscard]] float Uniform(float a, float b) { return rng.Range(a, b); }
    [[nodiscard]] float DetailUniform(float a, float b) { return detailRng.Range(a, b); }
    [[nodiscard]] bool Empty() const { return vertices.empty(); }
    // The mesh so far: vertices, normals, white colours, palette texture coordinates, bounds.
    [[nodiscard]] std::shared_ptr<engine::Mesh> Build(const std::string& name) const;

    // Colour variation per face: sides facing down are shaded, each face is nudged a little.
    float shadeJitter = 0.06f;

private:
    engine::RandomStream rng, detailRng;
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<int> indices;
};

}  // namespace florimo::content
