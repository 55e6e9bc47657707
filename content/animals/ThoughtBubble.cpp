/*
 * Paints small round pictures pixel by pixel and builds the flat cloud mesh they are shown on,
 * then registers both as resources. A picture starts as a clear canvas, gets the bubble, and then
 * one drawing on top, each shape covering what was painted before it. Shapes are signed distance
 * functions, which the canvas turns into soft-edged coverage. The mesh shares the bubble's layout
 * constants, so changing a radius there moves both the painted rings and the texture coordinates.
 */
#include "content/animals/ThoughtBubble.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Resources.h"

namespace florimo::content {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kSide = 96;
// Bubble layout in texture space, from the centre (0.5, 0.5): the picture fits inside kPicture, white
// up to kWhite, the rim up to kRim, transparent outside.
constexpr float kPicture = 0.34f, kWhite = 0.42f, kRim = 0.47f;

const Color kBubbleWhite{1, 1, 1, 1};
const Color kRimColor{0.62f, 0.74f, 0.92f, 1};

// Signed distances in texture units (negative inside).
float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
// Scales space so that the ellipse becomes a unit circle, then scales back by the smaller radius.
// It is zero exactly on the outline but too small beyond the long ends: with radii 0.2 and 0.1, a
// point 0.1 past the long end gives (1.5 - 1) * 0.1 = 0.05. Soft edges are therefore a little
// wider there.
float Ellipse(Vector2 p, Vector2 c, Vector2 r) {
    const Vector2 q = (p - c) / r;
    return (glm::length(q) - 1) * std::min(r.x, r.y);
}
// `half` is the full half size with the rounding included: for half 0.055 and round 0.05, a point
// 0.055 to the side gives 0.05 - 0.05 = 0. Keep `round` no larger than either half size, or the
// box shrinks.
float Box(Vector2 p, Vector2 c, Vector2 half, float round) {
    const Vector2 d = glm::abs(p - c) - half + Vector2(round);
    return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// Paints shapes over each other, each with a one-pixel soft edge.
struct Canvas {
    std::vector<Color> px = std::vector<Color>(kSide * kSide, Color(0, 0, 0, 0));
    void Paint(const std::function<float(Vector2)>& shape, const Color& color) {
        const float pixel = 1.0f / kSide;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Vector2 p((x + 0.5f) / kSide, (y + 0.5f) / kSide);
                // Coverage is 0.5 on the outline and reaches 1 half a pixel inside and 0 half a
                // pixel outside.
                const float cover = engine::Mathf::Clamp01(0.5f - shape(p) / pixel);
                if (cover <= 0) continue;
                Color& d = px[y * kSide + x];
                const float a = cover * color.a;
                const float outA = a + d.a * (1 - a);
                if (outA <= 0) continue;
                // Blends with colours not multiplied by alpha, hence the division. Over a clear
                // pixel at coverage 0.5 the result is the full shape colour with alpha 0.5, so the
                // clear black never darkens the rim. The old alpha is needed here, so it is
                // replaced after the loop.
                for (int c = 0; c < 3; ++c) d[c] = (color[c] * a + d[c] * d.a * (1 - a)) / outA;
                d.a = outA;
            }
    }
};

void Bubble(Canvas& c) {
    const Vector2 mid(0.5f);
    c.Paint([=](Vector2 p) { return Circle(p, mid, kRim); }, kRimColor);
    // White reaches 0.47 - 0.035 = 0.435, a little more than one pixel past kWhite, so the soft
    // edge of the rim stays outside the white area the mesh uses.
    c.Paint([=](Vector2 p) { return Circle(p, mid, kRim - 0.035f); }, kBubbleWhite);
}

void DrawSurprise(Canvas& c) {
    const Color orange{1.0f, 0.52f, 0.12f, 1};
    c.Paint([](Vector2 p) { return Box(p, {0.5f, 0.58f}, {0.055f, 0.17f}, 0.05f); }, orange);
    c.Paint([](Vector2 p) { return Circle(p, {0.5f, 0.3f}, 0.06f); }, orange);
}

void DrawAcorn(Canvas& c) {
    c.Paint([](Vector2 p) { return Ellipse(p, {0.5f, 0.43f}, {0.16f, 0.2f}); }, Color(0.78f, 0.52f, 0.24f, 1));
    c.Paint([](Vector2 p) { return Ellipse(p, {0.45f, 0.4f}, {0.04f, 0.09f}); }, Color(0.88f, 0.66f, 0.38f, 1));
    // Taking the larger of two distances keeps the overlap of both shapes: here the part of the
    // ellipse above y = 0.55, which gives the cap a flat lower edge.
    c.Paint([](Vector2 p) { return std::max(Ellipse(p, {0.5f, 0.58f}, {0.2f, 0.13f}), 0.55f - p.y); },
            Color(0.46f, 0.3f, 0.16f, 1));
    c.Paint([](Vector2 p) { return Box(p, {0.5f, 0.74f}, {0.018f, 0.05f}, 0.01f); }, Color(0.4f, 0.26f, 0.14f, 1));
}

void DrawMushroom(Canvas& c) {
    // The stem's top, 0.37 + 0.13 = 0.5, meets the flat edge of the cap painted next.
    c.Paint([](Vector2 p) { return Box(p, {0.5f, 0.37f}, {0.075f, 0.13f}, 0.04f); }, Color(0.97f, 0.92f, 0.8f, 1));
    c.Paint([](Vector2 p) { return std::max(Ellipse(p, {0.5f, 0.5f}, {0.25f, 0.22f}), 0.5f - p.y); },
            Color(0.9f, 0.18f, 0.15f, 1));
    for (Vector2 d : {Vector2(0.41f, 0.6f), Vector2(0.56f, 0.66f), Vector2(0.64f, 0.55f), Vector2(0.48f, 0.53f)})
        c.Paint([d](Vector2 p) { return Circle(p, d, 0.028f); }, kBubbleWhite);
}

void DrawBerries(Canvas& c, const Color& berry, const Color& shine) {
    c.Paint([](Vector2 p) { return Ellipse(p, {0.6f, 0.7f}, {0.1f, 0.045f}); }, Color(0.3f, 0.66f, 0.3f, 1));
    const Vector2 centres[] = {{0.4f, 0.45f}, {0.6f, 0.45f}, {0.5f, 0.6f}};
    // The berries overlap, so each gets its shine before the next is painted and the last one lies
    // in front.
    for (Vector2 d : centres) {
        c.Paint([d](Vector2 p) { return Circle(p, d, 0.105f); }, berry);
        c.Paint([d](Vector2 p) { return Circle(p, d + Vector2(-0.035f, 0.035f), 0.025f); }, shine);
    }
}

void DrawFish(Canvas& c) {
    const Color body{0.36f, 0.6f, 0.86f, 1};
    c.Paint([](Vector2 p) {
        // A triangle tail on the right.
        const float x = p.x - 0.64f, y = std::fabs(p.y - 0.5f);
        // Overlap of three half planes: x runs from 0 to 0.16 while the half height grows from
        // 0.01 to 0.154. The sloped sides rise about 1.35 times faster than true distance, and the
        // factor 0.7 roughly evens that out for the soft edge.
        return std::max({-(x), x - 0.16f, y - x * 0.9f - 0.01f}) * 0.7f;
    }, body);
    c.Paint([](Vector2 p) { return Ellipse(p, {0.45f, 0.5f}, {0.22f, 0.13f}); }, body);
    c.Paint([](Vector2 p) { return Ellipse(p, {0.47f, 0.45f}, {0.14f, 0.05f}); }, Color(0.62f, 0.8f, 0.95f, 1));
    c.Paint([](Vector2 p) { return Circle(p, {0.33f, 0.54f}, 0.028f); }, Color(0.12f, 0.12f, 0.16f, 1));
}

}  // namespace

std::shared_ptr<engine::Texture2D> MakeThoughtPicture(const std::string& name) {
    Canvas c;
    Bubble(c);
    // These names must match ThoughtPictures: a name added there without a branch here registers a
    // factory that returns null.
    if (name == "Surprise") DrawSurprise(c);
    else if (name == "Acorn") DrawAcorn(c);
    else if (name == "Mushroom") DrawMushroom(c);
    else if (name == "BlueBerry") DrawBerries(c, Color(0.26f, 0.34f, 0.8f, 1), Color(0.6f, 0.7f, 1, 1));
    else if (name == "RedBerry") DrawBerries(c, Color(0.88f, 0.14f, 0.2f, 1), Color(1, 0.6f, 0.6f, 1));
    else if (name == "Fish") DrawFish(c);
    else return nullptr;
    auto tex = std::make_shared<engine::Texture2D>(kSide, kSide, engine::TextureFormat::RGBA32, true);
    tex->name = "Thought" + name;
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    tex->SetPixels(c.px);
    tex->Apply();
    return tex;
}

std::shared_ptr<engine::Mesh> MakeThoughtModel() {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    // A fan of triangles around a centre, front facing -z. uv maps the cloud's outline to `uvRadius`
    // around the picture's centre.
    auto disc = [&](Vector2 centre, float radius, int sides, float z, Vector2 uvCentre, float uvRadius,
                    const std::function<float(float)>& edge) {
        // Taken before the first push, so several discs can share the same lists; ring vertex i is
        // at c + 1 + i.
        const int c = static_cast<int>(v.size());
        v.push_back({centre.x, centre.y, z});
        uv.push_back(uvCentre);
        for (int i = 0; i < sides; ++i) {
            const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(sides);
            const float r = radius * edge(a);
            v.push_back({centre.x + std::cos(a) * r, centre.y + std::sin(a) * r, z});
            // Position and texture radius shrink by the same edge factor, so the outline cuts the
            // picture off instead of squeezing it.
            uv.push_back(uvCentre + Vector2(std::cos(a), std::sin(a)) * uvRadius * std::min(edge(a), 1.0f));
        }
        for (int i = 0; i < sides; ++i) {
            // Clockwise seen from -z (the front).
            tris.insert(tris.end(), {c, c + 1 + i, c + 1 + (i + 1) % sides});
        }
    };
    // Eight puffs round the edge.
    const auto cloud = [](float a) { return 0.86f + 0.14f * std::fabs(std::cos(a * 4)); };
    const Vector2 mid(0.5f);
    // The front faces -z, so the larger z puts this disc behind the white one and the two never
    // share a depth.
    disc({0, 0}, 0.56f, 64, 0.01f, mid, kRim - 0.01f, cloud);  // the rim, just behind
    disc({0, 0}, 0.52f, 64, 0, mid, kWhite, cloud);
    const auto round = [](float) { return 1.0f; };
    // The trailing puffs sample a spot 0.37 from the centre with radius 0.02, that is 0.35 to
    // 0.39: past the picture (0.34) and within the white (0.42), so they stay white whatever is
    // drawn.
    disc({-0.42f, -0.5f}, 0.1f, 16, 0, mid + Vector2(0, kPicture + 0.03f), 0.02f, round);
    disc({-0.56f, -0.66f}, 0.06f, 12, 0, mid + Vector2(0, kPicture + 0.03f), 0.02f, round);
    for (size_t i = 0; i < v.size(); ++i) n.push_back({0, 0, -1});
    auto mesh = std::make_shared<engine::Mesh>("ThoughtBubble");
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUv(uv);
    mesh->SetTriangles(tris, 0, true);
    return mesh;
}

void RegisterThoughtBubble() {
    engine::Resources::RegisterFactory<engine::Mesh>("Animals/Thought/Model", [] { return MakeThoughtModel(); });
    // Each factory holds its own copy of the name and paints the picture when it is run.
    for (const char* name : ThoughtPictures)
        engine::Resources::RegisterFactory<engine::Texture>(
            std::string("Animals/Thought/") + name,
            [n = std::string(name)]() -> std::shared_ptr<engine::Texture> { return MakeThoughtPicture(n); });
}

}  // namespace florimo::content
