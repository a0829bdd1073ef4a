// What a file being read asks of the content around it: the templates and assets it refers to,
// loaded by content path as they are needed, and whether authoring rules apply. The content
// cache provides it and hands it to every file it reads (FileContext, TemplateBuilder), so that
// reading a file never reaches for the cache, and the cache alone builds files. Internal to
// engine/content.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Resources.h"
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

class ContentLoader
{
public:
    virtual ~ContentLoader() = default;

    // Why `path` is not a content path, or empty when it is one.
    virtual std::string CheckPath(const std::string& path) const = 0;
    // The files tried for a path, in order ("assets/a.json or assets/a.png").
    virtual std::string FilesTried(const std::string& path) const = 0;

    // ---- loading (path must have passed CheckPath)
    virtual TreeLookup LoadTree(const std::string& path) = 0;
    virtual AssetLookup LoadAsset(const std::string& path, const TypeInfo* expected) = 0;

    // Whether `path` is being loaded now, and the chain of files that led to it ("A -> B -> A").
    virtual bool IsLoading(const std::string& path) const = 0;
    virtual std::string LoadingChain(const std::string& path) const = 0;
    // The template `path` while it is being built (its root exists once its first object is
    // made), or nullptr.
    virtual const TreeFile* TreeInProgress(const std::string& path) const = 0;

    // Whether authoring rules are enforced too (the content check), not only loading rules.
    virtual bool AuthoringChecks() const = 0;
};
} // namespace Engine::detail
