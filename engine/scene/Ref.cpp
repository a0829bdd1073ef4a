#include "engine/scene/Ref.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

namespace Engine::detail
{
Object* OwnerOf(Transform* transform)
{
    return &transform->Owner();
}

Transform* TransformOf(Object* object)
{
    auto* sceneObject = dynamic_cast<SceneObject*>(object);
    return sceneObject ? &sceneObject->GetTransform() : nullptr;
}

std::string TypeNameOf(const std::type_info& type)
{
    return ReadableTypeName(type);
}

void ThrowNullReference(const std::type_info& type)
{
    throw NullReferenceError("reference to a missing or destroyed object (" + ReadableTypeName(type) + ")");
}

void InitRefOps(TypeInfo& type)
{
    type.ops.fromJson =
        [](const TypeInfo& info, const Json& in, void* value, LoadContext& context, const std::string& place)
    {
        void* target = nullptr;
        if (in.is_null())
            target = nullptr;
        else if (in.is_string())
            target = context.ResolveTemplate(in.get<std::string>(), info.element, place);
        else if (in.is_object() && in.size() == 1 && in.contains("ref") && in["ref"].is_string())
            target = context.ResolveId(in["ref"].get<std::string>(), info.element, place);
        else
            context.Fail(place, "expected a template path, {\"ref\": \"<id>\"} or null");
        info.refReset(value, target);
        if (target && !info.refTarget(value))
            context.Fail(place, "the object found is not a " + (info.element ? info.element->name : info.name));
    };
    type.ops.toJson = [](const TypeInfo&, const void*, Json& out) { out = nullptr; };
    type.ops.copy = [](const TypeInfo& info, void* target, const void* source, CloneContext& context)
    {
        void* owner = info.refTarget(source);
        info.refReset(target, owner ? context.Remap(owner) : nullptr);
    };
}
} // namespace Engine::detail
