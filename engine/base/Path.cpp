/*
 * Splits and joins paths purely as text, with '/' as the only separator and no access to the disk.
 * Extension works on the result of FileName, and WithoutExtension cuts off as many characters as
 * Extension returns.
 */
#include "engine/base/Path.h"

namespace Engine::Path
{
std::string Combine(std::string_view left, std::string_view right)
{
    if (left.empty())
        return std::string(right);
    if (right.empty())
        return std::string(left);
    std::string result(left);
    if (result.back() != '/')
        result += '/';
    // One slash is dropped from the right part, so "a/" and "/b" give "a/b".
    result.append(right.front() == '/' ? right.substr(1) : right);
    return result;
}

std::string FileName(std::string_view path)
{
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Directory(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string Extension(std::string_view path)
{
    std::string name = FileName(path);
    size_t dot = name.rfind('.');
    // A leading dot starts a name, not an extension: ".json" has none.
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::string WithoutExtension(std::string_view path)
{
    std::string extension = Extension(path);
    return std::string(path.substr(0, path.size() - extension.size()));
}

bool IsSafeRelative(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes path.size() so that "a/" yields a last, empty part and is refused.
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}
} // namespace Engine::Path
