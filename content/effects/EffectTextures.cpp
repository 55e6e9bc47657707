/*
 * Paints the particle textures in code, on first request, by name. A painter is a plain function
 * from a position in -1..1 to a grey value and an alpha, put together from the soft shapes at the
 * top. Paint samples it once per texel, and EffectTexture looks the painter up, keeps the result
 * and registers it in Resources, so later requests share one texture.
 */
#include "content/effects/EffectTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {
using namespace engine;

namespace {

// Texels per side. The painters work in -1..1, so another size changes the detail but not the
// shapes.
constexpr int kSize = 64;
constexpr float kPi = 3.14159265f;

// Eases from 0 at edge0 to 1 at edge1: halfway gives 0.5, a quarter of the way about 0.16. The
// edges must differ, but edge0 may be the larger, which turns the ramp round; Crumb uses that.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Soft-edged disc coverage of a circle of radius r around c at point p (units of the texture, -1..1).
float Disc(float px, float py, float cx, float cy, float r, float soft = 0.08f) {
    const float d = std::hypot(px - cx, py - cy);
    // The soft band lies inside the radius: with r 0.2 and soft 0.12 the disc is full up to 0.08,
    // half at 0.14 and gone at 0.2.
    return 1 - Smooth(r - soft, r, d);
}

// Measures the distance to the nearest point of the line from a to b. Clamping t keeps that point
// between the ends, which makes them round. The ends must differ, since their squared distance is
// the divisor.
float Segment(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float d = std::hypot(px - (ax + t * vx), py - (ay + t * vy));
    return 1 - Smooth(halfWidth * 0.6f, halfWidth, d);
}

// Brightness (rgb, grey) and alpha of a texel at (x, y) in -1..1.
struct Texel {
    float grey = 1;
    float alpha = 0;
};
using Painter = std::function<Texel(float, float)>;

Texel Droplet(float x, float y) {
    // A round drop: nearly opaque, a little clearer in the middle, with a bright glint up and left.
    const float r = std::hypot(x, y);
    const float body = 1 - Smooth(0.72f, 0.86f, r);
    const float glint = Disc(x, y, -0.28f, 0.3f, 0.2f, 0.12f);
    // Alpha is 0.75 in the middle and rises to 1 by r = 0.7; the glint lifts it to 1 where it is
    // full.
    return {0.9f + 0.1f * glint, body * (0.75f + 0.25f * std::max(Smooth(0.2f, 0.7f, r), glint))};
}

Texel Glow(float x, float y) {
    const float r = std::hypot(x, y);
    const float core = std::exp(-r * r * 9);
    // Falls off fast in x and slowly in y, so ax is the upright streak and ay the level one.
    const float ax = std::exp(-std::fabs(x) * 14) * (1 - Smooth(0.2f, 1.0f, std::fabs(y)));
    const float ay = std::exp(-std::fabs(y) * 14) * (1 - Smooth(0.2f, 1.0f, std::fabs(x)));
    const float halo = std::exp(-r * r * 3) * 0.35f;
    // The sum can pass 1 near the middle and is capped. At r = 1 the halo alone would still be
    // about 0.017, so the last factor brings it to 0 before the texture's edge.
    return {1, std::min(1.0f, core + ax + ay + halo) * (1 - Smooth(0.9f, 1.0f, r))};
}

Texel Ring(float x, float y) {
    const float r = std::hypot(x, y);
    // A bell curve around r = 0.78, down to about 0.37 at 0.87 and 0.003 at 1, so it needs no
    // extra fade at the edge.
    const float band = std::exp(-std::pow((r - 0.78f) / 0.09f, 2.0f));
    const float inner = 0.18f * std::exp(-std::pow((r - 0.55f) / 0.12f, 2.0f));
    return {1, std::min(1.0f, band + inner)};
}

Texel Bubble(float x, float y) {
    const float r = std::hypot(x, y);
    const float inside = 1 - Smooth(0.78f, 0.88f, r);
    const float rim = std::exp(-std::pow((r - 0.78f) / 0.1f, 2.0f));
    const float glint = Disc(x, y, -0.3f, 0.32f, 0.17f, 0.1f);
    return {1, std::min(1.0f, 0.12f * inside + 0.85f * rim + glint)};
}

Texel Puff(float x, float y) {
    static const float lumps[][3] = {{0, 0, 0.55f},      {-0.38f, -0.12f, 0.4f}, {0.38f, -0.1f, 0.42f},
                                     {-0.15f, 0.33f, 0.4f}, {0.22f, 0.3f, 0.36f},  {0, -0.35f, 0.38f}};
    float a = 0, shade = 0;
    for (const auto& l : lumps) {
        // Each lump is x, y and radius. The largest lump wins instead of a sum, so overlaps do not
        // build up. Halfway out from a lump's centre c is 0.75 and its alpha about 0.84.
        const float d = std::hypot(x - l[0], y - l[1]) / l[2];
        const float c = std::max(0.0f, 1 - d * d);
        a = std::max(a, c * c * (3 - 2 * c));
        shade = std::max(shade, c);
    }
    return {0.9f + 0.1f * shade, a};
}

Texel Foam(float x, float y) {
    static const float blobs[][3] = {{0, 0, 0.34f},      {-0.42f, 0.1f, 0.26f}, {0.4f, 0.16f, 0.28f},
                                     {-0.1f, -0.44f, 0.24f}, {0.3f, -0.38f, 0.22f}, {-0.28f, 0.46f, 0.2f},
                                     {0.12f, 0.5f, 0.18f}, {-0.55f, -0.3f, 0.16f}};
    float a = 0;
    for (const auto& b : blobs) a = std::max(a, Disc(x, y, b[0], b[1], b[2], 0.1f));
    return {1, a};
}

Texel Leaf(float x, float y) {
    // Along the leaf (u) from stem to tip, across (v); a lens whose half-width peaks a third of the way.
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    // Turns the point by 0.6 radians, so the leaf runs from lower left to upper right.
    const float u = x * c + y * s, v = -x * s + y * c;
    const float t = (u + 0.85f) / 1.7f;
    // Outside the blade only the stem can show; beyond the tip it is too far away and alpha is 0.
    if (t < 0 || t > 1) {
        const float stem = Segment(u, v, -0.95f, 0, -0.8f, 0, 0.05f);
        return {0.55f, stem};
    }
    // Zero at both ends and widest, at 0.5, where t to the power 0.75 is 0.5, which is at t of
    // about 0.4.
    const float half = 0.5f * std::sin(kPi * std::pow(t, 0.75f));
    const float body = 1 - Smooth(half - 0.06f, half, std::fabs(v));
    const float rib = std::exp(-std::pow(v / 0.035f, 2.0f)) * (t < 0.92f ? 1.0f : 0.0f);
    // Side veins leaving the midrib towards the tip.
    const float phase = std::fmod(u - 0.9f * std::fabs(v) + 4, 0.3f) - 0.15f;
    // The phase repeats every 0.3 and is 0 on a vein; the 4 added above keeps fmod's input
    // positive, as a negative one would give negative remainders and shift the pattern. The last
    // factor fades the veins out at the midrib.
    const float vein = std::exp(-std::pow(phase / 0.025f, 2.0f)) * Smooth(0.02f, 0.08f, std::fabs(v));
    return {1 - 0.35f * rib - 0.12f * vein * body, body};
}

Texel Snowflake(float x, float y) {
    float a = 0;
    for (int k = 0; k < 6; ++k) {
        const float ang = k * kPi / 3;
        const float dx = std::cos(ang), dy = std::sin(ang);
        a = std::max(a, Segment(x, y, 0, 0, 0.82f * dx, 0.82f * dy, 0.09f));
        // Two little branches on every arm.
        const float bx = 0.5f * dx, by = 0.5f * dy;
        for (float side : {-1.0f, 1.0f}) {
            const float bang = ang + side * 0.75f;
            // For the arm pointing right, the upper branch runs from (0.5, 0) to about (0.69,
            // 0.18).
            a = std::max(a, Segment(x, y, bx, by, bx + 0.26f * std::cos(bang), by + 0.26f * std::sin(bang), 0.07f));
        }
    }
    return {1, std::max(a, Disc(x, y, 0, 0, 0.16f))};
}

Texel Crumb(float x, float y) {
    // A lumpy polygon: radius wobbles with the angle.
    const float ang = std::atan2(y, x);
    // The radius stays between 0.4 and 0.8. The angle's factors must be whole numbers, or the
    // outline would have a step where atan2 jumps from pi to -pi.
    const float r = 0.6f + 0.12f * std::sin(3 * ang + 0.5f) + 0.08f * std::sin(5 * ang + 1.3f);
    const float d = std::hypot(x, y);
    const float a = 1 - Smooth(r - 0.06f, r, d);
    // The edges are in falling order: grey is 0.75 where x + y is 0.2 or more and 1 where it is
    // -0.5 or less, so the lower left is the bright side.
    return {0.75f + 0.25f * Smooth(0.2f, -0.5f, x + y), a};
}

// These keys are the names EffectTexture accepts; a new painter can be asked for only once it is
// listed here.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters = {
        {"Droplet", Droplet}, {"Glow", Glow},           {"Ring", Ring},   {"Bubble", Bubble}, {"Puff", Puff},
        {"Foam", Foam},       {"Leaf", Leaf},           {"Snowflake", Snowflake}, {"Crumb", Crumb}};
    return painters;
}

std::shared_ptr<Texture2D> Paint(const std::string& name, const Painter& painter) {
    auto t = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32, true);
    t->name = "Effects/" + name;
    t->wrapMode = TextureWrapMode::Clamp;
    // Texture row 0 is the bottom: y grows upwards as in the painters.
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            // The half samples texel centres, so 64 texels run from -0.984 to 0.984 and the
            // picture stays symmetric.
            const float x = (static_cast<float>(px) + 0.5f) / kSize * 2 - 1;
            const float y = (static_cast<float>(py) + 0.5f) / kSize * 2 - 1;
            const Texel tx = painter(x, y);
            const float g = std::clamp(tx.grey, 0.0f, 1.0f);
            t->SetPixel(px, py, Color(g, g, g, std::clamp(tx.alpha, 0.0f, 1.0f)));
        }
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<Texture2D> EffectTexture(const std::string& name) {
    // Holds each texture until the program ends. Callers get the same object, so a change one of
    // them makes shows for all.
    static std::map<std::string, std::shared_ptr<Texture2D>> made;
    if (const auto it = made.find(name); it != made.end()) return it->second;
    const auto painter = Painters().find(name);
    // A failed name is not remembered, so each request for it logs again and returns null.
    if (painter == Painters().end()) {
        Log::Error("effects: no particle texture named '" + name + "'");
        return nullptr;
    }
    auto t = Paint(name, painter->second);
    made[name] = t;
    // Done on first request only: the path is not registered from here until someone has asked for
    // the texture by name.
    Resources::Register<Texture2D>("Textures/Effects/" + name, t);
    return t;
}

}  // namespace florimo::content
