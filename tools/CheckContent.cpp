// check-content: loads every content file under a folder (default assets/) the way the game
// does, with the authoring rules of the content's types on top, prints each error once, and
// exits non-zero when there is any.
//
//   check-content [FOLDER]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/TypeRegistration.h" // the component and asset types that content names
#include "engine/base/Path.h"
#include "engine/content/Resources.h"

namespace
{
// The content paths of every .json file below `folder`, sorted ("Levels/Configs/Level_0").
std::vector<std::string> ContentPaths(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            paths.push_back(Engine::Path::WithoutExtension(entry.path().lexically_relative(folder).generic_string()));
    std::sort(paths.begin(), paths.end());
    return paths;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder = "assets";
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")))
    {
        std::fprintf(stderr, "usage: check-content [FOLDER]   (default: assets)\n");
        return 2;
    }
    if (argc == 2)
        folder = argv[1];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
    {
        std::fprintf(stderr, "check-content: %s is not a folder\n", folder.c_str());
        return 2;
    }

    Breakwall::RegisterAllTypes();
    Engine::Resources::SetRoot(folder);
    Engine::Resources::SetAuthoringChecks(true);

    std::vector<std::string> paths = ContentPaths(folder);
    int errors = 0;
    // A mistake in a file that others place or refer to fails each of them too; it is printed
    // once, the first time it is met.
    std::set<std::pair<std::string, std::string>> printed;
    for (const std::string& path : paths)
    {
        try
        {
            Engine::Resources::LoadAny(path);
        }
        catch (const Engine::ContentError& contentError)
        {
            if (printed.emplace(contentError.File(), contentError.Place()).second)
                std::fprintf(stderr, "%s\n", contentError.what());
            ++errors;
        }
        catch (const std::exception& exception)
        {
            std::fprintf(stderr, "%s\n", exception.what());
            ++errors;
        }
    }
    std::printf("check-content: %zu files in %s, %d with errors\n", paths.size(), folder.c_str(), errors);
    return errors == 0 ? 0 : 1;
}
