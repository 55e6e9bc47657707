/*
 * Generates the meshes of the ground cover from code. A recipe name is looked up in a table, and
 * the function found there draws its shape into a freshly seeded LowPolyBuilder, which then builds
 * the mesh. Recipes are put together from shared helpers for sheets, blades, stems, flower heads,
 * tubes and plates, and stand around the origin with y pointing up. Their random numbers come from
 * the builder, so adding, removing or reordering a draw changes the shapes that existing seeds
 * give. Low detail uses fewer or simpler parts.
 */
#include "content/vegetation/GroundCoverModels.h"

#include <cmath>
#include <functional>
#include <map>

#include "content/core/LowPoly.h"

namespace florimo::content {
using engine::Color;
using engine::Vector3;

namespace {

constexpr float Tau = 6.2831853f;

// --- Palette: the trees' greens and browns, with bright flower colours a child spots from afar ---
const Color GrassA(0.40f, 0.66f, 0.24f, 1), GrassB(0.47f, 0.73f, 0.28f, 1), GrassC(0.33f, 0.57f, 0.20f, 1);
const Color Leaf(0.28f, 0.55f, 0.22f, 1), DarkLeaf(0.16f, 0.42f, 0.20f, 1), FernGreen(0.20f, 0.50f, 0.24f, 1);
const Color White(0.97f, 0.96f, 0.92f, 1), Yellow(1.0f, 0.80f, 0.18f, 1), Red(0.92f, 0.20f, 0.16f, 1);
const Color Blue(0.36f, 0.48f, 0.96f, 1), Purple(0.64f, 0.42f, 0.88f, 1), Pink(0.98f, 0.62f, 0.76f, 1);
const Color Stone(0.60f, 0.60f, 0.62f, 1), DarkStone(0.47f, 0.47f, 0.50f, 1), Moss(0.36f, 0.52f, 0.22f, 1);
const Color Bark(0.45f, 0.30f, 0.17f, 1), Wood(0.80f, 0.64f, 0.42f, 1), Sand(0.86f, 0.78f, 0.58f, 1);
const Color Reed(0.52f, 0.66f, 0.30f, 1), Cattail(0.45f, 0.28f, 0.14f, 1), Pad(0.26f, 0.58f, 0.28f, 1);
const Color Snow(0.95f, 0.97f, 1.0f, 1);

enum class Detail { Full, Low };

// Angles are in radians and start at +z: Around(0, 1) is (0, 0, 1), and a quarter turn gives (1,
// 0, 0).
Vector3 Around(float angle, float r, float y = 0) { return {std::sin(angle) * r, y, std::cos(angle) * r}; }

// A thin sheet: one triangle, its normal turned to the sky (the plant material draws both faces).
void Sheet(LowPolyBuilder& b, const Vector3& p, const Vector3& q, const Vector3& r, const Color& c) {
    Vector3 n = glm::cross(q - p, r - p);
    // Corners that coincide or lie on one line have no normal, and normalising the zero vector
    // would give NaN, so such a sheet is dropped.
    if (glm::length(n) < 1e-9f) return;
    n = glm::normalize(n);
    // The caller may pass the corners in either order. An exactly upright sheet has n.y of 0 and
    // keeps the normal its corner order gives.
    if (n.y < 0) n = -n;
    // The last argument is a point behind the face, here 0.01 below the centroid against the
    // normal. It tells the builder which side is outwards; solid shapes pass their middle instead.
    b.AddTriangle(p, q, r, c, (p + q + r) / 3.0f - n * 0.01f);
}

// A small round berry or pebble: an octahedron.
void Gem(LowPolyBuilder& b, const Vector3& at, const Vector3& r, const Color& c) {
    // The first four points run round the equator, so i and (i + 1) % 4 are neighbours; 4 is the
    // top and 5 the bottom. Each pair closes one triangle upwards and one downwards, eight in all.
    const Vector3 axes[6] = {{r.x, 0, 0}, {0, 0, r.z}, {-r.x, 0, 0}, {0, 0, -r.z}, {0, r.y, 0}, {0, -r.y, 0}};
    for (int i = 0; i < 4; ++i) {
        b.AddTriangle(at + axes[i], at + axes[(i + 1) % 4], at + axes[4], c, at);
        b.AddTriangle(at + axes[i], at + axes[(i + 1) % 4], at + axes[5], c, at);
    }
}

// A blade or leaf: wide at `widthAt` of its length, bending out along `out` towards the tip.
void Blade(LowPolyBuilder& b, const Vector3& base, const Vector3& out, float height, float width, float lean,
           const Color& c, bool low) {
    // Half the width, level and at right angles to out. out must not be vertical or zero, as the
    // cross product would vanish; callers pass a level unit vector, which also makes lean a plain
    // distance.
    const Vector3 side = glm::normalize(glm::cross(Vector3(0, 1, 0), out)) * (width * 0.5f);
    const Vector3 tip = base + Vector3(0, height, 0) + out * lean;
    if (low) {
        Sheet(b, base - side, base + side, tip, c);
        return;
    }
    // The middle has 55% of the height but just 30% of the lean, so the blade rises first and
    // bends later. With height 0.4 and lean 0.1 it lies 0.22 up and 0.03 out, where a straight
    // blade would be 0.055 out.
    const Vector3 mid = base + Vector3(0, height * 0.55f, 0) + out * (lean * 0.3f);
    // Two triangles make the lower part, narrowing to 70% of the width, and a third, slightly
    // lighter one runs to the tip.
    Sheet(b, base - side, base + side, mid + side * 0.7f, c);
    Sheet(b, base - side, mid + side * 0.7f, mid - side * 0.7f, c);
    Sheet(b, mid - side * 0.7f, mid + side * 0.7f, tip, c * 1.05f);
}

// A thin stem from `base` up to `top`.
void Stem(LowPolyBuilder& b, const Vector3& base, const Vector3& top, float r, const Color& c) {
    const Vector3 d = top - base;
    // The small x nudge keeps the cross product from vanishing when the stem runs exactly along z.
    // base and top must differ, or side2 has no direction.
    const Vector3 side = glm::normalize(glm::cross(Vector3(0, 0, 1), d + Vector3(0.001f, 0, 0))) * r;
    const Vector3 side2 = glm::normalize(glm::cross(d, side)) * r;
    // Two crossed triangles, so that a stem seen edge-on in one still shows its other.
    Sheet(b, base - side, base + side, top, c);
    Sheet(b, base - side2, base + side2, top, c);
}

// A flat flower head of `petals` petals around a raised centre.
void FlowerHead(LowPolyBuilder& b, const Vector3& at, float r, int petals, const Color& petal, const Color& heart,
                float cup) {
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < petals; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(petals);
        // Half a petal's angle is 45% of its share of the circle, which leaves gaps between
        // petals. With 5 petals the share is 72 degrees, a petal spans 64.8 and the gap is 7.2.
        const float w = Tau / static_cast<float>(petals) * 0.45f;
        // cup lifts the outer corners above the centre, so a larger value makes a deeper bowl.
        // Alternate petals are a little darker to tell them apart.
        Sheet(b, at, at + Around(a - w, r, cup), at + Around(a + w, r, cup), i % 2 ? petal : petal * 0.95f);
    }
    // A top radius of 0 makes the heart a four-sided point; it starts just below the petals so
    // that no gap shows.
    b.AddFrustum(at + Vector3(0, -0.005f, 0), r * 0.32f, r * 0.35f, 0, 4, heart, false, false);
}

// A horizontal tube from a to b (logs), closed at both ends.
void Tube(LowPolyBuilder& b, const Vector3& a, const Vector3& e, float r, int sides, const Color& c, const Color& cut) {
    const Vector3 axis = glm::normalize(e - a);
    // u and v span the circle across the axis. A vertical tube would make the cross product with
    // the up vector vanish, so a and e must differ in x or z.
    const Vector3 u = glm::normalize(glm::cross(axis, Vector3(0, 1, 0))), v = glm::cross(u, axis);
    const Vector3 mid = (a + e) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float t0 = Tau * static_cast<float>(i) / static_cast<float>(sides);
        const float t1 = Tau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 o0 = (u * std::cos(t0) + v * std::sin(t0)) * r, o1 = (u * std::cos(t1) + v * std::sin(t1)) * r;
        // Two triangles for the wall and one for each end: a log with 7 sides has 28.
        b.AddTriangle(a + o0, e + o0, a + o1, c, mid);
        b.AddTriangle(a + o1, e + o0, e + o1, c, mid);
        b.AddTriangle(a, a + o0, a + o1, cut, mid);
        b.AddTriangle(e, e + o0, e + o1, cut, mid);
    }
}

// A slightly domed disc whose rim sinks under the ground, so it lies on gentle slopes without gaps.
void Plate(LowPolyBuilder& b, float radius, int sides, const Color& c) {
    // Plates get a calmer shade than the builder's current setting. The old value is put back at
    // the end, since PebblePlate goes on using the same builder for its stones.
    const float jitter = b.shadeJitter;
    b.shadeJitter = 0.04f;
    // The uneven rim is drawn before any triangle, so that neighbouring wedges use the same radius
    // at their shared corner. The last wedge wraps round to rim[0] and closes the disc.
    std::vector<float> rim(static_cast<size_t>(sides));
    for (float& r : rim) r = radius * b.Uniform(0.82f, 1.05f);
    for (int i = 0; i < sides; ++i) {
        const float a0 = Tau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = Tau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float r0 = rim[static_cast<size_t>(i)], r1 = rim[static_cast<size_t>((i + 1) % sides)];
        // The surface falls from 0.07 at the centre to 0.05 at 60% of the radius and then to -0.06
        // at the rim.
        const Vector3 m0 = Around(a0, r0 * 0.6f, 0.05f), m1 = Around(a1, r1 * 0.6f, 0.05f);
        // The reference point far below turns the faces up, including the sloping outer ones.
        b.AddTriangle({0, 0.07f, 0}, m0, m1, c * b.Uniform(0.96f, 1.04f), {0, -5, 0});
        b.AddTriangle(m0, Around(a0, r0, -0.06f), Around(a1, r1, -0.06f), c, {0, -5, 0});
        b.AddTriangle(m0, Around(a1, r1, -0.06f), m1, c, {0, -5, 0});
    }
    b.shadeJitter = jitter;
}

using Recipe = std::function<void(LowPolyBuilder&, Detail)>;

void GrassTuft(LowPolyBuilder& b, Detail d) {
    // A full tuft takes 7 blades of three triangles, 21 in all; the low one takes 4 single
    // triangles.
    const int blades = d == Detail::Full ? 7 : 4;
    const Color shades[] = {GrassA, GrassB, GrassC};
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < blades; ++i) {
        // Blades are spread evenly and then shifted by up to 0.3 radians. With 7 blades the
        // spacing is about 0.9, so two neighbours cannot swap places.
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(blades) + b.Uniform(-0.3f, 0.3f);
        const Vector3 out = Around(a, 1);
        Blade(b, out * b.Uniform(0.02f, 0.08f), out, b.Uniform(0.22f, 0.42f), 0.07f, b.Uniform(0.08f, 0.18f),
              shades[i % 3], d == Detail::Low);
    }
}

// A clump of flowers on stems with a few leaves at their feet.
void FlowerClump(LowPolyBuilder& b, Detail d, const Color& petal, const Color& heart, int petals, float size, float cup) {
    const int flowers = d == Detail::Full ? 3 : 2;
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < flowers; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(flowers) + b.Uniform(-0.4f, 0.4f);
        const Vector3 base = Around(a, b.Uniform(0.04f, 0.14f));
        // The top moves out along the same angle as the base, so the flowers of a clump lean away
        // from each other.
        const Vector3 top = base + Around(a, b.Uniform(0.02f, 0.06f), b.Uniform(0.24f, 0.4f));
        Stem(b, base, top, 0.012f, Leaf);
        // Low detail halves the petals but keeps at least 3: 8 become 4, while 7 and 5 become 3.
        FlowerHead(b, top, size * b.Uniform(0.85f, 1.1f), d == Detail::Full ? petals : std::max(3, petals / 2), petal,
                   heart, cup);
    }
    const int leaves = d == Detail::Full ? 3 : 1;
    for (int i = 0; i < leaves; ++i) {
        // The half radian turns the leaves away from the angle the flowers start at.
        const Vector3 out = Around(turn + Tau * static_cast<float>(i) / static_cast<float>(leaves) + 0.5f, 1);
        Blade(b, out * 0.03f, out, b.Uniform(0.1f, 0.16f), 0.08f, 0.12f, i % 2 ? Leaf : GrassA, d == Detail::Low);
    }
}

// The last two numbers are the head's size and its cup: daisies are nearly flat at 0.012, poppies
// form a bowl at 0.05.
void Daisies(LowPolyBuilder& b, Detail d) { FlowerClump(b, d, White, Yellow, 8, 0.08f, 0.012f); }
void Poppies(LowPolyBuilder& b, Detail d) { FlowerClump(b, d, Red, Color(0.15f, 0.1f, 0.1f, 1), 5, 0.085f, 0.05f); }
void Cornflowers(LowPolyBuilder& b, Detail d) { FlowerClump(b, d, Blue, Purple, 7, 0.07f, 0.03f); }
void Buttercups(LowPolyBuilder& b, Detail d) { FlowerClump(b, d, Yellow, Color(0.95f, 0.6f, 0.1f, 1), 5, 0.065f, 0.035f); }

// A low carpet of small florets in one or two colours: a splash of colour that reads from the overview.
void FlowerPatch(LowPolyBuilder& b, Detail d) {
    const Color colours[] = {Red, Yellow, White, Purple, Pink, Blue};
    // The cast cuts off the fraction, and the upper bound of 5.99 keeps the index within 0 to 5.
    // Both draws may pick the same colour, which gives a patch of one colour.
    const Color main = colours[static_cast<int>(b.Uniform(0, 5.99f))];
    const Color second = colours[static_cast<int>(b.Uniform(0, 5.99f))];
    const int florets = d == Detail::Full ? 12 : 7;
    for (int i = 0; i < florets; ++i) {
        // The square root spreads the florets evenly over the disc; without it they would crowd
        // the middle. Half of them fall within 0.35 of the centre, which is half the area of the
        // 0.5 disc.
        const Vector3 at = Around(b.Uniform(0, Tau), 0.5f * std::sqrt(b.Uniform(0, 1)), b.Uniform(0.04f, 0.08f));
        const float r = b.Uniform(0.09f, 0.13f), a = b.Uniform(0, Tau);
        // Each third floret takes the second colour: 4 of 12 in full detail.
        const Color& c = i % 3 ? main : second;
        // A six-pointed little flower: two crossed triangles, and a heart in full detail.
        Sheet(b, at + Around(a, r), at + Around(a + 2.094f, r), at + Around(a + 4.189f, r), c);
        if (d == Detail::Low) continue;
        // The second triangle is turned by a sixth of a circle against the first, which makes the
        // six points.
        Sheet(b, at + Around(a + 1.047f, r), at + Around(a + 3.142f, r), at + Around(a + 5.236f, r), c * 0.93f);
        const Vector3 up(0, 0.004f, 0);
        // The heart is lifted by 0.004 so that it does not flicker in the petals' plane. On yellow
        // petals it turns orange, as a yellow one would not show.
        Sheet(b, at + up + Around(a, r * 0.3f), at + up + Around(a + 2.094f, r * 0.3f), at + up + Around(a + 4.189f, r * 0.3f),
              c == Yellow ? Color(0.95f, 0.55f, 0.1f, 1) : Yellow);
    }
    for (int i = 0; i < (d == Detail::Full ? 5 : 2); ++i) {
        const Vector3 out = Around(b.Uniform(0, Tau), 1);
        Blade(b, out * b.Uniform(0.0f, 0.4f), out, b.Uniform(0.12f, 0.2f), 0.08f, 0.1f, GrassB, d == Detail::Low);
    }
}

void Fern(LowPolyBuilder& b, Detail d) {
    const int fronds = d == Detail::Full ? 6 : 4;
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < fronds; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(fronds);
        const Vector3 out = Around(a, 1);
        // The lean is nearly as large as the height, so the fronds arch outwards instead of
        // standing up like grass.
        Blade(b, out * 0.03f, out, b.Uniform(0.28f, 0.4f), 0.16f, b.Uniform(0.26f, 0.36f), i % 2 ? FernGreen : DarkLeaf,
              d == Detail::Low);
    }
}

void RoundBush(LowPolyBuilder& b, Detail d) {
    const int detail = d == Detail::Full ? 1 : 0;
    // Detail is saved on the large middle blob alone; the two side blobs use level 0 either way.
    b.AddBlob({0, 0.38f, 0}, {0.6f, 0.45f, 0.58f}, detail, Leaf, 0.16f);
    const float a = b.Uniform(0, Tau);
    b.AddBlob(Around(a, 0.35f, 0.3f), {0.38f, 0.32f, 0.38f}, 0, Leaf * 1.1f, 0.18f);
    b.AddBlob(Around(a + 2.4f, 0.32f, 0.26f), {0.34f, 0.28f, 0.34f}, 0, DarkLeaf * 1.15f, 0.18f);
}

void BerryBush(LowPolyBuilder& b, Detail d) {
    const int detail = d == Detail::Full ? 1 : 0;
    b.AddBlob({0, 0.26f, 0}, {0.45f, 0.3f, 0.42f}, detail, DarkLeaf * 1.2f, 0.18f);
    const int berries = d == Detail::Full ? 6 : 3;
    for (int i = 0; i < berries; ++i) {
        const float a = b.Uniform(0, Tau), up = b.Uniform(0.1f, 0.5f);
        // Places the berry on the bush's own ellipsoid, with up as the angle above its middle. At
        // up 0.5 it sits 0.37 out and 0.40 high, so about half of it sticks out of the leaves.
        const Vector3 at = Around(a, 0.42f * std::cos(up), 0.26f + 0.3f * std::sin(up));
        Gem(b, at, Vector3(0.05f), Red * (i % 2 ? 1.0f : 0.85f));
    }
}

void Boulder(LowPolyBuilder& b, Detail d) {
    // The centre is 0.12 high and the vertical radius 0.34, so the stone reaches well into the
    // ground and no gap shows on a slope.
    b.AddBlob({0, 0.12f, 0}, {0.46f, 0.34f, 0.4f}, d == Detail::Full ? 1 : 0, Stone, 0.22f);
    if (d == Detail::Full) b.AddBlob({0.08f, 0.38f, 0.02f}, {0.22f, 0.06f, 0.2f}, 0, Moss, 0.2f);
}

void Pebbles(LowPolyBuilder& b, Detail d) {
    const int n = d == Detail::Full ? 4 : 2;
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < n; ++i) {
        const float s = b.Uniform(0.08f, 0.16f);
        // The first stone lies in the middle and the others 0.18 from it. A centre at 0.3 s with a
        // vertical radius of 0.7 s sinks the stone: for s = 0.1 it reaches 0.04 below the ground.
        Gem(b, Around(turn + 1.7f * static_cast<float>(i), i ? 0.18f : 0.0f, s * 0.3f), {s * 1.2f, s * 0.7f, s},
            i % 2 ? DarkStone : Stone);
    }
}

void Reeds(LowPolyBuilder& b, Detail d) {
    const int blades = d == Detail::Full ? 8 : 4;
    const float turn = b.Uniform(0, Tau);
    for (int i = 0; i < blades; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(blades) + b.Uniform(-0.3f, 0.3f);
        const Vector3 out = Around(a, 1);
        Blade(b, out * b.Uniform(0.03f, 0.12f), out, b.Uniform(1.1f, 1.6f), 0.07f, b.Uniform(0.1f, 0.25f),
              i % 2 ? Reed : GrassC, d == Detail::Low);
    }
    for (int i = 0; i < 2; ++i) {
        // An angle step of 3.0 radians puts the two cattails almost opposite each other.
        const Vector3 base = Around(turn + 3.0f * static_cast<float>(i), 0.06f);
        const float h = b.Uniform(1.2f, 1.5f);
        Stem(b, base, base + Vector3(0, h, 0), 0.012f, Reed);
        // The head starts 0.28 below the stem's top and is 0.22 long, so 0.06 of stem shows above
        // it. For h = 1.3 it runs from 1.02 to 1.24.
        b.AddFrustum(base + Vector3(0, h - 0.28f, 0), 0.035f, 0.22f, 0.03f, d == Detail::Full ? 5 : 4, Cattail, true, true);
    }
}

void WaterLilies(LowPolyBuilder& b, Detail d) {
    const int sides = d == Detail::Full ? 9 : 6;
    for (int pad = 0; pad < 2; ++pad) {
        // The pads overlap, so the second lies 0.01 lower to keep the two surfaces apart.
        const Vector3 c = pad ? Around(b.Uniform(0, Tau), 0.3f, 0.02f) : Vector3(0, 0.03f, 0);
        const float r = pad ? 0.2f : 0.3f, notch = b.Uniform(0, Tau);
        // Starting at 1 leaves 8 of 9 wedges in full detail, a notch of 40 degrees, and 5 of 6 in
        // low detail, a notch of 60.
        for (int i = 1; i < sides; ++i) {  // one wedge left out: the lily pad's notch
            const float a0 = notch + Tau * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = notch + Tau * static_cast<float>(i + 1) / static_cast<float>(sides);
            b.AddTriangle(c, c + Around(a0, r), c + Around(a1, r), Pad, c - Vector3(0, 1, 0));
        }
    }
    FlowerHead(b, {0.02f, 0.06f, 0.04f}, 0.12f, d == Detail::Full ? 8 : 5, Pink, Yellow, 0.08f);
}

void MeadowPlate(LowPolyBuilder& b, Detail d) { Plate(b, 1.0f, d == Detail::Full ? 9 : 6, Color(0.56f, 0.76f, 0.32f, 1)); }
void MossPlate(LowPolyBuilder& b, Detail d) { Plate(b, 1.0f, d == Detail::Full ? 9 : 6, Color(0.30f, 0.48f, 0.22f, 1)); }

void PebblePlate(LowPolyBuilder& b, Detail d) {
    Plate(b, 1.0f, d == Detail::Full ? 9 : 6, Sand);
    const int n = d == Detail::Full ? 5 : 2;
    for (int i = 0; i < n; ++i) {
        const float s = b.Uniform(0.05f, 0.09f);
        // Stones stay within 0.6 of the centre, well inside the rim, which is at least 0.82 away.
        Gem(b, Around(b.Uniform(0, Tau), b.Uniform(0.2f, 0.6f), 0.05f), {s * 1.2f, s * 0.6f, s}, Stone);
    }
}

void Stump(LowPolyBuilder& b, Detail d) {
    const int sides = d == Detail::Full ? 8 : 5;
    // The trunk starts 0.05 under the ground and ends at 0.4, exactly where the pale cut face is
    // laid on it as a very thin disc.
    b.AddFrustum({0, -0.05f, 0}, 0.36f, 0.45f, 0.3f, sides, Bark, false, false);
    b.AddFrustum({0, 0.4f, 0}, 0.3f, 0.001f, 0.3f, sides, Wood, false, true);
    // Roots reaching out at the foot.
    for (int i = 0; i < (d == Detail::Full ? 3 : 0); ++i) {
        const float a = b.Uniform(0, Tau);
        b.AddCone(Around(a, 0.3f, -0.05f), 0.1f, 0.2f, 4, Bark);
    }
    if (d == Detail::Full) {
        // A little toadstool on top.
        b.AddFrustum({0.1f, 0.4f, 0.05f}, 0.02f, 0.07f, 0.018f, 4, White, false, false);
        // The cap starts at 0.46, just under the stalk's end at 0.47, so the two join without a
        // gap.
        b.AddCone({0.1f, 0.46f, 0.05f}, 0.06f, 0.05f, 6, Red);
    }
}

void Log(LowPolyBuilder& b, Detail d) {
    const int sides = d == Detail::Full ? 7 : 5;
    const float a = b.Uniform(0, Tau);
    const Vector3 half = Around(a, 0.7f);
    // With its axis at 0.17 and a radius of 0.2, the log sinks slightly into the ground instead of
    // touching it along a line.
    Tube(b, -half + Vector3(0, 0.17f, 0), half + Vector3(0, 0.17f, 0), 0.2f, sides, Bark, Wood);
    if (d == Detail::Full) b.AddBlob(Vector3(0, 0.36f, 0) + half * 0.3f, {0.2f, 0.05f, 0.18f}, 0, Moss, 0.2f);
}

void Sunflower(LowPolyBuilder& b, Detail d) {
    const Vector3 top(0.05f, 1.05f, 0.02f);
    Stem(b, {0, 0, 0}, top, 0.03f, Leaf);
    for (int i = 0; i < 2; ++i) {
        const Vector3 out = Around(b.Uniform(0, Tau), 1);
        // Wider than it is tall and leaning out by 0.22, the leaf spreads sideways from the stem,
        // at heights 0.35 and 0.6.
        Blade(b, Vector3(0, 0.35f + 0.25f * static_cast<float>(i), 0), out, 0.12f, 0.16f, 0.22f, Leaf, d == Detail::Low);
    }
    FlowerHead(b, top, 0.24f, d == Detail::Full ? 12 : 7, Yellow, Color(0.42f, 0.25f, 0.1f, 1), 0.04f);
}

void SnowRock(LowPolyBuilder& b, Detail d) {
    const int detail = d == Detail::Full ? 1 : 0;
    b.AddBlob({0, 0.25f, 0}, {0.7f, 0.55f, 0.6f}, detail, DarkStone, 0.25f, 0.3f);
    // The snow reaches from 0.54 to 0.82 and so wraps the rock's peak at about 0.80.
    b.AddBlob({0.05f, 0.68f, 0}, {0.36f, 0.14f, 0.32f}, 0, Snow, 0.15f);
}

// A recipe can be reached by name only when it is listed here. The static is built on first use,
// and as a std::map it keeps the names sorted.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"GrassTuft", GrassTuft},     {"Daisies", Daisies},         {"Poppies", Poppies},
        {"Cornflowers", Cornflowers}, {"Buttercups", Buttercups},   {"Fern", Fern},
        {"FlowerPatch", FlowerPatch},
        {"RoundBush", RoundBush},     {"BerryBush", BerryBush},     {"Boulder", Boulder},
        {"Pebbles", Pebbles},         {"Reeds", Reeds},             {"WaterLilies", WaterLilies},
        {"MeadowPlate", MeadowPlate}, {"MossPlate", MossPlate},     {"PebblePlate", PebblePlate},
        {"Stump", Stump},             {"Log", Log},                 {"Sunflower", Sunflower},
        {"SnowRock", SnowRock},
    };
    return recipes;
}

}  // namespace

// Collected once from the table, in its sorted order, so a new recipe appears here without further
// work.
const std::vector<std::string>& GroundCoverRecipes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, recipe] : Recipes()) n.push_back(name);
        return n;
    }();
    return names;
}

std::shared_ptr<engine::Mesh> MakeGroundCoverMesh(const std::string& recipe, bool lowDetail, unsigned seed) {
    const auto it = Recipes().find(recipe);
    if (it == Recipes().end()) return nullptr;
    // A new builder for each mesh keeps the result independent of what was built before.
    LowPolyBuilder builder(seed);
    it->second(builder, lowDetail ? Detail::Low : Detail::Full);
    return builder.Build(recipe + (lowDetail ? "_LOD" : ""));
}

}  // namespace florimo::content
