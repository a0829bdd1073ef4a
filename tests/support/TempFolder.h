// A fresh folder of the test's own under the system's temporary folder, removed (with whatever
// it holds) when the object goes. Each object has a folder no other test process shares.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace TestSupport
{
class TempFolder
{
public:
    // `name` begins the folder's name: "breakwall-game" gives /tmp/breakwall-game-Ab3dE9.
    explicit TempFolder(const std::string& name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder " + pattern);
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of `child` in the folder.
    std::string operator/(const std::string& child) const { return (path / child).string(); }

    std::filesystem::path path;
};
} // namespace TestSupport
