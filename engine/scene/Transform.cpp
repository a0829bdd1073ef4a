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

void Transform::Moved()
{
    if (worldStale_)
        return;
    worldStale_ = true;
    matrixStale_ = true;
    inverseStale_ = true;
    for (const auto& child : owner_.children_)
        child->transform_.Moved();
}

void Transform::UpdateWorld() const
{
    // Worked out as a walk from the root would: the parent's matrix applied to the local position,
    // the parent's rotation times the local one, the scales multiplied.
    if (const Transform* parent = Parent())
    {
        const WorldPose& above = parent->Pose();
        pose_.position = Vector3(parent->LocalToWorld() * Vector4(localPosition_, 1.0f));
        pose_.rotation = glm::normalize(above.rotation * localRotation_);
        pose_.lossyScale = above.lossyScale * localScale_;
    }
    else
    {
        pose_.position = localPosition_;
        pose_.rotation = localRotation_;
        pose_.lossyScale = localScale_;
    }
    worldStale_ = false;
}

void Transform::UpdateMatrix() const
{
    // The parent's matrix times the local one.
    if (worldStale_)
        UpdateWorld();
    Matrix4 local = Math::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* parent = Parent())
        localToWorld_ = parent->LocalToWorld() * local;
    else
        localToWorld_ = local;
    matrixStale_ = false;
}

const Matrix4& Transform::WorldToLocal() const
{
    const Matrix4& localToWorld = LocalToWorld();
    if (inverseStale_)
    {
        worldToLocal_ = glm::inverse(localToWorld);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

void Transform::SetPosition(Vector3 position)
{
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    Moved();
}

void Transform::SetRotation(Quaternion rotation)
{
    const Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
    Moved();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    if (const Transform* parent = Parent())
    {
        const WorldPose& above = parent->Pose();
        localPosition_ = parent->InverseTransformPoint(position);
        localRotation_ = glm::normalize(glm::inverse(above.rotation) * rotation);
    }
    else
    {
        localPosition_ = position;
        localRotation_ = glm::normalize(rotation);
    }
    Moved();
}

void Transform::LookAt(Vector3 point, Vector3 up)
{
    Vector3 direction = point - Position();
    if (glm::dot(direction, direction) < 1e-12f)
        return;
    SetRotation(Math::LookRotation(direction, up));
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
    Moved();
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
        Moved();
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
