// The per-user data folder through SDL.
#include "engine/backends/sdl/DataFolder.h"

#include <SDL.h>

namespace Engine
{
namespace
{
// The names the system files the folder under (organisation, application).
constexpr const char* Organisation = "Varnello";
constexpr const char* Application = "Breakwall";
} // namespace

std::string DefaultPersistentDataPath(std::string& error)
{
    char* folder = SDL_GetPrefPath(Organisation, Application);
    if (!folder)
    {
        error = std::string("the system has no per-user data folder for the game: ") + SDL_GetError();
        return {};
    }
    std::string path = folder;
    SDL_free(folder);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}
} // namespace Engine
