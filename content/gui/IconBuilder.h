#pragma once
// Building the interface's pictures: solids as triangle lists with one colour per face, placed by a
// matrix, gathered into one faceted mesh with vertex colours and a soft outline shell.
//
// Winding: a triangle (a, b, c) faces along cross(b - a, c - a), the convention of every generated
// mesh of the game. Polygons are given counter-clockwise in x/y (x right, y up); their extrusions
// show their front face to -z, where the interface camera sees them from.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace florimo::content::gui {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

// A triangle soup: three corners and one colour per face.
struct Solid {
    std::vector<Vector3> corners;  // 3 per face
    std::vector<Color> colors;     // 1 per face

    void Face(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    // Two faces a-b-c and a-c-d (a quad wound like its triangles).
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    void Append(const Solid& other);
    [[nodiscard]] int FaceCount() const { return static_cast<int>(colors.size()); }
    [[nodiscard]] Solid Transformed(const Matrix4x4& m) const;
    // Every face recoloured by f(face colour, face centre).
    template <class F>
    void Recolor(F f) {
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = f(colors[i], (corners[3 * i] + corners[3 * i + 1] + corners[3 * i + 2]) / 3.0f);
    }
};

// --- Shapes (all closed unless said) ---
// A counter-clockwise polygon (may be concave, no holes) pushed out along z from front z0 to back z1
// (z0 < z1), the front's edge cut off by a bevel of `bevel` (inwards and backwards); the bevel's
// faces get `bevelColor`.
[[nodiscard]] Solid Extrude(std::span<const Vector2> polygon, float z0, float z1, float bevel, const Color& front,
                            const Color& side, const Color& bevelColor);
[[nodiscard]] Solid Extrude(std::span<const Vector2> polygon, float z0, float z1, float bevel, const Color& color);
// A ball of radii around a centre: an icosahedron split `detail` times, its corners pushed in or out
// by up to `lumpiness` (0 keeps it smooth), from a seed.
[[nodiscard]] Solid Blob(const Vector3& center, const Vector3& radii, int detail, const Color& color,
                         float lumpiness = 0, unsigned seed = 1);
// A tube from p0 (radius r0) to p1 (radius r1) with `sides` sides, capped at both ends (a cone when
// r1 is 0).
[[nodiscard]] Solid Tube(const Vector3& p0, float r0, const Vector3& p1, float r1, int sides, const Color& color);
// A box of the given size around its centre.
[[nodiscard]] Solid Box(const Vector3& center, const Vector3& size, const Color& color);
// A ring in the x/y plane (a torus of `sides` x `segments`), centre, radius of the ring, radius of the tube.
[[nodiscard]] Solid Ring(const Vector3& center, float radius, float tube, int segments, int sides, const Color& color);
// A flat disc facing -z at z (one-sided; for glass and glints).
[[nodiscard]] Solid Disc(const Vector3& center, float radius, int segments, const Color& color);

// --- Polygons ---
[[nodiscard]] std::vector<Vector2> Circle(const Vector2& center, float radius, int segments, float startDeg = 90);
// A polygon with its corners rounded by `radius`, each corner arc in `steps` steps.
[[nodiscard]] std::vector<Vector2> Rounded(std::span<const Vector2> polygon, float radius, int steps);
// Ear-clipping triangulation of a counter-clockwise polygon: index triples, counter-clockwise.
[[nodiscard]] std::vector<int> Triangulate(std::span<const Vector2> polygon);

// --- Colours ---
[[nodiscard]] Color Rgb(int hex);
[[nodiscard]] Color Shade(const Color& c, float factor);
[[nodiscard]] Color MixColor(const Color& a, const Color& b, float t);

// Gathers solids into one mesh. Outlines are made at Build, after any Fit, so their width is in the
// finished mesh's units whatever the scale the parts were drawn at.
class IconBuilder {
public:
    // Adds the solid's faces; with an outline, also its shell: the solid's surface, welded, pushed out
    // along its smooth normals by `outlineWidth`, turned inside out and coloured a deep shade of
    // each face's own colour. Back-face culling leaves only its rim round the silhouette.
    void Add(const Solid& solid, bool outline = true);
    // Faces drawn after every other (see-through glass, vertex alpha below 1); no outline.
    void AddLast(const Solid& solid);

    float outlineWidth = 0.03f;
    float outlineShade = 0.3f;

    // Scales and moves what was added so far so that its x/y extent, outline included, fits a
    // square of side `size` centred on the origin (the larger side spans it), with its nearest
    // point at z = front; with a negative front, a picture deeper than -front is flattened so that
    // it ends at z = 0.
    void Fit(float size, float front);
    // Moves and scales what was added so far: p -> p * scale + offset.
    void Place(float scale, const Vector3& offset);

    [[nodiscard]] int FaceCount() const;
    [[nodiscard]] engine::Bounds PictureBounds() const;
    [[nodiscard]] std::shared_ptr<engine::Mesh> Build(const std::string& name) const;

private:
    struct Entry {
        Solid solid;
        bool outline = true;
        bool last = false;
    };
    std::vector<Entry> entries;
};

// The shell of a solid alone (for callers that outline by hand).
[[nodiscard]] Solid OutlineShell(const Solid& solid, float width, float shade);

}  // namespace florimo::content::gui
