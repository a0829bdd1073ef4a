#include "engine/analytics/CollectorAddress.h"

#include <charconv>

namespace Engine
{
namespace
{
bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsPathCharacter(char c)
{
    // Unreserved characters, sub-delimiters, ':', '@', '/' and percent escapes.
    return IsHostCharacter(c) || std::string_view("_~!$&'()*+,;=:@/%").find(c) != std::string_view::npos;
}
} // namespace

bool CollectorAddress::Parse(std::string_view text, CollectorAddress& address, std::string& error)
{
    address = {};
    auto fail = [&](const std::string& why)
    {
        error = "the collector address '" + std::string(text) + "' " + why;
        return false;
    };
    std::string_view rest = text;
    if (rest.starts_with("http://"))
    {
        address.scheme = "http";
        address.port = 80;
    }
    else if (rest.starts_with("https://"))
    {
        address.scheme = "https";
        address.port = 443;
    }
    else
        return fail("does not start with http:// or https://");
    rest.remove_prefix(address.scheme.size() + 3);

    size_t hostEnd;
    if (rest.starts_with('['))
    {
        hostEnd = rest.find(']');
        if (hostEnd == std::string_view::npos)
            return fail("opens an IPv6 address with '[' but does not close it");
        address.host = std::string(rest.substr(1, hostEnd - 1));
        for (char c : address.host)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
                return fail("has a character in its IPv6 address that does not belong there");
        ++hostEnd;
    }
    else
    {
        hostEnd = 0;
        while (hostEnd < rest.size() && IsHostCharacter(rest[hostEnd]))
            ++hostEnd;
        address.host = std::string(rest.substr(0, hostEnd));
    }
    if (address.host.empty())
        return fail("names no host");
    rest.remove_prefix(hostEnd);

    if (rest.starts_with(':'))
    {
        rest.remove_prefix(1);
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        int port = 0;
        auto [end, code] = std::from_chars(rest.data(), rest.data() + digits, port);
        if (digits == 0 || code != std::errc() || port < 1 || port > 65535)
            return fail("has a port that is not a number from 1 to 65535");
        address.port = port;
        rest.remove_prefix(digits);
    }
    if (!rest.empty() && rest.front() != '/')
        return fail("has '" + std::string(1, rest.front()) + "' where its path or port should begin");
    for (char c : rest)
        if (!IsPathCharacter(c))
            return fail(c == '?' || c == '#' ? "has a query or fragment, which a collector address cannot have"
                                             : "has a character in its path that does not belong there");
    while (rest.ends_with('/'))
        rest.remove_suffix(1);
    address.path = std::string(rest);
    return true;
}

std::string CollectorAddress::Origin() const
{
    bool ipv6 = host.find(':') != std::string::npos;
    return scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string CollectorAddress::EventsUrl() const
{
    return Origin() + EventsPath();
}
} // namespace Engine
