#include "engine/content/PreloadSteps.h"

#include <filesystem>
#include <memory>
#include <set>

#include "engine/base/Path.h"
#include "engine/content/detail/ContentCache.h"
#include "engine/content/detail/ContentFile.h"

namespace Engine
{
namespace
{
using detail::ContentCache;

// One preload: the cache it fills, the content paths there are (from the content folder's
// files), and those seen.
struct Preload
{
    ContentCache& cache;
    std::set<std::string> paths;
    std::set<std::string> seen;
    bool listed = false;

    void ListContent()
    {
        listed = true;
        std::set<std::string> extensions{".json"};
        for (const auto& [extension, loader] : cache.loaders)
            extensions.insert(extension);
        const std::filesystem::path root(cache.root);
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(root, error), end;
        for (; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && extensions.count(it->path().extension().string()))
                // The iterator's paths begin with the root as it was given.
                paths.insert(Path::WithoutExtension(it->path().lexically_relative(root).generic_string()));
    }

    bool Loaded(const std::string& path) const { return cache.trees.count(path) || cache.assets.count(path); }
};

// The content paths among the strings of `value`, in the order they come.
void NamedPaths(const Json& value, const Preload& preload, std::vector<std::string>& found)
{
    if (value.is_string())
    {
        const std::string& text = value.get_ref<const std::string&>();
        if (preload.paths.count(text))
            found.push_back(text);
        return;
    }
    if (value.is_structured())
        for (const Json& inner : value)
            NamedPaths(inner, preload, found);
}

// Loads `path`, a template or scene (`tree`) or else an asset, into `cache`.
StepSequence::Step LoadStep(ContentCache& cache, std::string path, bool tree)
{
    return [&cache, path = std::move(path), tree](std::string&)
    {
        try
        {
            if (tree)
                cache.LoadTree(path);
            else
                cache.LoadAsset(path, nullptr);
        }
        catch (const ContentError&)
        {
            // The load that needs the file reports it.
        }
        return true;
    };
}

StepSequence::Step VisitStep(StepSequence& steps, std::shared_ptr<Preload> preload, std::string path)
{
    return [&steps, preload, path = std::move(path)](std::string&)
    {
        if (!preload->listed)
            preload->ListContent();
        if (preload->Loaded(path) || !preload->paths.count(path))
            return true;
        std::vector<StepSequence::Step> next;
        std::string file;
        const Resources::Loader* loader = nullptr;
        ContentCache& cache = preload->cache;
        bool tree = false;
        if (cache.FindFile(path, file, loader) && !loader)
        {
            std::vector<std::string> named;
            try
            {
                detail::ContentFile content(path, file);
                tree = detail::IsTreeType(content.TypeName());
                NamedPaths(content.Document(), *preload, named);
                cache.parsed.insert_or_assign(path, std::move(content)); // read once
            }
            catch (const ContentError&)
            {
                return true; // left for the load that needs it
            }
            for (const std::string& inner : named)
                if (preload->seen.insert(inner).second)
                    next.push_back(VisitStep(steps, preload, inner));
        }
        next.push_back(LoadStep(cache, path, tree));
        steps.AddNext(std::move(next));
        return true;
    };
}
} // namespace

void AddPreloadSteps(StepSequence& steps, const std::string& path)
{
    auto preload = std::make_shared<Preload>(Preload{ContentCache::Get(), {}, {}, false});
    preload->seen.insert(path);
    steps.Add(VisitStep(steps, preload, path));
}
} // namespace Engine
