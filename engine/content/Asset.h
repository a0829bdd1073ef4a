// The base of loadable resources that are not templates: configuration assets, sprites, and
// whatever else a file under assets/ holds.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Reflection.h"

namespace Engine
{
class Asset
{
public:
    using ReflectRoot = Asset;
    static constexpr TypeKind kReflectKind = TypeKind::Asset;
    static void Reflect(TypeBuilder<Asset>& b) { b.Name("Engine.Asset"); }

    virtual ~Asset() = default;

    // The content path it was loaded from ("Levels/Configs/Level_0"); empty when made in code.
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

namespace detail
{
void InitAssetRefOps(TypeInfo& type);
}

// A field holding an asset is written in content as the asset's path.
template <class T>
    requires std::is_base_of_v<Asset, T>
struct TypeTraits<std::shared_ptr<T>>
{
    static void Build(TypeInfo& type)
    {
        type.kind = TypeKind::AssetRef;
        type.element = &TypeOf<T>();
        type.name = "Asset<" + type.element->name + ">";
        type.fullName = type.name;
        // Type-erased access to the handle: read it as a shared Asset, write one that fits.
        type.refTarget = [](const void* value) -> void*
        { return static_cast<Asset*>(static_cast<const std::shared_ptr<T>*>(value)->get()); };
        type.refReset = [](void* value, void* asset)
        {
            auto* shared = static_cast<std::shared_ptr<Asset>*>(asset);
            *static_cast<std::shared_ptr<T>*>(value) = shared ? std::dynamic_pointer_cast<T>(*shared) : nullptr;
        };
        detail::InitAssetRefOps(type);
    }
};
}  // namespace Engine
