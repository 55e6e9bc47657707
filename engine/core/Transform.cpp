/*
 * Keeps each transform's local pose as the stored truth and derives the world pose from it through
 * the chain of parents. Local setters write the fields and call MarkDirty, which runs down the
 * subtree; the world matrix is rebuilt only when next read. World setters convert their target
 * into the parent's space and end in the local setters. Each parent pointer must match an entry in
 * that parent's child list, and the tree must stay free of cycles, because the code recurses both
 * up and down it.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Transform::MarkDirty() {
    dirty = true;
    hasChanged = true;
    ++worldVersion;
    ++anyWorldVersion;
    // Recurses even into children that are already dirty, since their hasChanged flag and version
    // must record this change too. Moving a transform with two leaf children raises
    // anyWorldVersion by 3.
    for (Transform* c : children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition = p;
    localRotation = glm::normalize(q);
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty) {
        Matrix4x4 local = glm::translate(Matrix4x4(1), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(Matrix4x4(1), localScale);
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and x
        // position 5, local x 1 becomes 7. The parent call refreshes any stale ancestors on the
        // way.
        world = parent ? parent->LocalToWorldMatrix() * local : local;
        dirty = false;
    }
    return world;
}

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }
// Multiplies rotations up the chain instead of extracting one from the matrix, where scale is
// mixed in.
Quaternion Transform::Rotation() const {
    return parent ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
}
Vector3 Transform::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p); }
void Transform::SetRotation(const Quaternion& q) {
    // Undoing the parent's rotation here makes Rotation(), which is parent times local, come out
    // as q.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent)
        SetLocalPositionAndRotation(parent->InverseTransformPoint(p), glm::inverse(parent->Rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

// The w of 1 lets the translation column act; TransformVector uses the 3x3 part, so it keeps scale
// but drops translation.
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const { return glm::mat3(LocalToWorldMatrix()) * v; }

void Transform::Translate(const Vector3& delta, Space space) {
    // TransformDirection only rotates, so a Self move covers delta's full length whatever the
    // scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vector3& e, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation * Quat::Euler(e));
    else
        SetRotation(Quat::Euler(e) * Rotation());
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation * Quat::AngleAxis(degrees, axis));
    else
        SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the pivot and turns the transform by the same q. Half a turn about y
    // through the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(point + q * (Position() - point), q * Rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 f = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(f, f) < 1e-12f) return;
    SetRotation(Quat::LookRotation(f, up));
}

// Leaves the child's own parent pointer alone: SetParent overwrites it, and the sibling methods
// reinsert under the same parent.
void Transform::DetachChild(Transform* child) { std::erase(children, child); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // The walk starts at newParent itself, so parenting a transform to itself is refused as well.
    for (Transform* t = newParent; t; t = t->parent) {
        if (t == this) {
            Log::Error("Transform::SetParent: '" + gameObject().Name() + "' cannot become its own descendant");
            return;
        }
    }
    // The world pose must be read before the parent pointer changes, as all three getters go
    // through it.
    Vector3 p = Position();
    Quaternion q = Rotation();
    Vector3 s = LossyScale();
    if (parent) parent->DetachChild(this);
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            Vector3 ps = parent->LossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; an axis the parent flattens
            // to 0 gets 0 instead of a division by zero.
            localScale = Vector3(ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0);
        } else {
            localScale = s;
        }
        MarkDirty();
        SetPositionAndRotation(p, q);
    } else {
        MarkDirty();
    }
    gameObject().RefreshHierarchy();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

// Descends one level per part, taking the first child with that name. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children)
            if (c->gameObject().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}
void Transform::SetAsFirstSibling() {
    if (!parent) return;
    // Sibling order does not affect the pose, so nothing is marked dirty.
    parent->DetachChild(this);
    parent->children.insert(parent->children.begin(), this);
}
void Transform::SetAsLastSibling() {
    if (!parent) return;
    parent->DetachChild(this);
    parent->children.push_back(this);
}

}  // namespace engine
