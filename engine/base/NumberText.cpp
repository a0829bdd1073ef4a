#include "engine/base/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <version>

namespace Engine
{
namespace detail
{
namespace
{
// strtod accepts more than from_chars: leading blanks, a plus sign and hexadecimal ("0x1p3",
// which from_chars reads as 0 followed by other text). Those are turned away first.
bool StrtodReadsMore(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty())
        return true;
    char first = text.front();
    if (first == '+' || first == ' ' || (first >= '\t' && first <= '\r'))
        return true;
    return text.size() > 1 && first == '0' && (text[1] == 'x' || text[1] == 'X');
}

template <class F> bool ParseWithStrtod(std::string_view text, F& value)
{
    if (StrtodReadsMore(text))
        return false;
    std::string copy(text); // strtod needs the end of the text marked
    char* end = nullptr;
    errno = 0;
    F read;
    if constexpr (sizeof(F) == sizeof(float))
        read = std::strtof(copy.c_str(), &end);
    else
        read = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE)
        return false;
    value = read;
    return true;
}
} // namespace

bool ParseNumberWithStrtod(std::string_view text, float& value)
{
    return ParseWithStrtod(text, value);
}
bool ParseNumberWithStrtod(std::string_view text, double& value)
{
    return ParseWithStrtod(text, value);
}
} // namespace detail

namespace
{
template <class F> bool Parse(std::string_view text, F& value)
{
#if defined(__cpp_lib_to_chars)
    F read{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = read;
    return true;
#else
    return detail::ParseNumberWithStrtod(text, value);
#endif
}
} // namespace

bool ParseNumber(std::string_view text, float& value)
{
    return Parse(text, value);
}
bool ParseNumber(std::string_view text, double& value)
{
    return Parse(text, value);
}
} // namespace Engine
