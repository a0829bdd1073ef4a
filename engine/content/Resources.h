// Resources loaded by content path from the assets folder, cached while something uses them.
//
// A path has no extension ("Levels/Configs/Level_0"); the file is found by trying the
// extensions that loaders are registered for (".json" for configuration assets and templates,
// ".png" for sprites, ...). Loading is strict: an unknown type, field, id or path throws
// ContentError naming the file, the place in it and what was expected. The format is described
// for level designers in docs/content-format.md.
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

// "<file>: <place>: <what was expected>", the place being a JSON pointer into the file
// ("/root/children/2/components/0/fields/startHealth") or a line and column for bad JSON.
class ContentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    ContentError(const std::string& file, const std::string& place, const std::string& message);

    // The same error, noting that `file` needed the failing one at `place`.
    ContentError RequiredBy(const std::string& file, const std::string& place) const;

    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }

private:
    std::string file_;
    std::string place_;
};

class Resources
{
public:
    // The folder that content paths are relative to (default "assets", relative to the working
    // directory).
    static void SetRoot(std::string folder);
    static const std::string& Root();
    // Whether loading also enforces the authoring rules of types (content that the game would
    // still play, though not as meant). Off by default; the content check turns it on.
    static void SetAuthoringChecks(bool enabled);

    // A loader makes an asset from a file: (the file on disk, the content path) -> asset.
    // ".json" is built in and tried first; other extensions are tried in registration order.
    // Registering an extension again replaces its loader.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& path)>;
    static void RegisterLoader(const std::string& extension, Loader loader);

    // ---- assets
    // The asset at `path` of type T (or derived), or nullptr when no file is there.
    // Throws ContentError when the file exists but is not a valid T.
    template <class T> static std::shared_ptr<T> Load(const std::string& path)
    {
        std::shared_ptr<Asset> asset = LoadAsset(path, &TypeOf<T>());
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed)
            FailWrongType(path, *asset, TypeOf<T>());
        return typed;
    }
    // The same with the type given at run time (nullptr: any asset).
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo* expected);

    // Every asset of type T (or derived) in a `.json` file directly in `folder`, in natural
    // file-name order (Level_2 before Level_10). Files of other types are skipped; a bad file
    // throws ContentError. A folder that does not exist gives none.
    template <class T> static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& asset : LoadAllAssets(folder, TypeOf<T>()))
            if (auto typed = std::dynamic_pointer_cast<T>(asset))
                result.push_back(std::move(typed));
        return result;
    }
    static std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string& folder, const TypeInfo& type);
    // How many `.json` files directly in `folder` hold an asset of type T (or derived), as
    // LoadAll would find them, except that a file which cannot be read counts too: a damaged
    // file among them is one of them, and its error comes when it is loaded by its path. Each
    // file is judged by the type it names, without building what it refers to.
    template <class T> static size_t CountAll(const std::string& folder) { return CountAllAssets(folder, TypeOf<T>()); }
    static size_t CountAllAssets(const std::string& folder, const TypeInfo& type);

    // ---- templates and scenes
    // The template at `path`: its root object (held by the resource cache, never in a world),
    // or nullptr when there is no such file. Throws ContentError for a bad file.
    static const SceneObject* LoadTemplate(const std::string& path);
    // The roots of a scene file ("Scenes/Game"), in file order; put them in a world with
    // World::InstantiateRoots. Throws ContentError for a bad or missing file.
    static std::vector<const SceneObject*> LoadSceneRoots(const std::string& path);

    // Loads whatever the file at `path` holds (asset, template or scene), as the content check
    // does. False when there is no file; throws ContentError for a bad one.
    static bool LoadAny(const std::string& path);

    // ---- reloading what changed on disk (a designer's edit seen while the game runs)
    // `path` and every content path it asked for when it was loaded, directly or through
    // others, `path` first; a path not loaded (or whose file could not be read) gives what it
    // got to before it failed.
    static std::vector<std::string> Requirements(const std::string& path);
    // The file on disk of a content path ("assets/Levels/Level_0.json"), the ".json" one when
    // there is no file yet.
    static std::string FileOf(const std::string& path);
    // Forgets `paths` and every loaded file that asked for them, directly or through others,
    // so that the next load reads them from their files again. What was made from them stays:
    // copies in a world keep what they were made of, holders of an asset keep theirs, and the
    // objects of forgotten templates are kept (no longer found by path) for those that still
    // refer to them.
    static void Forget(const std::vector<std::string>& paths);

    // ---- what was read
    // Every file loaded since the start (or Clear), each once, relative to the root, in the
    // order first read ("Scenes/Game.json"): the content a run's play depended on.
    static const std::vector<std::string>& FilesRead();

    // ---- the cache
    // Forgets assets that nothing else holds any more (templates stay).
    static void UnloadUnusedAssets();
    // Forgets every loaded asset, template and scene (tests); the root and loaders stay.
    static void Clear();

private:
    [[noreturn]] static void FailWrongType(const std::string& path, const Asset& asset, const TypeInfo& expected);
};
} // namespace Engine
