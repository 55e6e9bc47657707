#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, with cached world matrices.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;

    // --- Local ---
    [[nodiscard]] const Vector3& LocalPosition() const { return localPosition; }
    [[nodiscard]] const Quaternion& LocalRotation() const { return localRotation; }
    [[nodiscard]] const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    [[nodiscard]] Vector3 LocalEulerAngles() const { return Quat::ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // --- World ---
    [[nodiscard]] Vector3 Position() const;
    [[nodiscard]] Quaternion Rotation() const;
    [[nodiscard]] Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    [[nodiscard]] Vector3 EulerAngles() const { return Quat::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    [[nodiscard]] Vector3 Forward() const { return Rotation() * Vec::Forward; }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Vec::Right; }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Vec::Up; }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    [[nodiscard]] const Matrix4x4& LocalToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    [[nodiscard]] Vector3 TransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(Rotation()) * d;
    }
    [[nodiscard]] Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vec::Up);
    void LookAt(const Transform& target, const Vector3& up = Vec::Up) { LookAt(target.Position(), up); }

    // --- Hierarchy ---
    [[nodiscard]] Transform* Parent() const { return parent; }
    // worldPositionStays keeps the world pose; otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int ChildCount() const { return static_cast<int>(children.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children; }
    // Path of child names separated by '/', relative to this transform; null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root();
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Set on every change of the local or a parent's pose; cleared by its reader.
    bool hasChanged = true;

    // Counters that grow on every change of the world pose, never cleared, so several caches (physics
    // bounds, ...) can tell whether they are stale: this transform's, and one over all transforms.
    [[nodiscard]] uint64_t WorldVersion() const { return worldVersion; }
    [[nodiscard]] static uint64_t AnyWorldVersion() { return anyWorldVersion; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void DetachChild(Transform* child);

    Vector3 localPosition{0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    mutable Matrix4x4 world{1};
    mutable bool dirty = true;
    uint64_t worldVersion = 1;
    static inline uint64_t anyWorldVersion = 1;
};

}  // namespace engine
