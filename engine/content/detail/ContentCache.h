// The resource cache behind Resources: where files are, what has been loaded, and what is being
// loaded right now (to catch files that include themselves). Internal to engine/content.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/detail/ContentFile.h"
#include "engine/scene/SceneObject.h"

namespace Engine::detail
{
// A template or scene file built into prototypes: trees of objects that belong to no world.
struct TreeFile
{
    enum class Kind
    {
        Template,
        Scene,
    };
    Kind kind = Kind::Template;
    std::string path;
    std::vector<std::unique_ptr<SceneObject>> roots; // one for a template
    // Every id the file can address: its own and "<placement>/<inner>" of placed templates.
    std::unordered_map<std::string, Object*> ids;
};

// What a look-up of a content path found: the resource, or that the file holds another type
// (`otherType`), or no file at all (`exists` false).
struct TreeLookup
{
    const TreeFile* tree = nullptr;
    bool exists = false;
    std::string otherType;
    std::string file;
};

struct AssetLookup
{
    std::shared_ptr<Asset> asset;
    bool exists = false;
    std::string otherType;
    std::string file;
    const Resources::Loader* loader = nullptr; // the loader of `file`, nullptr for ".json"
};

// Whether a file's "type" makes it a template or a scene (a tree of objects) rather than an asset.
bool IsTreeType(const std::string& typeName);
// Whether a resource of `type` is what a field or caller of `expected` accepts (nullptr: any).
bool Fits(const TypeInfo& type, const TypeInfo* expected);
// The registered type of an engine object or asset, or nullptr.
const TypeInfo* TypeOfObject(const Object& object);
const TypeInfo* TypeOfAsset(const Asset& asset);

class ContentCache
{
public:
    static ContentCache& Get();

    // ---- files
    std::string root = "assets";
    // Whether authoring rules are enforced too (the content check), not only loading rules.
    bool authoringChecks = false;
    std::vector<std::pair<std::string, Resources::Loader>> loaders; // after the built-in ".json"

    // Why `path` is not a content path, or empty when it is one.
    std::string CheckPath(const std::string& path) const;
    // The file on disk of `path` with `extension` ("assets/Levels/Level_0.json").
    std::string FileOf(const std::string& path, const std::string& extension = ".json") const;
    // The files tried for a path, in order ("assets/a.json or assets/a.png").
    std::string FilesTried(const std::string& path) const;
    // The first existing file of `path` among the extensions (with its loader, nullptr for
    // ".json"); false when there is none.
    bool FindFile(const std::string& path, std::string& file, const Resources::Loader*& loader) const;

    // ---- loading (path must have passed CheckPath)
    TreeLookup LoadTree(const std::string& path);
    AssetLookup LoadAsset(const std::string& path, const TypeInfo* expected);
    // Whether the ".json" file of `path` holds an asset of `expected` (or derived), as LoadAsset
    // would find it, judged by its "type" alone: nothing it refers to is built. A file that
    // cannot be read, or names a type that is not an asset, counts as one (its error comes when
    // it is loaded).
    bool DeclaresAsset(const std::string& path, const TypeInfo& expected);

    // Whether `path` is being loaded now, and the chain of files that led to it ("A -> B -> A").
    bool IsLoading(const std::string& path) const;
    std::string LoadingChain(const std::string& path) const;
    // The template `path` while it is being built (its root exists once its first object is
    // made), or nullptr.
    const TreeFile* TreeInProgress(const std::string& path) const;

    // ---- the cache
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::map<std::string, std::unique_ptr<TreeFile>> trees;
    // The paths each file asked for while it was loaded (placed templates, referred templates
    // and assets), so that what needs a changed file can be forgotten with it.
    std::map<std::string, std::set<std::string>> requirements;
    // Templates forgotten by Resources::Forget: kept, since objects of the game may still refer
    // to them, but no longer found by path.
    std::vector<std::unique_ptr<TreeFile>> retired;
    // Files read ahead of their load (a preload reads them to see what they name), by path,
    // until the load takes them.
    std::map<std::string, ContentFile> parsed;
    // The file `file` of `path`: the one read ahead, or read now.
    ContentFile TakeParsed(const std::string& path, const std::string& file);

    // ---- what was read: each file once, relative to the root, in the order first read
    std::vector<std::string> filesRead;
    // Notes that the file `file` of content path `path` is being read.
    void NoteRead(const std::string& path, const std::string& file);

private:
    friend class LoadingScope;
    // Notes that the file being loaded now (if any) asks for `path`.
    void NoteRequirement(const std::string& path);
    struct Loading
    {
        std::string path;
        const TreeFile* tree;
    };
    std::vector<Loading> loading_;
};
} // namespace Engine::detail
