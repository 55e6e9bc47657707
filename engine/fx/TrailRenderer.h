#pragma once
// A trail: a camera-facing ribbon along the path its object moved over the last `time` seconds.
//
// Each LateUpdate (after animation and game code placed the object) it adds a point when the object has
// moved at least minVertexDistance from the last one, drops points older than `time`, and queues the
// ribbon with Graphics::DrawMesh. Width and colour run along the trail's length: 0 at the object (the
// newest point), 1 at the far end (the oldest). While emitting, the ribbon's first point is the
// object's current position.
//
//   auto& trail = go.AddComponent<TrailRenderer>();
//   trail.time = 0.8f;
//   trail.SetWidths(0.3f, 0.0f);
//   trail.colorGradient = Gradient::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/fx/Gradient.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class TrailRenderer : public Component {
  public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 5;                  // seconds a point lives
    float minVertexDistance = 0.1f;  // world units between stored points
    bool emitting = true;            // off: no new points; the old ones still expire
    bool autodestruct = false;       // destroy the object once it has no points left
    // Width in world units at a position along the trail = widthCurve(t) x widthMultiplier.
    AnimationCurve widthCurve = AnimationCurve::Constant(0, 1, 1);
    float widthMultiplier = 1;
    Gradient colorGradient;
    // Texture and blending as for particles; null texture: plain white.
    std::shared_ptr<Texture> texture;
    ParticleBlendMode blendMode = ParticleBlendMode::Alpha;
    std::shared_ptr<Material> material;  // replaces the made material; must use a "Trails/*"-style shader

    // Straight width from start (at the object) to end, as widthCurve with multiplier 1.
    void SetWidths(float startWidth, float endWidth);
    [[nodiscard]] float StartWidth() const { return widthCurve.Evaluate(0) * widthMultiplier; }
    [[nodiscard]] float EndWidth() const { return widthCurve.Evaluate(1) * widthMultiplier; }

    // Removes every point (the next frame starts afresh at the object's position).
    void Clear();
    // Stored points, oldest first, in world space; valid until the next LateUpdate or Clear.
    [[nodiscard]] int PositionCount() const { return static_cast<int>(points.size()); }
    [[nodiscard]] Vector3 GetPosition(int index) const { return points[static_cast<size_t>(index)].position; }
    // Adds a point at a world position now, as if the object had passed there.
    void AddPosition(const Vector3& worldPosition);

    // Advances the trail to the current time and the object's current position (LateUpdate does this),
    // then fills the mesh. Exposed for tests and tools.
    void UpdateTrail();
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    [[nodiscard]] std::shared_ptr<Material> GetRenderMaterial();

    void LateUpdate() override;

  private:
    struct Point {
        Vector3 position;
        float born;
    };
    void Expire(float now);
    void BuildMesh();

    std::vector<Point> points;  // oldest first
    std::vector<Vector3> line;  // scratch: the points drawn, newest first
    std::shared_ptr<Mesh> mesh;
    std::vector<int> indices;
    int meshSegments = -1;
    std::shared_ptr<Material> ownMaterial;
    std::shared_ptr<Texture> ownMaterialTexture;
    ParticleBlendMode ownMaterialBlend = ParticleBlendMode::Alpha;
    bool hadPoints = false;
};

}  // namespace engine
