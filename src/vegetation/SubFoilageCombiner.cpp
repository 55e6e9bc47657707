#include "src/vegetation/SubFoilageCombiner.h"

#include <algorithm>
#include <limits>

#include "src/vegetation/SubFoilageInstance.h"

namespace florimo {

namespace {
bool InOverview(const SubFoilageInstance* o) { return o->MasterObject && o->MasterObject->VisibleInOverView; }
}  // namespace

void SubFoilageCombiner::AddObject(SubFoilageInstance* object) {
    objects.push_back(object);
    if (InOverview(object)) ++overviewCount;
}

void SubFoilageCombiner::RemoveObject(SubFoilageInstance* object) {
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) return;
    objects.erase(it);
    if (InOverview(object)) --overviewCount;
}

void SubFoilageCombiner::Combine(bool useLODMeshs, bool isOverView) {
    const size_t n = isOverView ? static_cast<size_t>(overviewCount) : objects.size();
    if (n == 0) {
        mesh.reset();
        return;
    }
    if (combineInstanceArray.size() != n) combineInstanceArray.resize(n);
    size_t slot = 0;
    for (SubFoilageInstance* o : objects) {
        if (isOverView && !InOverview(o)) continue;
        o->HasFrozzen = true;
        o->MeshCombineInstance.mesh = o->MasterObject->GetMesh(useLODMeshs).get();
        if (slot < n) combineInstanceArray[slot++] = o->MeshCombineInstance;
    }
    if (!mesh) mesh = std::make_shared<engine::Mesh>("CombinedSubFoilage");
    Merge();
    Bounds = mesh->GetBounds();
}

void SubFoilageCombiner::Merge() {
    // The engine's general merge, specialised for plants: every plant is scaled uniformly, so its
    // normals turn with the matrix and need no inverse; the arrays are written in place and keep their
    // storage from one merge to the next; the bounds come out of the same pass.
    size_t vertexCount = 0, indexCount = 0;
    bool colours = false;
    for (const engine::CombineInstance& c : combineInstanceArray) {
        if (!c.mesh) continue;
        vertexCount += static_cast<size_t>(c.mesh->VertexCount());
        indexCount += c.mesh->GetIndices(0).size();
        colours |= !c.mesh->Colors().empty();
    }
    auto& vertices = mesh->EditVertices();
    auto& normals = mesh->EditNormals();
    auto& uv = mesh->EditUv();
    auto& colors = mesh->EditColors();
    vertices.resize(vertexCount);
    normals.resize(vertexCount);
    uv.resize(vertexCount);
    colors.resize(colours ? vertexCount : 0);
    indices.resize(indexCount);
    engine::Bounds b;
    bool first = true;
    size_t v = 0, k = 0;
    for (const engine::CombineInstance& c : combineInstanceArray) {
        if (!c.mesh) continue;
        const engine::Mesh& m = *c.mesh;
        const engine::Matrix4x4& t = c.transform;
        // Uniform scale: the normal matrix is the turn divided by the scale.
        const float scale = glm::length(engine::Vector3(t[0]));
        const glm::mat3 turn = glm::mat3(t) * (scale > 0 ? 1 / scale : 0.0f);
        const size_t n = m.Vertices().size();
        const engine::Vector3* mv = m.Vertices().data();
        engine::Vector3* pv = vertices.data() + v;
        // Rows of the matrix's upper 3x4 part: three dot products a vertex instead of a full 4x4 product.
        const glm::mat3 rot(t);
        const engine::Vector3 move(t[3]);
        for (size_t i = 0; i < n; ++i) pv[i] = rot * mv[i] + move;
        engine::Vector3* pn = normals.data() + v;
        if (m.Normals().size() == n) {
            const engine::Vector3* mn = m.Normals().data();
            for (size_t i = 0; i < n; ++i) pn[i] = turn * mn[i];
        } else {
            std::fill(pn, pn + n, engine::Vec::Up);
        }
        if (m.Uv().size() == n)
            std::copy(m.Uv().begin(), m.Uv().end(), uv.begin() + static_cast<std::ptrdiff_t>(v));
        else
            std::fill(uv.begin() + static_cast<std::ptrdiff_t>(v), uv.begin() + static_cast<std::ptrdiff_t>(v + n), engine::Vector2(0));
        if (colours) {
            if (m.Colors().size() == n)
                std::copy(m.Colors().begin(), m.Colors().end(), colors.begin() + static_cast<std::ptrdiff_t>(v));
            else
                std::fill(colors.begin() + static_cast<std::ptrdiff_t>(v), colors.begin() + static_cast<std::ptrdiff_t>(v + n),
                          engine::Colors::White);
        }
        const int base = static_cast<int>(v);
        for (int i : m.GetIndices(0)) indices[k++] = base + i;
        // The box of the moved mesh box: a little larger than the moved vertices' box, as a cull box should be.
        const engine::Bounds part = m.GetBounds().Transformed(t);
        if (first) b = part, first = false;
        else b.Encapsulate(part);
        v += n;
    }
    mesh->SetTriangles(std::span<const int>(indices), 0, false);
    mesh->SetBounds(b);
}

}  // namespace florimo
