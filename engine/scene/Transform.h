// The placement of a scene object: local position, rotation and scale under an optional parent,
// and the world placement derived from them. The world placement is kept and worked out again
// only after this transform or one above it has changed, so reading it is cheap; the world
// matrix is worked out apart, when it is asked for, so that code that only reads positions and
// rotations (the physics step writing bodies back and reading them) never makes it.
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
    void SetLocalPosition(Vector3 position)
    {
        localPosition_ = position;
        Moved();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation)
    {
        localRotation_ = glm::normalize(rotation);
        Moved();
    }
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 degrees)
    {
        localRotation_ = Math::Euler(degrees);
        Moved();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale)
    {
        localScale_ = scale;
        Moved();
    }

    // ---- world placement
    Vector3 Position() const { return Pose().position; }
    void SetPosition(Vector3 position);
    Quaternion Rotation() const { return Pose().rotation; }
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }
    // The product of the scales up the hierarchy (exact for unrotated parents).
    Vector3 LossyScale() const { return Pose().lossyScale; }
    // Both at once, with one look at the parent's placement.
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Math::Forward; }
    Vector3 Right() const { return Rotation() * Math::Right; }
    Vector3 Up() const { return Rotation() * Math::Up; }
    // Turns the object so that its forward axis points at `point`, its up axis towards `up`.
    void LookAt(Vector3 point, Vector3 up = Math::Up);

    const Matrix4& LocalToWorld() const
    {
        if (matrixStale_)
            UpdateMatrix();
        return localToWorld_;
    }
    const Matrix4& WorldToLocal() const;
    Vector3 TransformPoint(Vector3 local) const { return Vector3(LocalToWorld() * Vector4(local, 1.0f)); }
    Vector3 InverseTransformPoint(Vector3 world) const { return Vector3(WorldToLocal() * Vector4(world, 1.0f)); }

    // Placement is not a reflected record; scene files give it as position/rotation/scale.
    static constexpr TypeKind kReflectKind = TypeKind::Opaque;
    static void Reflect(TypeBuilder<Transform>& b) { b.Name("Engine.Transform"); }

private:
    friend class SceneObject;
    friend class World;

    // The world placement as last worked out (the matrix apart).
    struct WorldPose
    {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 lossyScale{1, 1, 1};
    };

    // The local placement changed, or the parent did: this transform and every one below it work
    // their world placement out again when it is next asked for.
    void Moved();
    const WorldPose& Pose() const
    {
        if (worldStale_)
            UpdateWorld();
        return pose_;
    }
    void UpdateWorld() const;
    void UpdateMatrix() const;

    SceneObject& owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    // Below a stale transform every transform is stale too: a transform is worked out only after
    // its parent, so marking can stop at one that is stale already. A stale placement has a stale
    // matrix, and a stale matrix a stale inverse.
    mutable WorldPose pose_;
    mutable Matrix4 localToWorld_{1.0f};
    mutable Matrix4 worldToLocal_{1.0f};
    mutable bool worldStale_ = true;
    mutable bool matrixStale_ = true;
    mutable bool inverseStale_ = true;
};
} // namespace Engine
