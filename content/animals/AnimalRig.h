#pragma once
// The pieces the animal generator is made of: a skeleton description, a builder of faceted skinned
// meshes and a builder of clips on that skeleton. Internal to content/animals; the game reads the
// finished models through AnimalModels.h.
//
// Frames: a model is built standing at its origin, facing +z, y up, x to its right. The "Body" bone
// under the model root turns the skeleton into bone space, and every bone below it rests with
// identity rotation, so all bones share one frame: local x forward, y up, z to the animal's left.
// A bone's roll (rotation about its local z) thus pitches it: positive lifts a head or a tail and
// swings a leg forward. Its yaw (local y) turns it to its right, its local x rotation leans it to its left.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"

namespace florimo::content::animals {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// Skin slots: each face samples one texel of the species' skin texture, so a polar or variant skin is
// the same mesh with another texture.
enum Slot : int { Coat = 0, Light, Dark, Accent, Horn, Feet, EyeWhite, Back, SlotCount };

// --- Skeleton ---
class Rig {
public:
    // A bone at a model-space rest position (its parent's position plus an offset). Returns its index.
    int Add(const std::string& name, int parent, const Vector3& modelPosition);
    [[nodiscard]] int Count() const { return static_cast<int>(bones.size()); }
    [[nodiscard]] const std::string& Name(int bone) const { return bones[bone].name; }
    [[nodiscard]] int Parent(int bone) const { return bones[bone].parent; }
    // Path from the model root ("Body/Hips/Chest"); "" for no bone.
    [[nodiscard]] std::string Path(int bone) const;
    [[nodiscard]] int Find(const std::string& name) const;  // -1 when absent
    [[nodiscard]] Vector3 ModelPosition(int bone) const { return bones[bone].position; }
    // Local position under the parent, in the parent's frame (for the Body bone: the model frame).
    [[nodiscard]] Vector3 LocalPosition(int bone) const;
    [[nodiscard]] Quaternion LocalRotation(int bone) const;
    // Rest matrix of the bone in the model frame.
    [[nodiscard]] engine::Matrix4x4 BindWorld(int bone) const;

    // Model-frame vector expressed in bone space (x forward, y up, z left), and back.
    [[nodiscard]] static Vector3 ToBone(const Vector3& model) { return {model.z, model.y, -model.x}; }
    [[nodiscard]] static Quaternion BoneSpace();

private:
    struct Bone {
        std::string name;
        int parent;
        Vector3 position;
    };
    std::vector<Bone> bones;
};

// --- Skinned faceted meshes ---
// Bone weights of a point of the rest pose.
using WeightFn = std::function<engine::BoneWeight(const Vector3&)>;
[[nodiscard]] WeightFn Rigid(int bone);
// From bone a at point pa to bone b at point pb, smoothly along the line between them.
[[nodiscard]] WeightFn Blend(int a, const Vector3& pa, int b, const Vector3& pb);

class SkinBuilder {
public:
    explicit SkinBuilder(unsigned seed) : rng(seed) {}

    // One flat triangle whose normal points away from `inside`.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, int slot, const Vector3& inside, const WeightFn& w);
    // An ellipsoid (icosphere subdivided `detail` times), turned by `rotation`; lumps push the corners
    // in or out by up to that fraction.
    void Blob(const Vector3& centre, const Vector3& radii, int detail, int slot, const WeightFn& w,
              const Quaternion& rotation = Quaternion(1, 0, 0, 0), float lumps = 0.04f);
    // A tube of `sides` sides from p0 (radius r0) to p1 (radius r1), closed at the ends that ask.
    void Tube(const Vector3& p0, float r0, const Vector3& p1, float r1, int sides, int slot, const WeightFn& w,
              bool cap0 = true, bool cap1 = true);
    // A cone from a circular base to an apex.
    void Cone(const Vector3& base, float radius, const Vector3& apex, int sides, int slot, const WeightFn& w) {
        Tube(base, radius, apex, 0, sides, slot, w, true, false);
    }

    // An outline for a model seen from afar: from now on every Blob and Tube (but the eyes' and
    // highlights' slots) also gets a shell `width` larger all round, turned inside out and darkened to
    // `shade` of its colour. With back faces culled only the shell's rim shows, round the silhouette
    // and where one part overlaps another. A width of 0 turns it off.
    void SetOutline(float width, float shade) {
        outline = width;
        outlineShade = shade;
    }

    [[nodiscard]] int VertexCount() const { return static_cast<int>(vertices.size()); }
    // The skinned mesh: per-face normals, skin-slot texture coordinates, shade colours, weights and the
    // rig's bind poses.
    [[nodiscard]] std::shared_ptr<engine::Mesh> Build(const std::string& name, const Rig& rig) const;

private:
    // A face of an outline shell: facing `inside`, with the outline's flat shade.
    void ShellTriangle(Vector3 a, Vector3 b, Vector3 c, int slot, const Vector3& inside, const WeightFn& w);
    // The face's unit normal, pointing away from `inside` (towards it unless `outward`), the corners
    // swapped to wind with it; false for a face too small to have one.
    static bool Orient(Vector3& a, Vector3& b, Vector3& c, Vector3& n, const Vector3& inside, bool outward);
    void Emit(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n, int slot, float shade, const WeightFn& w);
    [[nodiscard]] bool Outlined(int slot) const { return outline > 0 && slot != Dark && slot != EyeWhite; }

    engine::RandomStream rng;
    float outline = 0, outlineShade = 0.3f;
    std::vector<Vector3> vertices, normals;
    std::vector<engine::Vector2> uvs;
    std::vector<Color> colors;
    std::vector<engine::BoneWeight> weights;
    std::vector<int> indices;
};

// Texture coordinate of a skin slot's texel.
[[nodiscard]] engine::Vector2 SlotUv(int slot);

// --- Clips ---
class ClipMaker {
public:
    ClipMaker(const Rig& rig, std::string name, float length, engine::WrapMode wrap);

    // Rotation of a bone at a time, as degrees about its own axes: x = roll (pitch of the bone),
    // y = yaw, z = sideways tilt (about the bone's forward axis). Applied pitch, then tilt, then yaw.
    void Rot(int bone, float t, float pitch, float yaw = 0, float tilt = 0);
    // Position of a bone at a time: its rest position plus an offset in bone space (x forward, y up).
    void Pos(int bone, float t, const Vector3& offset);
    void Scale(int bone, float t, const Vector3& scale);
    void Event(float t, const std::string& name, float parameter = 0);

    // Keys a looping motion: `steps` keys over the clip, the last equal to the first.
    void CycleRot(int bone, int steps, const std::function<Vector3(float phase)>& pitchYawTilt);
    void CyclePos(int bone, int steps, const std::function<Vector3(float phase)>& offset);

    [[nodiscard]] float Length() const { return length; }
    // The clip; every bone it does not key rests at its bind rotation, so fading between clips never
    // leaves a bone in a stale pose.
    [[nodiscard]] std::shared_ptr<engine::AnimationClip> Build();

private:
    const Rig& rig;
    std::shared_ptr<engine::AnimationClip> clip;
    std::vector<char> rotated, moved;
    float length;
};

}  // namespace florimo::content::animals
