// Resources loaded by content path from the assets folder, cached while something uses them.
//
// A path has no extension ("Levels/Configs/Level_0"); the file is found by trying the
// extensions that loaders are registered for (".json" for configuration assets and templates,
// ".png" for sprites, ...). Loading is strict: an unknown type, field, id or path throws
// ContentError naming the file, the place in it and what was expected.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Engine
{
class SceneObject;
struct TypeInfo;

class ContentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Resources
{
public:
    // The folder that content paths are relative to (default "assets").
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // A loader makes an asset from a file: (the file on disk, the content path) -> asset.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& path)>;
    static void RegisterLoader(const std::string& extension, Loader loader);

    // The asset at `path` of type T (or derived), or nullptr when no file is there.
    // Throws ContentError when the file exists but is not a valid T.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, &TypeOf<T>()));
    }
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo* expected);

    // Every asset of type T directly in `folder`, in file-name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& asset : LoadAllAssets(folder, TypeOf<T>()))
            result.push_back(std::static_pointer_cast<T>(asset));
        return result;
    }
    static std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string& folder, const TypeInfo& type);

    // The template at `path`: its root object (held by the resource cache, never in a world),
    // or nullptr when there is no such file. Throws ContentError for a bad file.
    static const SceneObject* LoadTemplate(const std::string& path);
    // The roots of a scene file ("Scenes/Game"), a template with several roots.
    static std::vector<const SceneObject*> LoadSceneRoots(const std::string& path);

    // Forgets assets that nothing else holds any more (templates stay).
    static void UnloadUnusedAssets();
    // Forgets everything (tests).
    static void Clear();
};
}  // namespace Engine
