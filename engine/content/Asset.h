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

    // Called by the loader once the fields are read; an asset that finds its content invalid
    // reports it through `context.Fail(place, message)` (place: a JSON pointer into the file).
    virtual void AfterLoad(LoadContext&) {}

    // The content path it was loaded from ("Levels/Configs/Level_0"); empty when made in code.
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

namespace detail
{
// Reading (a path or null), writing (the path) of asset handles. `LoadContext::ResolveAsset`
// hands the asset back as a `shared_ptr<void>` that points at its `Asset` base.
void InitAssetRefOps(TypeInfo& type);
} // namespace detail

// A field holding an asset is written in content as the asset's path, or null.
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
        // Copies of templates share the asset.
        type.ops.copy = [](const TypeInfo&, void* target, const void* source, CloneContext&)
        { *static_cast<std::shared_ptr<T>*>(target) = *static_cast<const std::shared_ptr<T>*>(source); };
    }
};
} // namespace Engine
