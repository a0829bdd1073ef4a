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
#include "engine/content/detail/ContentLoader.h"
#include "engine/scene/SceneObject.h"

namespace Engine::detail
{
class ContentCache final : public ContentLoader
{
public:
    // The one cache, behind the library's public face (Resources, the preload). What it reads is
    // handed the cache as the ContentLoader of its file; nothing inside the library reaches it.
    static ContentCache& Get();

    // ---- files
    std::string root = "assets";
    // Whether authoring rules are enforced too (the content check), not only loading rules.
    bool authoringChecks = false;
    std::vector<std::pair<std::string, Resources::Loader>> loaders; // after the built-in ".json"

    std::string CheckPath(const std::string& path) const override;
    // The file on disk of `path` with `extension` ("assets/Levels/Level_0.json").
    std::string FileOf(const std::string& path, const std::string& extension = ".json") const;
    std::string FilesTried(const std::string& path) const override;
    // The first existing file of `path` among the extensions (with its loader, nullptr for
    // ".json"); false when there is none.
    bool FindFile(const std::string& path, std::string& file, const Resources::Loader*& loader) const;

    // ---- loading (path must have passed CheckPath)
    TreeLookup LoadTree(const std::string& path) override;
    AssetLookup LoadAsset(const std::string& path, const TypeInfo* expected) override;
    // Whether the ".json" file of `path` holds an asset of `expected` (or derived), as LoadAsset
    // would find it, judged by its "type" alone: nothing it refers to is built. A file that
    // cannot be read, or names a type that is not an asset, counts as one (its error comes when
    // it is loaded).
    bool DeclaresAsset(const std::string& path, const TypeInfo& expected);

    bool IsLoading(const std::string& path) const override;
    std::string LoadingChain(const std::string& path) const override;
    const TreeFile* TreeInProgress(const std::string& path) const override;
    bool AuthoringChecks() const override { return authoringChecks; }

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
