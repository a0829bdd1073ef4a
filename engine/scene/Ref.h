// Ref<T>: the only way to hold another object or component across frames. A weak handle that
// compares equal to none once its target has been destroyed.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/base/Reflection.h"
#include "engine/scene/Object.h"

namespace Engine
{
class Transform;
class SceneObject;

namespace detail
{
// The object that owns a Transform (its scene object), or the object itself.
Object* OwnerOf(Transform* transform);
Transform* TransformOf(Object* object);
[[noreturn]] void ThrowNullReference(const std::type_info& type);
// The type's name as written in code, for messages.
std::string TypeNameOf(const std::type_info& type);
} // namespace detail

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    // From a live object (a scene object, a component, or a transform).
    Ref(T* target)
    {
        static_assert(std::is_base_of_v<Object, T> || std::is_same_v<T, Transform>,
                      "give the owning component for a reference to an interface");
        if (!target)
            return;
        ptr_ = target;
        if constexpr (std::is_same_v<T, Transform>)
            owner_ = detail::OwnerOf(target);
        else
            owner_ = target;
        token_ = owner_->Token();
    }

    // From an interface of a component: `owner` is the component that implements it.
    Ref(T* target, Object* owner)
    {
        if (!target || !owner)
            return;
        ptr_ = target;
        owner_ = owner;
        token_ = owner->Token();
    }

    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
    {
        if (U* target = other.Get())
        {
            ptr_ = target;
            owner_ = other.Owner();
            token_ = owner_->Token();
        }
    }

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    // The object that owns the target (the component, or the transform's scene object).
    Object* Owner() const { return Get() ? owner_ : nullptr; }

    T* operator->() const
    {
        T* target = Get();
        if (!target)
            detail::ThrowNullReference(typeid(T));
        return target;
    }
    T& operator*() const { return *operator->(); }

    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U> bool operator==(const Ref<U>& other) const
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return Get() == other; }

    // Points the handle at the object `owner` (used when copies of templates are made).
    void Reset(Object* owner);

private:
    T* ptr_ = nullptr;
    Object* owner_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

template <class T> void Ref<T>::Reset(Object* owner)
{
    ptr_ = nullptr;
    owner_ = nullptr;
    token_.reset();
    if (!owner)
        return;
    if constexpr (std::is_same_v<T, Transform>)
        ptr_ = detail::TransformOf(owner);
    else
        ptr_ = dynamic_cast<T*>(owner);
    if (ptr_)
    {
        owner_ = owner;
        token_ = owner->Token();
    }
}

namespace detail
{
void InitRefOps(TypeInfo& type);
}

// References are read from content as {"ref": "id"} (an object or component of the same file) or
// as a template path (a template's root object, or its component of the field's type).
template <class T> struct TypeTraits<Ref<T>>
{
    static void Build(TypeInfo& type)
    {
        type.kind = TypeKind::Ref;
        if constexpr (Reflected<T> || std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>)
            type.element = &TypeOf<T>();
        type.name = "Ref<" + (type.element ? type.element->name : detail::TypeNameOf(typeid(T))) + ">";
        type.fullName = type.name;
        type.refTarget = [](const void* value) -> void* { return static_cast<const Ref<T>*>(value)->Owner(); };
        type.refReset = [](void* value, void* owner)
        { static_cast<Ref<T>*>(value)->Reset(static_cast<Object*>(owner)); };
        detail::InitRefOps(type);
    }
};
} // namespace Engine
