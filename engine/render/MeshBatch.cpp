/*
 * Collects meshes into groups keyed by material, layer and both shadow flags, then merges and
 * draws each group. Add appends a mesh with its current version to a group. Flush compares that
 * list with the one last merged, calls Rebuild on a difference, draws, and empties the list for
 * the next round.
 */
#include "engine/render/MeshBatch.h"

#include "engine/render/Graphics.h"

namespace engine {

MeshBatch::Group& MeshBatch::GroupOf(const std::shared_ptr<const Material>& material, int layer, bool castShadows,
                                     bool receiveShadows) {
    for (Group& g : groups)
        if (g.material == material && g.layer == layer && g.castShadows == castShadows && g.receiveShadows == receiveShadows)
            return g;
    // Growing the vector can move the groups, so a returned reference holds only until the next
    // call.
    Group& g = groups.emplace_back();
    g.material = material;
    g.layer = layer;
    g.castShadows = castShadows;
    g.receiveShadows = receiveShadows;
    return g;
}

void MeshBatch::Add(const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<const Material>& material, int layer,
                    bool castShadows, bool receiveShadows) {
    if (!mesh || !material) return;
    Group& g = GroupOf(material, layer, castShadows, receiveShadows);
    g.seen = true;
    g.parts.push_back({mesh, mesh->Version()});
}

void MeshBatch::Rebuild(Group& g) {
    if (!g.merged) {
        g.merged = std::make_shared<Mesh>(name + "_" + g.material->name);
        g.merged->MarkDynamic();
    }
    std::vector<CombineInstance> parts;
    parts.reserve(g.parts.size());
    for (const Part& p : g.parts) parts.push_back({p.mesh.get(), 0, Matrix4x4(1)});
    g.merged->CombineMeshes(parts, true, false);
    // The copy also keeps the merged source meshes alive, so a new mesh cannot take the address of
    // an old one and compare equal to it.
    g.built = g.parts;
    ++rebuilds;
}

void MeshBatch::Flush() {
    // Must run before the loop below clears the flags; a group that got no mesh since the last
    // Flush loses its merged mesh here.
    std::erase_if(groups, [](const Group& g) { return !g.seen; });
    for (Group& g : groups) {
        if (g.parts != g.built) Rebuild(g);
        if (g.merged && g.merged->VertexCount() > 0) Graphics::DrawMesh(g.merged, Matrix4x4(1), g.material, g.layer, nullptr, nullptr, 0, g.castShadows, g.receiveShadows);
        g.parts.clear();
        g.seen = false;
    }
}

std::shared_ptr<const Mesh> MeshBatch::MergedMesh(const Material* material, int layer) const {
    for (const Group& g : groups)
        if (g.material.get() == material && g.layer == layer) return g.merged;
    return nullptr;
}

}  // namespace engine
