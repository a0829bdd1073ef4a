#include "engine/scene/SceneObject.h"

#include "engine/scene/World.h"

namespace Engine
{
SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject()
{
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (!world_)
        return;
    bool parentActive = !parent_ || parent_->activeInHierarchy_;
    if (active && parentActive)
        world_->Activate(*this);
    else if (!active && activeInHierarchy_)
        world_->Deactivate(*this);
}

SceneObject* SceneObject::FindChild(const std::string& name) const
{
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

SceneObject* SceneObject::AdoptChild(std::unique_ptr<SceneObject> child)
{
    SceneObject* adopted = child.get();
    adopted->parent_ = this;
    adopted->transform_.Moved();
    children_.push_back(std::move(child));
    if (world_ && !adopted->world_)
    {
        world_->EnterWorld(*adopted);
        if (activeInHierarchy_ && adopted->activeSelf_)
            world_->Activate(*adopted);
    }
    return adopted;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* added = component.get();
    added->owner_ = this;
    components_.push_back(std::move(component));
    if (world_)
    {
        world_->RegisterComponent(*added);
        if (activeInHierarchy_)
        {
            added->created_ = true;
            World::Invoke(*added, &Component::OnCreate);
            if (added->enabled_ && added->IsAlive() && !added->enabledInWorld_)
                world_->EnableComponent(*added);
        }
    }
    return added;
}
} // namespace Engine
