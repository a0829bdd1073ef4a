// A scene object: a name, an active flag, a transform, components and children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine
{
class World;

class SceneObject final : public Object
{
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // ---- activity
    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and under active parents; only such objects run hooks and routines.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the creation and enabling hooks of components that have not had them;
    // deactivating runs the disabling hooks and ends the routines of the components below.
    void SetActive(bool active);

    // The world the object lives in, or nullptr for a template (which runs no hooks).
    World* GetWorld() const { return world_; }

    // ---- hierarchy
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return children_[index].get(); }
    // The first child with `name`, or nullptr.
    SceneObject* FindChild(const std::string& name) const;
    // Puts a detached tree below this object (building templates and copies, before they
    // enter a world).
    SceneObject* AdoptChild(std::unique_ptr<SceneObject> child);
    // Whether the tree survives the loading of another scene.
    bool SurvivesLoading() const { return survivesLoading_; }

    // ---- components
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Adds a component; in a world on an active object its creation and enabling hooks run now.
    template <class T> T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const;
    // The first component of type T on this object or below it, in hierarchy order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // Placement is given in scene files; the object has no reflected fields of its own.
    static constexpr TypeKind kReflectKind = TypeKind::Opaque;
    static void Reflect(TypeBuilder<SceneObject>& b) { b.Name("Engine.SceneObject"); }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    std::string name_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // a template is never active in a hierarchy
    bool survivesLoading_ = false;
    World* world_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T> T* SceneObject::AddComponent()
{
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& component : components_)
        if (T* typed = dynamic_cast<T*>(component.get()))
            return typed;
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy_ && world_)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T> void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy_ && world_)
        return;
    for (const auto& component : components_)
        if (T* typed = dynamic_cast<T*>(component.get()))
            out.push_back(typed);
    for (const auto& child : children_)
        child->GetComponentsInChildren(out, includeInactive);
}

template <class T> T* Component::GetComponent() const
{
    return owner_->GetComponent<T>();
}
} // namespace Engine
