/*
 * Turns a list of bones at rest positions into faceted skinned meshes and keyframe clips that
 * agree on one skeleton. The bones come first, because weight functions, bind poses and clip keys
 * refer to them by index. Blobs and tubes are split into triangles, which are wound, shaded and
 * appended to parallel vertex arrays, with outline shells added while an outline is on, until the
 * builder hands the arrays to a mesh. Clips store keys relative to the rig's rest pose, and the
 * bones left unkeyed are filled in at the end.
 */
#include "content/animals/AnimalRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace florimo::content::animals {
using engine::Matrix4x4;

// --- Rig ---

int Rig::Add(const std::string& name, int parent, const Vector3& modelPosition) {
    // Weights and bind poses rely on this index, so the order of adding is fixed from here on. A
    // negative parent makes a root.
    bones.push_back({name, parent, modelPosition});
    return Count() - 1;
}

std::string Rig::Path(int bone) const {
    if (bone < 0) return "";
    std::string path = bones[bone].name;
    for (int p = bones[bone].parent; p >= 0; p = bones[p].parent) path = bones[p].name + "/" + path;
    return path;
}

int Rig::Find(const std::string& name) const {
    // With duplicate names the bone added first wins.
    for (int i = 0; i < Count(); ++i)
        if (bones[i].name == name) return i;
    return -1;
}

// Takes local x to model +z and local z to model -x, the inverse of the axis swap in ToBone, so
// the two must change together.
Quaternion Rig::BoneSpace() { return engine::Quat::AngleAxis(-90, engine::Vec::Up); }

Vector3 Rig::LocalPosition(int bone) const {
    const Bone& b = bones[bone];
    if (b.parent < 0) return b.position;
    // Bones share one orientation at rest, so swapping axes is enough: a child 0.3 ahead of its
    // parent in model z gets local x 0.3.
    return ToBone(b.position - bones[b.parent].position);
}

Quaternion Rig::LocalRotation(int bone) const {
    // Only a root carries the turn into bone space. Repeating it on children would add another 90
    // degrees at each level.
    return bones[bone].parent < 0 ? BoneSpace() : Quaternion(1, 0, 0, 0);
}

Matrix4x4 Rig::BindWorld(int bone) const {
    return glm::translate(Matrix4x4(1), bones[bone].position) * glm::mat4_cast(BoneSpace());
}

// --- Weights ---

WeightFn Rigid(int bone) {
    return [bone](const Vector3&) {
        engine::BoneWeight w;
        w.boneIndex0 = bone;
        w.weight0 = 1;
        return w;
    };
}

WeightFn Blend(int a, const Vector3& pa, int b, const Vector3& pb) {
    return [=](const Vector3& p) {
        const Vector3 d = pb - pa;
        const float len2 = glm::dot(d, d);
        // Projects the point onto the line from pa to pb, so points beyond either end belong
        // wholly to that end's bone. Coinciding ends would divide by zero, and then bone a takes
        // everything.
        const float t = len2 > 0 ? engine::Mathf::Clamp01(glm::dot(p - pa, d) / len2) : 0.0f;
        // Smoothstep flattens the change at both ends: a quarter of the way along, b gets 0.156
        // rather than 0.25.
        const float s = t * t * (3 - 2 * t);
        engine::BoneWeight w;
        w.boneIndex0 = a;
        w.weight0 = 1 - s;
        w.boneIndex1 = b;
        w.weight1 = s;
        return w;
    };
}

// Aims at the texel's centre, away from its neighbours: slot 2 of 8 gives u = 0.3125.
engine::Vector2 SlotUv(int slot) { return {(static_cast<float>(slot) + 0.5f) / static_cast<float>(SlotCount), 0.5f}; }

// --- SkinBuilder ---

bool SkinBuilder::Orient(Vector3& a, Vector3& b, Vector3& c, Vector3& n, const Vector3& inside, bool outward) {
    n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-10f) return false;
    n /= len;
    const float side = glm::dot(n, (a + b + c) / 3.0f - inside);
    // Corners and normal flip together, so callers may pass corners in either winding.
    if (outward ? side < 0 : side > 0) {
        std::swap(b, c);
        n = -n;
    }
    return true;
}

void SkinBuilder::Emit(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n, int slot, float shade,
                       const WeightFn& w) {
    const Color face(shade, shade, shade, 1);
    // Corners are never shared between faces, which keeps normals and shades flat. Weights depend
    // only on position, so coinciding corners given the same weight function move together and
    // open no crack.
    for (const Vector3& p : {a, b, c}) {
        indices.push_back(static_cast<int>(vertices.size()));
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(SlotUv(slot));
        colors.push_back(face);
        weights.push_back(w(p));
    }
}

// Before the random nudge, the shade runs from 0.86 for a face pointing straight down to 1 for one
// pointing straight up.
void SkinBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, int slot, const Vector3& inside, const WeightFn& w) {
    Vector3 n;
    if (!Orient(a, b, c, n, inside, true)) return;
    // Faces turned down are a little darker; a small nudge per face keeps the facets apart.
    const float shade = (0.86f + 0.14f * (n.y * 0.5f + 0.5f)) *
                        (1 + rng.Range(-0.04f, 0.04f));
    Emit(a, b, c, n, slot, shade, w);
}

void SkinBuilder::ShellTriangle(Vector3 a, Vector3 b, Vector3 c, int slot, const Vector3& inside, const WeightFn& w) {
    // The model stands on the ground plane: a shell under the feet would only sink into the ground.
    for (Vector3* p : {&a, &b, &c}) p->y = std::max(p->y, 0.0f);
    // Oriented after the clamp, so the normal fits the moved corners and faces squashed to a line
    // are dropped.
    Vector3 n;
    if (Orient(a, b, c, n, inside, false)) Emit(a, b, c, n, slot, outlineShade, w);
}

namespace {
struct Sphere {
    std::vector<Vector3> corners;
    std::vector<std::array<int, 3>> faces;
};

// Each level splits a face into four: 20, 80, 320, then 1280 faces. Results are cached, and the
// returned reference stays valid because map nodes do not move.
const Sphere& UnitSphere(int detail) {
    static std::map<int, Sphere> made;
    if (auto it = made.find(detail); it != made.end()) return it->second;
    const float t = (1 + std::sqrt(5.0f)) / 2;
    Sphere s;
    s.corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : s.corners) p = glm::normalize(p);
    s.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9},  {5, 11, 4},
               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6},  {3, 6, 8},
               {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < detail; ++level) {
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            // The ordered pair lets both faces along an edge find the same midpoint. Separate
            // copies would be displaced differently by Blob's lumps and tear the surface.
            auto key = std::minmax(a, b);
            if (auto it = mids.find(key); it != mids.end()) return it->second;
            s.corners.push_back(glm::normalize(s.corners[a] + s.corners[b]));
            return mids[key] = static_cast<int>(s.corners.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (auto [a, b, c] : s.faces) {
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({b, bc, ab});
            finer.push_back({c, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        s.faces = std::move(finer);
    }
    return made.emplace(detail, std::move(s)).first->second;
}
}  // namespace

void SkinBuilder::Blob(const Vector3& centre, const Vector3& radii, int detail, int slot, const WeightFn& w,
                       const Quaternion& rotation, float lumps) {
    const Sphere& unit = UnitSphere(std::clamp(detail, 0, 3));
    std::vector<Vector3> p(unit.corners.size()), shell(unit.corners.size());
    for (size_t i = 0; i < p.size(); ++i) {
        // One factor per corner, reused for the shell below, so the outline follows the lumps.
        const Vector3 r = radii * (1 + (lumps > 0 ? rng.Range(-lumps, lumps) : 0.0f));
        p[i] = centre + rotation * (unit.corners[i] * r);
        shell[i] = centre + rotation * (unit.corners[i] * (r + Vector3(outline)));
    }
    for (auto [a, b, c] : unit.faces) Triangle(p[a], p[b], p[c], slot, centre, w);
    if (Outlined(slot))
        for (auto [a, b, c] : unit.faces) ShellTriangle(shell[a], shell[b], shell[c], slot, centre, w);
}

void SkinBuilder::Tube(const Vector3& p0, float r0, const Vector3& p1, float r1, int sides, int slot,
                       const WeightFn& w, bool cap0, bool cap1) {
    const Vector3 axis = p1 - p0;
    if (glm::length(axis) < 1e-6f) return;
    const Vector3 dir = glm::normalize(axis);
    // Any two directions across the axis.
    const Vector3 helper = std::fabs(dir.y) < 0.9f ? engine::Vec::Up : engine::Vec::Forward;
    // The helper switches near vertical because a cross product of parallel directions has no
    // length to normalize.
    const Vector3 u = glm::normalize(glm::cross(dir, helper));
    const Vector3 v = glm::cross(dir, u);
    auto ring = [&](const Vector3& c, float r, int i) {
        const float a = engine::Mathf::PI * 2 * static_cast<float>(i) / static_cast<float>(sides);
        return c + (u * std::cos(a) + v * std::sin(a)) * r;
    };
    const Vector3 mid = (p0 + p1) * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const Vector3 a0 = ring(p0, r0, i), a1 = ring(p0, r0, i + 1);
        const Vector3 b0 = ring(p1, r1, i), b1 = ring(p1, r1, i + 1);
        // Each side is two triangles. At a zero radius one of them collapses, so a cone keeps just
        // the one reaching its apex.
        if (r0 > 0) Triangle(a0, a1, b0, slot, mid, w);
        if (r1 > 0) Triangle(a1, b1, b0, slot, mid, w);
        // The reference point is one unit inside the tube, since one in the cap's own plane could
        // not tell its two sides apart.
        if (cap0 && r0 > 0) Triangle(p0, a0, a1, slot, p0 + dir, w);
        if (cap1 && r1 > 0) Triangle(p1, b0, b1, slot, p1 - dir, w);
    }
    if (!Outlined(slot)) return;
    // The shell reaches `outline` past each closed end and past a cone's apex.
    const Vector3 q0 = p0 - dir * (cap0 && r0 > 0 ? outline : 0.0f);
    const Vector3 q1 = p1 + dir * (r1 == 0 || cap1 ? outline : 0.0f);
    // A zero radius stays zero, so a cone's shell is pointed too.
    const float s0 = r0 > 0 ? r0 + outline : 0, s1 = r1 > 0 ? r1 + outline : 0;
    for (int i = 0; i < sides; ++i) {
        const Vector3 a0 = ring(q0, s0, i), a1 = ring(q0, s0, i + 1);
        const Vector3 b0 = ring(q1, s1, i), b1 = ring(q1, s1, i + 1);
        if (s0 > 0) ShellTriangle(a0, a1, b0, slot, mid, w);
        if (s1 > 0) ShellTriangle(a1, b1, b0, slot, mid, w);
        if (cap0 && s0 > 0) ShellTriangle(q0, a0, a1, slot, q0 + dir, w);
        if (cap1 && s1 > 0) ShellTriangle(q1, b0, b1, slot, q1 - dir, w);
    }
}

std::shared_ptr<engine::Mesh> SkinBuilder::Build(const std::string& name, const Rig& rig) const {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUv(uvs);
    mesh->SetColors(colors);
    mesh->SetBoneWeights(weights);
    std::vector<Matrix4x4> bindposes;
    // Pushed in rig order to match the bone indices in the weights, so this must be the rig those
    // indices came from.
    for (int b = 0; b < rig.Count(); ++b) bindposes.push_back(glm::inverse(rig.BindWorld(b)));
    mesh->SetBindposes(bindposes);
    mesh->SetTriangles(indices, 0, true);
    return mesh;
}

// --- ClipMaker ---

ClipMaker::ClipMaker(const Rig& r, std::string name, float len, engine::WrapMode wrap)
    : rig(r), clip(std::make_shared<engine::AnimationClip>(std::move(name))),
      rotated(r.Count(), 0), moved(r.Count(), 0), length(len) {
    // The rig is held by reference and must outlive the maker. The flags are sized here, so add
    // every bone beforehand.
    clip->SetWrapMode(wrap);
    clip->SetLength(len);
}

void ClipMaker::Rot(int bone, float t, float pitch, float yaw, float tilt) {
    // An absent bone (-1) is skipped, so callers need not test for it.
    if (bone < 0) return;
    clip->AddRotationKey(rig.Path(bone), t, rig.LocalRotation(bone) * engine::Quat::Euler(tilt, yaw, pitch));
    rotated[bone] = 1;
}

void ClipMaker::Pos(int bone, float t, const Vector3& offset) {
    if (bone < 0) return;
    // The offset is added in the parent's frame, which for a root is the model's frame, with z
    // forward.
    clip->AddPositionKey(rig.Path(bone), t, rig.LocalPosition(bone) + offset);
    moved[bone] = 1;
}

void ClipMaker::Scale(int bone, float t, const Vector3& scale) {
    if (bone < 0) return;
    // The scale is absolute and not tracked, so Build adds no scale key for other bones.
    clip->AddScaleKey(rig.Path(bone), t, scale);
}

void ClipMaker::Event(float t, const std::string& name, float parameter) { clip->AddEvent(t, name, parameter); }

void ClipMaker::CycleRot(int bone, int steps, const std::function<Vector3(float)>& f) {
    for (int i = 0; i <= steps; ++i) {
        // The modulo gives the last key exactly phase 0, closing the loop without a seam: 4 steps
        // use phases 0, 0.25, 0.5, 0.75, 0. It also needs steps to be at least 1.
        const float phase = static_cast<float>(i % steps) / static_cast<float>(steps);
        const Vector3 a = f(phase);
        Rot(bone, length * static_cast<float>(i) / static_cast<float>(steps), a.x, a.y, a.z);
    }
}

void ClipMaker::CyclePos(int bone, int steps, const std::function<Vector3(float)>& f) {
    for (int i = 0; i <= steps; ++i) {
        const float phase = static_cast<float>(i % steps) / static_cast<float>(steps);
        Pos(bone, length * static_cast<float>(i) / static_cast<float>(steps), f(phase));
    }
}

std::shared_ptr<engine::AnimationClip> ClipMaker::Build() {
    for (int b = 0; b < rig.Count(); ++b) {
        // Call this once, after all keys are set: position and rotation are filled separately, so
        // a bone that is only rotated still gets its rest position.
        if (!rotated[b]) clip->AddRotationKey(rig.Path(b), 0, rig.LocalRotation(b));
        if (!moved[b]) clip->AddPositionKey(rig.Path(b), 0, rig.LocalPosition(b));
    }
    return clip;
}

}  // namespace florimo::content::animals
