// Reading the safe area setting of the runners ("x,y,width,height").
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/platform/Screen.h"

namespace Engine
{
namespace
{
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool ReadNumber(std::string_view text, float& value)
{
    std::string copy(Trim(text));
    if (copy.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double number = std::strtod(copy.c_str(), &end);
    if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(number))
        return false;
    value = static_cast<float>(number);
    return true;
}
} // namespace

bool Screen::ParseSafeArea(std::string_view text, ScreenRect& area, std::string& error)
{
    const std::string shown(text);
    std::vector<std::string_view> parts;
    for (size_t start = 0;;)
    {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 4)
    {
        error =
            "the safe area \"" + shown + "\" must be four numbers x,y,width,height (pixels), for example 0,0,540,900";
        return false;
    }
    const char* names[4] = {"x", "y", "width", "height"};
    float values[4];
    for (size_t i = 0; i < 4; ++i)
        if (!ReadNumber(parts[i], values[i]))
        {
            error = "the safe area \"" + shown + "\" has no number for " + names[i];
            return false;
        }
    if (values[0] < 0 || values[1] < 0)
    {
        error = "the safe area \"" + shown + "\" must not start left of or below the screen (x and y at least 0)";
        return false;
    }
    if (values[2] <= 0 || values[3] <= 0)
    {
        error = "the safe area \"" + shown + "\" must have a width and a height above 0";
        return false;
    }
    area = ScreenRect{values[0], values[1], values[2], values[3]};
    return true;
}
} // namespace Engine
