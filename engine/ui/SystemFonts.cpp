#include "engine/ui/SystemFonts.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine
{
namespace
{
namespace fs = std::filesystem;

// The folders fonts are installed in: the user's own first, then the system's.
std::vector<fs::path> FontFolders()
{
    std::vector<fs::path> folders;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folders.push_back(fs::path(data) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        folders.push_back(fs::path(home) / ".local/share/fonts");
        folders.push_back(fs::path(home) / ".fonts");
    }
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
    return folders;
}
} // namespace

std::string FindSystemFontFile(const std::string& fileName)
{
    for (const fs::path& folder : FontFolders())
    {
        std::error_code error;
        if (!fs::is_directory(folder, error))
            continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
        for (; !error && it != end; it.increment(error))
            if (it->path().filename() == fileName && it->is_regular_file(error))
                return it->path().string();
    }
    return {};
}

std::vector<char> ReadTrueTypeFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char TrueType[4] = {0, 1, 0, 0};
    if (bytes.size() < 12 || (std::memcmp(bytes.data(), TrueType, 4) != 0 && std::memcmp(bytes.data(), "true", 4) != 0))
        bytes.clear();
    return bytes;
}
} // namespace Engine
