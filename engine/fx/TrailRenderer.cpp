/*
 * Turns the object's recent path into a ribbon mesh and queues it for drawing. UpdateTrail expires
 * stored points, may store the current position, then lays out the line from which BuildMesh fills
 * the buffers. LateUpdate runs that step first, so drawing and self-destruction are both decided
 * on this frame's points.
 */
#include "engine/fx/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxResources.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"

namespace engine {

TrailRenderer::TrailRenderer() = default;
TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::SetWidths(float startWidth, float endWidth) {
    widthCurve = AnimationCurve::Linear(0, startWidth, 1, endWidth);
    widthMultiplier = 1;
}

void TrailRenderer::Clear() {
    points.clear();
}

void TrailRenderer::AddPosition(const Vector3& p) {
    // No distance check applies here. Stamping the current time keeps the list ordered by age,
    // which Expire relies on.
    points.push_back({p, Time::time});
}

void TrailRenderer::Expire(float now) {
    const float limit = std::max(time, 0.0f);
    // Points are stored oldest first, so everything before the first live one goes. With time 5, a
    // point born at 1 is removed at 6, because 5 < 5 fails.
    auto firstAlive =
        std::find_if(points.begin(), points.end(), [&](const Point& p) { return now - p.born < limit; });
    points.erase(points.begin(), firstAlive);
}

void TrailRenderer::UpdateTrail() {
    const float now = Time::time;
    const Vector3 here = transform().Position();
    Expire(now);
    if (emitting) {
        const float minDistance = std::max(minVertexDistance, 0.0f);
        // Distance is measured from the last stored point, not the last frame: with a minimum of
        // 0.1, two straight steps of 0.06 store a point on the second.
        if (points.empty() || glm::length(here - points.back().position) >= minDistance)
            points.push_back({here, now});
    }
    // The drawn line: the object itself first while emitting, then the stored points, newest first.
    line.clear();
    if (emitting && (points.empty() || points.back().position != here)) line.push_back(here);
    for (auto it = points.rbegin(); it != points.rend(); ++it) line.push_back(it->position);
    BuildMesh();
    if (!points.empty()) hadPoints = true;
}

void TrailRenderer::LateUpdate() {
    UpdateTrail();
    if (line.size() >= 2) {
        if (auto m = GetRenderMaterial())
            Graphics::DrawMesh(mesh, Matrix4x4(1), m, gameObject().Layer(), nullptr, nullptr, 0, false,
                               false);
    }
    // While emitting, UpdateTrail leaves at least one point, so this fires only with emitting off.
    // hadPoints spares an object whose trail never started.
    if (autodestruct && hadPoints && points.empty()) Destroy(&gameObject());
}

void TrailRenderer::BuildMesh() {
    if (!mesh) {
        mesh = std::make_shared<Mesh>("Trail");
        mesh->MarkDynamic();
    }
    const size_t n = line.size() >= 2 ? line.size() : 0;
    auto& verts = mesh->EditVertices();
    auto& dirs = mesh->EditNormals();
    auto& uvs = mesh->EditUv();
    auto& colors = mesh->EditColors();
    verts.resize(n * 2);
    dirs.resize(n * 2);
    uvs.resize(n * 2);
    colors.resize(n * 2);

    // Length along the line, for width, colour and the texture's u.
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::length(line[i] - line[i - 1]);
    Vector3 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    float maxWidth = 0;
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) along += glm::length(line[i] - line[i - 1]);
        // Three points with gaps of 1 and 3 get t = 0, 0.25 and 1. If they all coincide, the index
        // replaces a division by zero.
        const float t = total > 0 ? along / total : static_cast<float>(i) / static_cast<float>(n - 1);
        const Vector3 prev = line[i > 0 ? i - 1 : i], next = line[i + 1 < n ? i + 1 : i];
        const Vector3 dir = Vec::Normalized(next - prev);
        const float halfWidth = std::max(0.0f, widthCurve.Evaluate(t) * widthMultiplier) * 0.5f;
        const Color c = colorGradient.Evaluate(t);
        for (int side = 0; side < 2; ++side) {
            const size_t v = i * 2 + static_cast<size_t>(side);
            verts[v] = line[i];
            // Both vertices of a pair sit on the centre line. The normal channel carries direction
            // times half-width, and uv.y (0 or 1) tells the sides apart.
            dirs[v] = dir * halfWidth;
            uvs[v] = Vector2(t, static_cast<float>(side));
            colors[v] = c;
        }
        lo = glm::min(lo, line[i]);
        hi = glm::max(hi, line[i]);
        maxWidth = std::max(maxWidth, halfWidth);
    }

    const int segments = n >= 2 ? static_cast<int>(n) - 1 : 0;
    // Indices depend only on the segment count, so they are rebuilt only when it changes; the
    // initial -1 forces the first upload. Segment 1 gets 2, 3, 5 and 2, 5, 4.
    if (segments != meshSegments) {
        indices.resize(static_cast<size_t>(segments) * 6);
        for (int s = 0; s < segments; ++s) {
            const int a = s * 2;
            int* d = &indices[static_cast<size_t>(s) * 6];
            d[0] = a, d[1] = a + 1, d[2] = a + 3, d[3] = a, d[4] = a + 3, d[5] = a + 2;
        }
        mesh->SetTriangles(indices, 0, false);
        meshSegments = segments;
    }
    Bounds b;
    if (n > 0) {
        b.SetMinMax(lo, hi);
        b.Expand(maxWidth * 2);
    }
    mesh->SetBounds(b);
}

std::shared_ptr<Material> TrailRenderer::GetRenderMaterial() {
    if (material) return material;
    std::shared_ptr<Texture> tex = texture ? texture : std::shared_ptr<Texture>(Texture2D::whiteTexture());
    // The built material is reused until the texture or blend mode changes. Without a shader the
    // result is null and LateUpdate skips the draw.
    if (!ownMaterial || ownMaterialTexture != tex || ownMaterialBlend != blendMode) {
        auto shader = FxResources::TrailShader(blendMode);
        if (!shader) return nullptr;
        ownMaterial = std::make_shared<Material>(shader, gameObject().Name() + " trail");
        ownMaterial->SetMainTexture(tex);
        ownMaterialTexture = tex;
        ownMaterialBlend = blendMode;
    }
    return ownMaterial;
}

}  // namespace engine
