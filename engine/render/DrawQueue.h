#pragma once
// The frame's queue behind Graphics::DrawMesh and Debug::DrawLine (read by the render system).
// A queue belongs to one frame: the first call of a new frame empties it. Storage is kept between
// frames, so a steady scene queues without allocating.
#include <memory>
#include <span>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

struct QueuedDraw {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Matrix4x4 matrix{1};
    int layer = 0;
    const Camera* camera = nullptr;
    int propertiesIndex = -1;  // into the queue's property copies
    int subMesh = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

struct QueuedLine {
    Vector3 start, end;
    Color color;
    float until;  // scaled time the line lasts to; drawn at least once, in the frame it was made in
    int frame;
    bool depthTest;
};

class DrawQueue {
public:
    [[nodiscard]] static DrawQueue& Instance();

    void Add(QueuedDraw draw, const ShaderProperties* properties);
    [[nodiscard]] std::span<const QueuedDraw> Draws();
    [[nodiscard]] const ShaderProperties* Properties(int index) const;

    void AddLine(const QueuedLine& line);
    [[nodiscard]] const std::vector<QueuedLine>& Lines();
    // Drops lines whose time is over (after the frame drew them).
    void ExpireLines();

    // Empties the queue when a new frame has begun.
    void Refresh();
    // Empties it now, lines included (a new render system starts clean).
    void Clear();

private:
    std::vector<QueuedDraw> draws;
    size_t drawCount = 0;
    std::vector<ShaderProperties> properties;
    size_t propertyCount = 0;
    std::vector<QueuedLine> lines;
    int frame = -1;
    int lineFrame = -1;
};

}  // namespace engine
