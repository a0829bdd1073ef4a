#include "app/PageAddress.h"

#include <fmt/format.h>

namespace Breakwall
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes the address's escapes: "+" is a blank, "%XX" a byte. False for a broken escape.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%')
        {
            if (i + 2 >= text.size())
                return false;
            int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
            out += c;
    }
    return true;
}

// A switch given as "?autoplay", "?autoplay=1" or "?autoplay=true" is on; "0" or "false" turns it
// off.
bool ReadSwitch(const std::string& name, const std::string& value, bool& on, std::string& error)
{
    if (value.empty() || value == "1" || value == "true")
        on = true;
    else if (value == "0" || value == "false")
        on = false;
    else
    {
        error = fmt::format("the page option {}={} is neither on (1, true) nor off (0, false)", name, value);
        return false;
    }
    return true;
}
} // namespace

bool ArgumentsFromPageAddress(std::string_view query, std::vector<std::string>& arguments,
                              std::vector<std::string>& ignored, std::string& error)
{
    if (!query.empty() && query.front() == '?')
        query.remove_prefix(1);
    while (!query.empty())
    {
        size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty())
            continue;
        size_t equals = pair.find('=');
        std::string name, value;
        if (!Unescape(pair.substr(0, equals), name) ||
            (equals != std::string_view::npos && !Unescape(pair.substr(equals + 1), value)))
        {
            error = fmt::format("the page option {} is not escaped correctly", pair);
            return false;
        }
        if (name == "level" || name == "seed" || name == "collector")
        {
            if (value.empty())
            {
                error = name == "collector" ? std::string("the page option collector needs an address (collector=URL)")
                                            : fmt::format("the page option {} needs a number ({}=N)", name, name);
                return false;
            }
            arguments.push_back("--" + name);
            arguments.push_back(value);
        }
        else if (name == "autoplay" || name == "trace" || name == "dev")
        {
            bool on = false;
            if (!ReadSwitch(name, value, on, error))
                return false;
            if (!on)
                continue;
            arguments.push_back("--" + name);
            if (name == "trace")
                arguments.push_back(PageTraceFile);
        }
        else
            ignored.push_back(name);
    }
    return true;
}
} // namespace Breakwall
