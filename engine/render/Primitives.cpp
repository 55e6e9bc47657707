/*
 * Builds a cube, a plane, a quad and a sphere, as a new mesh on each call. The functions fill a
 * local Builder with vertices, normals, uvs and indices, and Make turns these into a mesh with its
 * triangles in sub-mesh 0. Cube and Quad add separate four-vertex faces through Builder::Quad,
 * while Plane and Sphere lay out a grid of shared vertices and then index its cells.
 */
#include "engine/render/Primitives.h"

#include <vector>

namespace engine::Primitives {
namespace {
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    // A quad whose front faces `normal`; `right` and `up` as a viewer in front of it sees them.
    void Quad(const Vector3& centre, const Vector3& right, const Vector3& up, const Vector3& normal) {
        const int base = static_cast<int>(v.size());
        // `right` and `up` are half the edges. The order is bottom left, top left, top right,
        // bottom right, which is clockwise for the viewer and fixes the winding of both triangles.
        const Vector3 corners[4] = {centre - right - up, centre - right + up, centre + right + up, centre + right - up};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            v.push_back(corners[i]);
            n.push_back(normal);
            uv.push_back(uvs[i]);
        }
        // For a cube's second face base is 4, giving 4, 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) tri.push_back(base + i);
    }

    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(v);
        m->SetNormals(n);
        m->SetUv(uv);
        m->SetTriangles(tri, 0);
        return m;
    }
};
}  // namespace

std::shared_ptr<Mesh> Cube(float size) {
    Builder b;
    const float h = size * 0.5f;
    struct Face {
        Vector3 normal, up;
    };
    const Face faces[] = {{Vec::Right, Vec::Up}, {Vec::Left, Vec::Up},       {Vec::Forward, Vec::Up},
                          {Vec::Back, Vec::Up},  {Vec::Up, Vec::Forward},    {Vec::Down, Vec::Forward}};
    for (const Face& f : faces) {
        const Vector3 viewerForward = -f.normal;
        // The operand order suits left-handed axes: for the face towards -z the viewer looks along
        // +z, and up x forward gives +x as right. Swapping the operands would turn the faces
        // inside out.
        const Vector3 right = glm::cross(f.up, viewerForward);
        b.Quad(f.normal * h, right * h, f.up * h, f.normal);
    }
    return b.Make("Cube");
}

std::shared_ptr<Mesh> Plane(float size, int cells) {
    cells = std::max(1, cells);
    Builder b;
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            b.v.emplace_back(-size * 0.5f + step * x, 0, -size * 0.5f + step * z);
            b.n.push_back(Vec::Up);
            b.uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
        }
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // With 2 cells a row has 3 vertices, so the cell at x = 1, z = 0 uses 1, 4, 5 and 2.
            const int p0 = z * row + x, p1 = (z + 1) * row + x, p2 = (z + 1) * row + x + 1, p3 = z * row + x + 1;
            for (int i : {p0, p1, p2, p0, p2, p3}) b.tri.push_back(i);
        }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Quad(float width, float height) {
    Builder b;
    b.Quad(Vector3(0), Vec::Right * (width * 0.5f), Vec::Up * (height * 0.5f), Vec::Back);
    return b.Make("Quad");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        const float theta = Mathf::PI * static_cast<float>(i) / rings;
        // The last column repeats the first one's positions with u = 1; sharing them would squeeze
        // the whole texture backwards into the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * Mathf::PI * static_cast<float>(j) / segments;
            const Vector3 dir(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            b.v.push_back(dir * radius);
            b.n.push_back(dir);
            b.uv.emplace_back(static_cast<float>(j) / segments, 1 - static_cast<float>(i) / rings);
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * row + j, c = (i + 1) * row + j, d = (i + 1) * row + j + 1, e = i * row + j + 1;
            const int quad[2][3] = {{a, c, d}, {a, d, e}};
            for (const auto& t : quad) {
                const Vector3 &p0 = b.v[t[0]], &p1 = b.v[t[1]], &p2 = b.v[t[2]];
                const Vector3 normal = glm::cross(p1 - p0, p2 - p0);
                if (glm::length(normal) < 1e-9f) continue;  // the pole's degenerate halves
                // The sum of the corners points from the sphere's centre through the triangle. If
                // the normal points the other way, the last two indices are swapped, which gives
                // the same winding as Builder::Quad.
                const bool outward = glm::dot(normal, p0 + p1 + p2) > 0;
                b.tri.push_back(t[0]);
                b.tri.push_back(outward ? t[1] : t[2]);
                b.tri.push_back(outward ? t[2] : t[1]);
            }
        }
    return b.Make("Sphere");
}

}  // namespace engine::Primitives
