/*
 * Answers ray and sphere casts against a mesh by copying its triangles into a flat list and
 * searching a bounding-volume tree built over them. Build fills the list, the tree and the local
 * box together from one mesh version, and RefreshShape repeats it when the version differs. Both
 * casts move the query into mesh space to walk the tree, which keeps everything built here valid
 * while the transform moves. Tree items are positions in the triangle list, so list and tree must
 * be rebuilt together.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Geometry.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {
constexpr int TrianglesPerLeaf = 4;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh = std::move(m);
    // Build runs before ShapeChanged, so the new triangles and box are in place when the change is
    // announced. It also runs for a null mesh, to empty the old shape.
    Build();
    ShapeChanged();
}

void MeshCollider::Refresh() {
    if (RefreshShape()) ShapeChanged();
}

bool MeshCollider::RefreshShape() {
    // Comparing versions makes this cheap when nothing changed. A null mesh needs no work, since
    // SetSharedMesh has already cleared the shape.
    if (!mesh || mesh->Version() == builtVersion) return false;
    Build();
    return true;
}

void MeshCollider::Build() {
    triangles.clear();
    tree.Clear();
    localBounds = {};
    builtVersion = mesh ? mesh->Version() : 0;
    if (!mesh) return;
    const auto& vertices = mesh->Vertices();
    const size_t vertexCount = vertices.size();
    // Counts triangles across the triangle sub-meshes, skipped ones included, because the loop's
    // increment also runs on continue. If the second of three triangles is bad, the stored ones
    // carry 0 and 2. Sub-meshes of other topologies do not advance it.
    int index = 0, skipped = 0;
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
        if (mesh->GetTopology(sub) != MeshTopology::Triangles) continue;
        const auto& indices = mesh->GetIndices(sub);
        // One or two leftover indices at the end are ignored: 8 indices give 2 triangles.
        for (size_t i = 0; i + 2 < indices.size(); i += 3, ++index) {
            const int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
            auto ok = [&](int v) { return v >= 0 && static_cast<size_t>(v) < vertexCount; };
            if (!ok(ia) || !ok(ib) || !ok(ic)) {
                ++skipped;
                continue;
            }
            triangles.push_back({vertices[static_cast<size_t>(ia)], vertices[static_cast<size_t>(ib)],
                                 vertices[static_cast<size_t>(ic)], index});
        }
    }
    if (skipped > 0)
        Log::Warning("MeshCollider: mesh '" + mesh->name + "' has " + std::to_string(skipped) +
                     " triangles with indices out of range; they are left out");
    // Box i belongs to triangle i, and that shared order is what lets the casts use a tree item as
    // an index into triangles.
    std::vector<physics::Aabb> boxes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        boxes[i].Grow(triangles[i].a);
        boxes[i].Grow(triangles[i].b);
        boxes[i].Grow(triangles[i].c);
        localBounds.Grow(boxes[i]);
    }
    tree.Build(boxes, TrianglesPerLeaf);
}

physics::Aabb MeshCollider::ComputeWorldBounds() const {
    // With no triangles the local box was never grown, so an empty box is returned instead of
    // transforming a meaningless one.
    if (!localBounds.Valid()) return {};
    const Bounds b = localBounds.ToBounds().Transformed(transform().LocalToWorldMatrix());
    return {b.Min(), b.Max()};
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const {
    if (triangles.empty()) return false;
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    // A flattened transform, such as scale (1, 0, 1) with determinant 0, has no inverse, so it
    // reports no hit.
    if (std::fabs(glm::determinant(glm::mat3(m))) < 1e-20f) return false;
    const Matrix4x4 inv = glm::inverse(m);
    // In the mesh's own space the ray keeps its parameter: t stays a world distance.
    const Vector3 o(inv * Vector4(ray.origin, 1));
    // The w of 0 leaves translation out, and the result must not be normalised. At scale 2 a unit
    // direction along x becomes 0.5, so a triangle at mesh x = 3 is reached at t = 6, its world
    // distance.
    const Vector3 d(inv * Vector4(ray.direction, 0));
    // Normals go to world space by the inverse transpose, which keeps dot(direction, normal) the same:
    // the front side is decided in mesh space, also under a mirroring transform.
    const physics::FaceCull cull = hitBackfaces ? physics::FaceCull::None : physics::FaceCull::Back;
    int best = -1;
    float bestT = maxDistance;
    tree.Raycast(physics::RayQuery(o, d), 0, maxDistance, [&](int item, float& tMax) {
        const Triangle& tri = triangles[static_cast<size_t>(item)];
        float t;
        if (physics::RayTriangle(o, d, tri.a, tri.b, tri.c, tMax, cull, t)) {
            // Lowering tMax limits the rest of the search to nearer triangles; bestT keeps the
            // value for use after the walk.
            tMax = t;
            bestT = t;
            best = item;
        }
    });
    if (best < 0) return false;
    const Triangle& tri = triangles[static_cast<size_t>(best)];
    const Vector3 localNormal = glm::cross(tri.b - tri.a, tri.c - tri.a);
    hit.distance = bestT;
    hit.point = ray.GetPoint(bestT);
    hit.normal = Vec::Normalized(glm::transpose(glm::mat3(inv)) * localNormal);
    hit.collider = const_cast<MeshCollider*>(this);
    hit.triangleIndex = tri.index;
    return true;
}

bool MeshCollider::SphereCastShape(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                   RaycastHit& hit) const {
    if (triangles.empty()) return false;
    const Matrix4x4& m = transform().LocalToWorldMatrix();
    const float minScale =
        std::min({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    // Turns away a collapsed axis before the radius is divided by minScale.
    if (minScale < 1e-12f) return false;
    const Matrix4x4 inv = glm::inverse(m);
    const Vector3 o(inv * Vector4(origin, 1));
    const Vector3 d(inv * Vector4(direction, 0));
    // Boxes are searched in mesh space, grown by the radius as the mesh's smallest scale sees it;
    // each candidate triangle is then swept exactly in world space.
    int best = -1;
    float bestT = maxDistance;
    Vector3 bestContact(0);
    // Dividing by the smallest scale gives the largest of the per-axis radii. With radius 1 and
    // scales 2, 0.5 and 1 the boxes grow by 2 mesh units; the excess on the other axes only adds
    // candidates for the exact test.
    tree.Raycast(physics::RayQuery(o, d), radius / minScale, maxDistance, [&](int item, float& tMax) {
        const Triangle& tri = triangles[static_cast<size_t>(item)];
        const Vector3 a(m * Vector4(tri.a, 1)), b(m * Vector4(tri.b, 1)), c(m * Vector4(tri.c, 1));
        float t;
        Vector3 contact;
        if (physics::SphereSweepTriangle(origin, direction, radius, a, b, c, tMax, t, contact) &&
            (best < 0 || t < bestT)) {
            tMax = t;
            bestT = t;
            best = item;
            bestContact = contact;
        }
    });
    if (best < 0) return false;
    SetSweepHit(hit, origin, direction, bestT, bestContact, triangles[static_cast<size_t>(best)].index);
    return true;
}

}  // namespace engine
