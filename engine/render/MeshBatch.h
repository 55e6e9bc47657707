#pragma once
// Many small static meshes that share a material, drawn as one.
//
// Callers hand in, during a frame's Update or LateUpdate, the meshes they would otherwise draw one by
// one with the identity matrix; Flush draws one merged mesh per (material, layer) and starts the next
// frame's collection. A merged mesh is rebuilt only when its list of meshes, their order or one of
// their versions changed since the last Flush, so a still picture merges nothing. Vertices are copied
// as they are (no matrix, no renormalising): the merged mesh draws the same pixels as its parts.
// Meant for meshes of tens to a few thousand vertices that are all in view together; the merge costs
// a copy of every vertex of the group on each change.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshBatch {
public:
    explicit MeshBatch(std::string name = "Batch") : name(std::move(name)) {}
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    // Sub-mesh 0 of `mesh` joins this frame's group of (material, layer, shadow flags). A null mesh or
    // material is ignored.
    void Add(const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<const Material>& material, int layer,
             bool castShadows = true, bool receiveShadows = true);
    // Draws each group of this frame with Graphics::DrawMesh; groups not seen this frame are dropped.
    void Flush();

    // --- For tests and figures ---
    [[nodiscard]] int GroupCount() const { return static_cast<int>(groups.size()); }
    // Merges done since the batch was made.
    [[nodiscard]] int64_t Rebuilds() const { return rebuilds; }
    // The merged mesh of a group (the first with that material and layer), or null.
    [[nodiscard]] std::shared_ptr<const Mesh> MergedMesh(const Material* material, int layer) const;

private:
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        uint64_t version = 0;
        bool operator==(const Part& o) const { return mesh == o.mesh && version == o.version; }
    };
    struct Group {
        std::shared_ptr<const Material> material;
        int layer = 0;
        bool castShadows = true, receiveShadows = true;
        std::vector<Part> parts;  // this frame's
        std::vector<Part> built;  // those the merged mesh was made of
        std::shared_ptr<Mesh> merged;
        bool seen = false;
    };
    Group& GroupOf(const std::shared_ptr<const Material>& material, int layer, bool castShadows, bool receiveShadows);
    void Rebuild(Group& g);

    std::string name;
    std::vector<Group> groups;
    int64_t rebuilds = 0;
};

}  // namespace engine
