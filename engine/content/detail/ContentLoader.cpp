#include "engine/content/detail/ContentLoader.h"

namespace Engine::detail
{
bool IsTreeType(const std::string& typeName)
{
    return typeName == "Template" || typeName == "Scene";
}

bool Fits(const TypeInfo& type, const TypeInfo* expected)
{
    if (!expected)
        return true;
    // The roots are matched by kind, so that a type need not declare them as its base.
    if (expected == &TypeOf<Asset>())
        return type.kind == TypeKind::Asset;
    if (expected == &TypeOf<Component>())
        return type.kind == TypeKind::Component;
    return type.IsA(*expected);
}

const TypeInfo* TypeOfObject(const Object& object)
{
    return TypeRegistry::FindById(typeid(object));
}
const TypeInfo* TypeOfAsset(const Asset& asset)
{
    return TypeRegistry::FindById(typeid(asset));
}
} // namespace Engine::detail
