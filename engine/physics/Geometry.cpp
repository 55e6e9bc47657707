/*
 * Computes first-contact distances for rays and moving spheres. A sphere sweep is reduced to a ray
 * by growing the target by the radius: faces become shifted planes, edges become capsules and
 * corners become spheres. The triangle and box sweeps therefore first check for contact at the
 * start, then try the flat faces, and fall back on RayCapsule, which itself uses RaySphere for its
 * ends.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>

namespace engine::physics {

bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float tMax,
                 FaceCull cull, float& t) {
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // det = -dot(d, cross(e1, e2)): positive when the ray comes at the front face.
    if (cull == FaceCull::Back && det <= 0) return false;
    // Culling the front keeps only negative determinants, which belong to rays arriving from
    // behind.
    if (cull == FaceCull::Front && det >= 0) return false;
    // Near zero the ray runs parallel to the plane or the triangle has no area, and the division
    // below would blow up.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    // u and v are the weights of b and c at the hit point. For a = (0,0,0), b = (1,0,0), c =
    // (0,1,0) and a ray from (0.25, 0.25, 1) along -z, det is 1, u and v are both 0.25, and the
    // distance is 1.
    const float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0 || u + v > 1) return false;
    const float hit = glm::dot(e2, q) * inv;
    if (hit < 0 || hit > tMax) return false;
    t = hit;
    return true;
}

bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& center, float radius, float tMax, float& t) {
    const Vector3 m = o - center;
    // With a unit direction the quadratic's leading term is 1 and drops out. From x = -5 towards a
    // unit sphere at the origin, b = -5 and c = 24, so disc = 1 and the near root is 5 - 1 = 4.
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) return false;  // starts inside
    if (b > 0) return false;   // outside and moving away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit > tMax) return false;
    t = std::max(hit, 0.0f);
    return true;
}

bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float radius, float tMax, float& t) {
    float best = Mathf::Infinity;
    const Vector3 ba = b - a, oa = o - a;
    const float baba = glm::dot(ba, ba);
    const float bard = glm::dot(ba, d);
    const float baoa = glm::dot(ba, oa);
    const float rdoa = glm::dot(d, oa);
    const float oaoa = glm::dot(oa, oa);
    // The quadratic is scaled by the squared axis length, which avoids normalising the axis. qa
    // falls to zero as the ray becomes parallel to it, and then only the end spheres can be hit.
    const float qa = baba - bard * bard;
    if (qa > 1e-12f * std::max(baba, 1.0f)) {  // not parallel to the axis: the round side
        const float qb = baba * rdoa - baoa * bard;
        const float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0) {
            const float hit = (-qb - std::sqrt(h)) / qa;
            // y is the position along the axis, scaled to run from 0 at a to baba at b. A hit
            // beyond either end lies on the infinite cylinder but not on the capsule, so it is
            // left to the spheres.
            const float y = baoa + hit * bard;
            if (hit >= 0 && y > 0 && y < baba) best = hit;
        }
    }
    float cap;
    if (RaySphere(o, d, a, radius, tMax, cap)) best = std::min(best, cap);
    if (RaySphere(o, d, b, radius, tMax, cap)) best = std::min(best, cap);
    if (best > tMax) return false;
    t = best;
    return true;
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length is treated as the point a, which avoids dividing by zero.
    if (len2 <= 0) return a;
    return a + ab * Mathf::Clamp01(glm::dot(p - a, ab) / len2);
}

Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Voronoi regions of the vertices, then the edges, then the face.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unnormalised weights of c, b and a; one that is not positive puts p on
    // or beyond the opposite edge. For a = (0,0), b = (4,0), c = (0,4) and p = (2,-1), d1 = 8, d3
    // = -8 and vc = -64, so the answer is halfway along ab, at (2,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (std::fabs(sum) < 1e-30f) return a;  // degenerate
    const float denom = 1.0f / sum;
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool SphereSweepTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, float tMax, float& t, Vector3& contact) {
    const Vector3 start = ClosestPointOnTriangle(o, a, b, c);
    if (glm::dot(start - o, start - o) <= r * r) {
        t = 0;
        contact = start;
        return true;
    }
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no usable normal, so only its edges are tested.
    if (len > 1e-12f) {
        n /= len;
        const float dist = glm::dot(o - a, n);
        const float side = dist >= 0 ? 1.0f : -1.0f;
        const float approach = glm::dot(d, n) * side;  // < 0 when moving towards the plane
        // A sphere already within r of the plane but not touching the triangle can only meet it at
        // an edge or corner.
        if (approach < 0 && std::fabs(dist) > r) {
            // Distance left to the plane divided by closing speed: dist 5, radius 1 and approach
            // -0.5 give 4 / 0.5 = 8.
            const float hit = (std::fabs(dist) - r) / -approach;
            if (hit > tMax) return false;  // the plane, and so the triangle, is out of reach
            // The touched point lies r from the sphere's centre, back along the normal on the side
            // it came from.
            const Vector3 onPlane = o + d * hit - n * (side * r);
            const bool inside = glm::dot(glm::cross(b - a, onPlane - a), n) >= 0 &&
                                glm::dot(glm::cross(c - b, onPlane - b), n) >= 0 &&
                                glm::dot(glm::cross(a - c, onPlane - c), n) >= 0;
            if (inside) {
                t = hit;
                contact = onPlane;
                return true;
            }
        }
    }
    // The face is missed: the first touch, if any, is on an edge or a corner.
    float best = Mathf::Infinity;
    const Vector3* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    int bestEdge = -1;
    for (int i = 0; i < 3; ++i) {
        float hit;
        // The best distance so far serves as the limit, so a later edge replaces an earlier one
        // only when it is strictly nearer.
        if (RayCapsule(o, d, *edges[i][0], *edges[i][1], r, std::min(tMax, best), hit) && hit < best) {
            best = hit;
            bestEdge = i;
        }
    }
    if (bestEdge < 0) return false;
    t = best;
    contact = ClosestPointOnSegment(o + d * best, *edges[bestEdge][0], *edges[bestEdge][1]);
    return true;
}

bool SphereSweepBox(const Vector3& o, const Vector3& d, float r, const OrientedBox& box, float tMax, float& t,
                    Vector3& contact) {
    const Vector3 lo = box.ToLocal(o);
    // Projecting onto unit axes keeps lengths, so distances found in the box's frame also hold in
    // the world.
    const Vector3 ld(glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2]));
    const Vector3 e = box.half;
    const Vector3 near0 = glm::clamp(lo, -e, e);
    if (glm::dot(lo - near0, lo - near0) <= r * r) {
        t = 0;
        contact = box.ToWorld(near0);
        return true;
    }
    // The box grown by r on every side holds every touching position; its faces are exact, its edges and
    // corners are rounded (capsules and spheres).
    float enter = 0, exit = tMax;
    // Clips the centre's path against the grown box. With half extent 1, radius 0.5, a start at -4
    // and direction +1, it enters at (-1.5 + 4) / 1 = 2.5.
    for (int i = 0; i < 3; ++i) {
        const float lo_ = -e[i] - r, hi = e[i] + r;
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < lo_ || lo[i] > hi) return false;
            continue;
        }
        float t1 = (lo_ - lo[i]) / ld[i], t2 = (hi - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    const Vector3 p = lo + ld * enter;
    // One bit per axis records on which side of the original box the entry point lies. Outside on
    // one axis means a face, on two an edge, on three a corner.
    int below = 0, above = 0;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -e[i]) below |= 1 << i;
        if (p[i] > e[i]) above |= 1 << i;
    }
    const int outside = below | above;
    const int outsideCount = (outside & 1) + ((outside >> 1) & 1) + ((outside >> 2) & 1);
    auto corner = [&](int positiveBits) {
        return Vector3((positiveBits & 1) ? e.x : -e.x, (positiveBits & 2) ? e.y : -e.y, (positiveBits & 4) ? e.z : -e.z);
    };
    float hit = enter;
    if (outsideCount >= 2) {
        // Edge region: the capsule of that edge; corner region: the three edges meeting at the corner.
        float best = Mathf::Infinity;
        // For half extents of 1 and p = (1.5, 0, -1.2), above is 1 and below is 4. The corner is
        // (1, -1, -1), and only the y axis passes the check below, giving the edge from (1, -1,
        // -1) to (1, 1, -1).
        const Vector3 c0 = corner(above);
        for (int axis = 0; axis < 3; ++axis) {
            if (outsideCount == 2 && (outside & (1 << axis))) continue;
            Vector3 a = c0, b = c0;
            a[axis] = -e[axis];
            b[axis] = e[axis];
            float th;
            if (RayCapsule(lo, ld, a, b, r, std::min(tMax, best), th)) best = std::min(best, th);
        }
        if (best > tMax) return false;
        hit = best;
    }
    t = hit;
    // Clamping the sphere's centre at the moment of touch to the box gives the touched point for
    // faces, edges and corners alike.
    contact = box.ToWorld(glm::clamp(lo + ld * hit, -e, e));
    return true;
}

}  // namespace engine::physics
