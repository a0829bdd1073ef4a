#include "engine/content/detail/ContentCache.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/base/Path.h"
#include "engine/content/detail/ContentFile.h"
#include "engine/content/detail/FileContext.h"
#include "engine/content/detail/TemplateBuilder.h"

namespace Engine::detail
{
// Marks a path as being loaded for as long as it is in scope.
class LoadingScope
{
public:
    LoadingScope(ContentCache& cache, const std::string& path, const TreeFile* tree) : cache_(cache)
    {
        cache_.loading_.push_back({path, tree});
    }
    ~LoadingScope() { cache_.loading_.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    ContentCache& cache_;
};

namespace
{

// A configuration asset: {"type": "<asset type>", "fields": {...}}.
std::shared_ptr<Asset> BuildAsset(const ContentFile& file, const TypeInfo& type, ContentLoader& content)
{
    FileContext context(file, content);
    const Json& document = file.Document();
    context.CheckMembers(document, "", {"type", "fields"}, "a configuration asset");
    if (!type.create)
        context.Fail("/type", fmt::format("the asset type '{}' cannot be made (it is abstract)", type.name));
    std::shared_ptr<Asset> asset(static_cast<Asset*>(type.create()));
    if (auto fields = document.find("fields"); fields != document.end())
        type.ops.fromJson(type, *fields, static_cast<void*>(asset.get()), context, "/fields");
    context.RequireReferences(type, static_cast<void*>(asset.get()), ContentPlace{"/fields", true});
    asset->AfterLoad(context);
    asset->SetAssetPath(file.Path());
    return asset;
}
} // namespace

ContentCache& ContentCache::Get()
{
    static ContentCache cache;
    return cache;
}

// ---- files ---------------------------------------------------------------------------------

namespace
{
// What Linux file systems take: a name of 255 bytes, a path of 4096 with its final NUL.
constexpr size_t MaxFileNameBytes = 255;
constexpr size_t MaxPathBytes = 4095;
} // namespace

std::string ContentCache::CheckPath(const std::string& path) const
{
    if (!Path::IsSafeRelative(path))
        return fmt::format("'{}' is not a content path: it must stay inside {}/ (relative, without '..', "
                           "a leading '/' or '\\')",
                           path, root);
    std::string extension = Path::Extension(path);
    bool known = extension == ".json";
    for (const auto& [registered, loader] : loaders)
        known = known || extension == registered;
    if (known)
        return fmt::format("content paths have no extension: write '{}'", Path::WithoutExtension(path));
    // A name longer than a file system takes would fail the lookup of its file, not name it.
    size_t longestExtension = std::string_view(".json").size();
    for (const auto& [registered, loader] : loaders)
        longestExtension = std::max(longestExtension, registered.size());
    const size_t longestName = MaxFileNameBytes - longestExtension;
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = std::min(path.find('/', start), path.size());
        if (end - start > longestName)
            return fmt::format("the path '{}…' is too long: a name in a content path takes at most {} bytes, this one "
                               "{}",
                               path.substr(0, std::min<size_t>(path.size(), 40)), longestName, end - start);
        start = end + 1;
    }
    if (FileOf(path, std::string(longestExtension, '.')).size() > MaxPathBytes)
        return fmt::format("the path '{}…' is too long: a content path takes at most {} bytes in all",
                           path.substr(0, 40), MaxPathBytes - FileOf("", std::string(longestExtension, '.')).size());
    return {};
}

std::string ContentCache::FileOf(const std::string& path, const std::string& extension) const
{
    return Path::Combine(root, path) + extension;
}

std::string ContentCache::FilesTried(const std::string& path) const
{
    std::string list = FileOf(path);
    for (const auto& [extension, loader] : loaders)
        list += " or " + FileOf(path, extension);
    return list;
}

bool ContentCache::FindFile(const std::string& path, std::string& file, const Resources::Loader*& loader) const
{
    file = FileOf(path);
    loader = nullptr;
    if (std::filesystem::is_regular_file(file))
        return true;
    for (const auto& [extension, registered] : loaders)
        if (std::filesystem::is_regular_file(FileOf(path, extension)))
        {
            file = FileOf(path, extension);
            loader = &registered;
            return true;
        }
    file = FileOf(path);
    return false;
}

// ---- loading -------------------------------------------------------------------------------

bool ContentCache::IsLoading(const std::string& path) const
{
    for (const Loading& entry : loading_)
        if (entry.path == path)
            return true;
    return false;
}

std::string ContentCache::LoadingChain(const std::string& path) const
{
    std::string chain;
    bool started = false;
    for (const Loading& entry : loading_)
    {
        started = started || entry.path == path;
        if (started)
            chain += entry.path + " -> ";
    }
    return chain + path;
}

const TreeFile* ContentCache::TreeInProgress(const std::string& path) const
{
    for (const Loading& entry : loading_)
        if (entry.path == path)
            return entry.tree;
    return nullptr;
}

void ContentCache::NoteRequirement(const std::string& path)
{
    if (!loading_.empty() && loading_.back().path != path)
        requirements[loading_.back().path].insert(path);
}

void ContentCache::NoteRead(const std::string& path, const std::string& file)
{
    std::string relative = path + std::filesystem::path(file).extension().string();
    if (std::find(filesRead.begin(), filesRead.end(), relative) == filesRead.end())
        filesRead.push_back(std::move(relative));
}

TreeLookup ContentCache::LoadTree(const std::string& path)
{
    NoteRequirement(path);
    TreeLookup found;
    found.file = FileOf(path);
    if (auto cached = trees.find(path); cached != trees.end())
    {
        found.exists = true;
        found.tree = cached->second.get();
        return found;
    }
    if (auto cached = assets.find(path); cached != assets.end())
    {
        const TypeInfo* type = TypeOfAsset(*cached->second);
        found.exists = true;
        found.otherType = type ? type->name : "asset";
        return found;
    }
    if (!std::filesystem::is_regular_file(found.file))
        return found;
    found.exists = true;
    if (IsLoading(path))
        throw ContentError(found.file, "", "the file is needed while it is being loaded: " + LoadingChain(path));

    NoteRead(path, found.file);
    ContentFile file = TakeParsed(path, found.file);
    if (!IsTreeType(file.TypeName()))
    {
        found.otherType = file.TypeName();
        return found;
    }
    auto tree = std::make_unique<TreeFile>();
    tree->path = path;
    tree->kind = file.TypeName() == "Scene" ? TreeFile::Kind::Scene : TreeFile::Kind::Template;
    {
        LoadingScope scope(*this, path, tree.get());
        TemplateBuilder(file, *tree, *this).Build();
    }
    found.tree = tree.get();
    trees.emplace(path, std::move(tree));
    return found;
}

AssetLookup ContentCache::LoadAsset(const std::string& path, const TypeInfo* expected)
{
    NoteRequirement(path);
    AssetLookup found;
    bool exists = FindFile(path, found.file, found.loader);
    if (auto cached = assets.find(path); cached != assets.end())
    {
        found.exists = true;
        const TypeInfo* type = TypeOfAsset(*cached->second);
        if (type && !Fits(*type, expected))
            found.otherType = type->name;
        else
            found.asset = cached->second;
        return found;
    }
    if (auto cached = trees.find(path); cached != trees.end())
    {
        found.exists = true;
        found.otherType = cached->second->kind == TreeFile::Kind::Scene ? "Scene" : "Template";
        return found;
    }

    if (!exists)
        return found;
    found.exists = true;
    const Resources::Loader* loader = found.loader;
    if (IsLoading(path))
        throw ContentError(found.file, "", "the file is needed while it is being loaded: " + LoadingChain(path));

    std::shared_ptr<Asset> asset;
    NoteRead(path, found.file);
    if (!loader)
    {
        ContentFile file = TakeParsed(path, found.file);
        if (IsTreeType(file.TypeName()))
        {
            found.otherType = file.TypeName();
            return found;
        }
        const TypeInfo* type = TypeRegistry::FindByName(file.TypeName());
        if (!type || type->kind != TypeKind::Asset)
            file.Fail("/type", fmt::format("unknown type '{}'; expected Template, Scene or the name of an asset type",
                                           file.TypeName()));
        if (!Fits(*type, expected))
        {
            found.otherType = type->name;
            return found;
        }
        LoadingScope scope(*this, path, nullptr);
        asset = BuildAsset(file, *type, *this);
    }
    else
    {
        LoadingScope scope(*this, path, nullptr);
        try
        {
            asset = (*loader)(found.file, path);
        }
        catch (const ContentError&)
        {
            throw;
        }
        catch (const std::exception& error)
        {
            throw ContentError(found.file, "", error.what());
        }
        if (!asset)
            throw ContentError(found.file, "", "the loader made nothing of the file");
        asset->SetAssetPath(path);
    }
    assets.emplace(path, asset);
    if (const TypeInfo* type = TypeOfAsset(*asset); type && !Fits(*type, expected))
        found.otherType = type->name;
    else
        found.asset = std::move(asset);
    return found;
}

ContentFile ContentCache::TakeParsed(const std::string& path, const std::string& file)
{
    if (auto ahead = parsed.find(path); ahead != parsed.end())
    {
        ContentFile taken = std::move(ahead->second);
        parsed.erase(ahead);
        if (taken.File() == file)
            return taken;
    }
    return ContentFile(path, file);
}

bool ContentCache::DeclaresAsset(const std::string& path, const TypeInfo& expected)
{
    if (auto cached = assets.find(path); cached != assets.end())
    {
        const TypeInfo* type = TypeOfAsset(*cached->second);
        return !type || Fits(*type, &expected);
    }
    if (trees.count(path))
        return false;
    const std::string file = FileOf(path);
    try
    {
        NoteRead(path, file);
        ContentFile content(path, file);
        if (IsTreeType(content.TypeName()))
            return false;
        const TypeInfo* type = TypeRegistry::FindByName(content.TypeName());
        return !type || type->kind != TypeKind::Asset || Fits(*type, &expected);
    }
    catch (const ContentError&)
    {
        return true;
    }
}
} // namespace Engine::detail
