// The placement of a scene object: local position, rotation and scale under an optional parent,
// and the world placement derived from them.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Reflection.h"

namespace Engine
{
class SceneObject;

class Transform
{
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }
    // The parent's transform, or nullptr for a root object.
    Transform* Parent() const;
    // Re-parents the object. With `worldPositionStays` the world placement is kept (the local
    // placement changes); otherwise the local placement is kept. nullptr makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // ---- local placement
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) { localPosition_ = position; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) { localRotation_ = glm::normalize(rotation); }
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Math::Euler(degrees); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }

    // ---- world placement
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }
    // The product of the scales up the hierarchy (exact for unrotated parents).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Math::Forward; }
    Vector3 Right() const { return Rotation() * Math::Right; }
    Vector3 Up() const { return Rotation() * Math::Up; }
    // Turns the object so that its forward axis points at `point`, its up axis towards `up`.
    void LookAt(Vector3 point, Vector3 up = Math::Up);

    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Placement is not a reflected record; scene files give it as position/rotation/scale.
    static constexpr TypeKind kReflectKind = TypeKind::Opaque;
    static void Reflect(TypeBuilder<Transform>& b) { b.Name("Engine.Transform"); }

private:
    SceneObject& owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};
} // namespace Engine
