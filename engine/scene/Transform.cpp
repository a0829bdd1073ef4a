#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Engine
{
Transform* Transform::Parent() const
{
    return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

Vector3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position)
{
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const
{
    const Transform* parent = Parent();
    return parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quaternion rotation)
{
    const Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::LookAt(Vector3 point, Vector3 up)
{
    Vector3 direction = point - Position();
    if (glm::dot(direction, direction) < 1e-12f)
        return;
    SetRotation(Math::LookRotation(direction, up));
}

Matrix4 Transform::LocalToWorld() const
{
    Matrix4 local = Math::TRS(localPosition_, localRotation_, localScale_);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorld() * local : local;
}

Matrix4 Transform::WorldToLocal() const
{
    return glm::inverse(LocalToWorld());
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    return Vector3(LocalToWorld() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    return Vector3(WorldToLocal() * Vector4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    SceneObject& self = owner_;
    SceneObject* newParent = parent ? &parent->owner_ : nullptr;
    if (newParent == self.parent_)
        return;
    // A parent may not be the object itself or one of its descendants.
    for (SceneObject* walk = newParent; walk; walk = walk->parent_)
        if (walk == &self)
            return;

    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    // Only objects of the same world (or of the same template) can be joined.
    if (newParent && newParent->world_ != self.world_)
        return;
    auto* from = self.parent_ ? &self.parent_->children_ : self.world_ ? &self.world_->roots_ : nullptr;
    if (!from)
        return; // the root of a template is held by its store
    std::unique_ptr<SceneObject> held;
    for (auto it = from->begin(); it != from->end(); ++it)
        if (it->get() == &self)
        {
            held = std::move(*it);
            from->erase(it);
            break;
        }
    if (!held)
        return;
    self.parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(held));
    else if (self.world_)
        self.world_->roots_.push_back(std::move(held));

    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = newParent ? newParent->transform_.LossyScale() : Vector3(1);
        localScale_ = worldScale / parentScale;
    }

    // Activity follows the new parent.
    if (self.world_)
    {
        bool shouldBeActive = self.activeSelf_ && (!newParent || newParent->activeInHierarchy_);
        if (shouldBeActive && !self.activeInHierarchy_)
            self.world_->Activate(self);
        else if (!shouldBeActive && self.activeInHierarchy_)
            self.world_->Deactivate(self);
    }
}
} // namespace Engine
