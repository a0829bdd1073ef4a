/*
 * Reads and writes asset handles as content paths through the type-erased `refReset` and
 * `refTarget`, so the same two functions serve handles of different asset types.
 */
#include "engine/content/Asset.h"

#include <nlohmann/json.hpp>

namespace Engine::detail
{
void InitAssetRefOps(TypeInfo& type)
{
    type.ops.fromJson =
        [](const TypeInfo& info, const Json& in, void* value, LoadContext& context, const std::string& place)
    {
        if (in.is_null())
        {
            info.refReset(value, nullptr);
            return;
        }
        if (!in.is_string())
            context.Fail(place, "expected the path of a " + info.element->name + " asset, or null");
        std::string path = in.get<std::string>();
        auto asset = std::static_pointer_cast<Asset>(context.ResolveAsset(path, *info.element, place));
        // `refReset` casts dynamically and leaves the handle empty when the asset has another
        // type, which the check below turns into an error.
        info.refReset(value, &asset);
        if (asset && !info.refTarget(value))
            context.Fail(place, "the asset '" + path + "' is not a " + info.element->name);
    };
    type.ops.toJson = [](const TypeInfo& info, const void* value, Json& out)
    {
        const auto* asset = static_cast<const Asset*>(info.refTarget(value));
        // An asset made in code has no path and is written as null.
        if (asset && !asset->AssetPath().empty())
            out = asset->AssetPath();
        else
            out = nullptr;
    };
}
} // namespace Engine::detail
