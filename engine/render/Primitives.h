#pragma once
// Simple meshes with normals and uvs: for tests, the demo scene and placeholders.
// Triangles are clockwise seen from their front.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine::Primitives {

// A cube of the given edge length centred on the origin; each face has its own four vertices.
[[nodiscard]] std::shared_ptr<Mesh> Cube(float size = 1);
// A square in the xz plane facing +y, centred on the origin, split into cells x cells quads.
[[nodiscard]] std::shared_ptr<Mesh> Plane(float size = 10, int cells = 1);
// A rectangle in the xy plane facing -z (towards a camera looking along +z), centred on the origin.
[[nodiscard]] std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
// A UV sphere of the given radius.
[[nodiscard]] std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 12);

}  // namespace engine::Primitives
