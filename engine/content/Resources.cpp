#include "engine/content/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/base/Path.h"
#include "engine/content/detail/ContentCache.h"
#include "engine/content/detail/ContentFile.h"

namespace Engine
{
namespace
{
using detail::ContentCache;

// "Level_2" before "Level_10": runs of digits compare by their number.
bool NaturalLess(std::string_view left, std::string_view right)
{
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0, j = 0;
    while (i < left.size() && j < right.size())
    {
        if (isDigit(left[i]) && isDigit(right[j]))
        {
            size_t leftEnd = i, rightEnd = j;
            while (leftEnd < left.size() && isDigit(left[leftEnd]))
                ++leftEnd;
            while (rightEnd < right.size() && isDigit(right[rightEnd]))
                ++rightEnd;
            std::string_view leftNumber = left.substr(i, leftEnd - i);
            std::string_view rightNumber = right.substr(j, rightEnd - j);
            while (leftNumber.size() > 1 && leftNumber.front() == '0')
                leftNumber.remove_prefix(1);
            while (rightNumber.size() > 1 && rightNumber.front() == '0')
                rightNumber.remove_prefix(1);
            if (leftNumber.size() != rightNumber.size())
                return leftNumber.size() < rightNumber.size();
            if (leftNumber != rightNumber)
                return leftNumber < rightNumber;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left[i] != right[j])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        ++i;
        ++j;
    }
    if ((i == left.size()) != (j == right.size()))
        return i == left.size();
    return left < right; // equal but for leading zeros
}

// Throws for a path that is not a content path.
void RequireContentPath(const std::string& path)
{
    if (std::string problem = ContentCache::Get().CheckPath(path); !problem.empty())
        throw ContentError(path, "", problem);
}
} // namespace

// ---- ContentError --------------------------------------------------------------------------

ContentError::ContentError(const std::string& file, const std::string& place, const std::string& message)
    : std::runtime_error(place.empty() ? fmt::format("{}: {}", file, message)
                                       : fmt::format("{}: {}: {}", file, place, message)),
      file_(file), place_(place)
{
}

ContentError ContentError::RequiredBy(const std::string& file, const std::string& place) const
{
    ContentError error(fmt::format("{}; required by {} at {}", what(), file, place));
    error.file_ = file_;
    error.place_ = place_;
    return error;
}

// ---- Resources -----------------------------------------------------------------------------

void Resources::SetRoot(std::string folder)
{
    ContentCache::Get().root = std::move(folder);
}

const std::string& Resources::Root()
{
    return ContentCache::Get().root;
}

void Resources::SetAuthoringChecks(bool enabled)
{
    ContentCache::Get().authoringChecks = enabled;
}

void Resources::RegisterLoader(const std::string& extension, Loader loader)
{
    if (extension.size() < 2 || extension.front() != '.' || extension.find('/') != std::string::npos)
        throw std::invalid_argument("a loader's extension starts with '.': " + extension);
    if (extension == ".json")
        throw std::invalid_argument("the loader of .json files is built in");
    auto& loaders = ContentCache::Get().loaders;
    for (auto& [registered, existing] : loaders)
        if (registered == extension)
        {
            existing = std::move(loader);
            return;
        }
    loaders.emplace_back(extension, std::move(loader));
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, const TypeInfo* expected)
{
    RequireContentPath(path);
    detail::AssetLookup found = ContentCache::Get().LoadAsset(path, expected);
    if (!found.otherType.empty())
        throw ContentError(
            found.file, found.loader ? "" : "/type",
            fmt::format("expected a {}, found a {}", expected ? expected->name : "asset", found.otherType));
    return found.asset;
}

void Resources::FailWrongType(const std::string& path, const Asset& asset, const TypeInfo& expected)
{
    const TypeInfo* type = detail::TypeOfAsset(asset);
    throw ContentError(
        ContentCache::Get().FileOf(path, ""), "",
        fmt::format("expected a {}, found a {}", expected.name, type ? type->name : ReadableTypeName(typeid(asset))));
}

namespace
{
// The content paths of the `.json` files directly in `folderPath`, in natural file-name order;
// none when the folder does not exist.
std::vector<std::string> JsonFilesIn(const std::string& folderPath)
{
    std::string folder = folderPath;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty())
        RequireContentPath(folder);
    std::filesystem::path directory = Path::Combine(ContentCache::Get().root, folder);
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return {};

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    for (std::string& name : names)
        name = Path::Combine(folder, name);
    return names;
}
} // namespace

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(const std::string& folder, const TypeInfo& type)
{
    std::vector<std::shared_ptr<Asset>> assets;
    for (const std::string& path : JsonFilesIn(folder))
    {
        detail::AssetLookup found = ContentCache::Get().LoadAsset(path, &type);
        if (found.asset)
            assets.push_back(std::move(found.asset));
    }
    return assets;
}

size_t Resources::CountAllAssets(const std::string& folder, const TypeInfo& type)
{
    size_t count = 0;
    for (const std::string& path : JsonFilesIn(folder))
        count += ContentCache::Get().DeclaresAsset(path, type) ? 1 : 0;
    return count;
}

const SceneObject* Resources::LoadTemplate(const std::string& path)
{
    RequireContentPath(path);
    detail::TreeLookup found = ContentCache::Get().LoadTree(path);
    if (!found.exists)
        return nullptr;
    if (!found.otherType.empty())
        throw ContentError(found.file, "/type", fmt::format("expected a Template, found a {}", found.otherType));
    if (found.tree->kind != detail::TreeFile::Kind::Template)
        throw ContentError(found.file, "/type", "expected a Template, found a Scene");
    return found.tree->roots.front().get();
}

std::vector<const SceneObject*> Resources::LoadSceneRoots(const std::string& path)
{
    RequireContentPath(path);
    detail::TreeLookup found = ContentCache::Get().LoadTree(path);
    if (!found.exists)
        throw ContentError(found.file, "", "there is no such scene file");
    if (!found.otherType.empty())
        throw ContentError(found.file, "/type", fmt::format("expected a Scene, found a {}", found.otherType));
    if (found.tree->kind != detail::TreeFile::Kind::Scene)
        throw ContentError(found.file, "/type", "expected a Scene, found a Template");
    std::vector<const SceneObject*> roots;
    for (const auto& root : found.tree->roots)
        roots.push_back(root.get());
    return roots;
}

bool Resources::LoadAny(const std::string& path)
{
    RequireContentPath(path);
    ContentCache& cache = ContentCache::Get();
    detail::TreeLookup tree = cache.LoadTree(path);
    if (tree.tree)
        return true;
    return cache.LoadAsset(path, nullptr).exists;
}

void Resources::UnloadUnusedAssets()
{
    // An asset held only by another unused asset goes in a later round.
    auto& assets = ContentCache::Get().assets;
    for (bool released = true; released;)
    {
        released = false;
        for (auto it = assets.begin(); it != assets.end();)
        {
            if (it->second.use_count() == 1)
            {
                it = assets.erase(it);
                released = true;
            }
            else
            {
                ++it;
            }
        }
    }
}

std::vector<std::string> Resources::Requirements(const std::string& path)
{
    const auto& requirements = ContentCache::Get().requirements;
    std::vector<std::string> found{path};
    for (size_t i = 0; i < found.size(); ++i)
        if (auto entry = requirements.find(found[i]); entry != requirements.end())
            for (const std::string& required : entry->second)
                if (std::find(found.begin(), found.end(), required) == found.end())
                    found.push_back(required);
    return found;
}

std::string Resources::FileOf(const std::string& path)
{
    std::string file;
    const Loader* loader = nullptr;
    ContentCache::Get().FindFile(path, file, loader);
    return file;
}

void Resources::Forget(const std::vector<std::string>& paths)
{
    ContentCache& cache = ContentCache::Get();
    // Everything that asked for a forgotten path is forgotten too, until nothing more is added.
    std::set<std::string> forgotten(paths.begin(), paths.end());
    for (bool added = true; added;)
    {
        added = false;
        for (const auto& [file, required] : cache.requirements)
            if (!forgotten.count(file))
                for (const std::string& path : required)
                    if (forgotten.count(path))
                    {
                        forgotten.insert(file);
                        added = true;
                        break;
                    }
    }
    for (const std::string& path : forgotten)
    {
        if (auto tree = cache.trees.find(path); tree != cache.trees.end())
        {
            cache.retired.push_back(std::move(tree->second));
            cache.trees.erase(tree);
        }
        cache.assets.erase(path);
        cache.requirements.erase(path);
        cache.parsed.erase(path);
    }
}

const std::vector<std::string>& Resources::FilesRead()
{
    return ContentCache::Get().filesRead;
}

void Resources::Clear()
{
    ContentCache& cache = ContentCache::Get();
    cache.trees.clear();
    cache.assets.clear();
    cache.requirements.clear();
    cache.retired.clear();
    cache.filesRead.clear();
    cache.parsed.clear();
}
} // namespace Engine
