// Where the collector listens: "http://host[:port][/path]" or "https://…". Batches go to the
// path followed by "/events".
#pragma once

#include <string>
#include <string_view>

namespace Engine
{
struct CollectorAddress
{
    std::string scheme; // "http" or "https"
    std::string host;   // a name, an IPv4 address or an IPv6 one without its brackets
    int port = 0;       // the scheme's own (80, 443) when the address names none
    std::string path;   // "" or "/…", without a trailing '/'

    // Reads `text`; false with `error` saying what is wrong when it is not such an address.
    static bool Parse(std::string_view text, CollectorAddress& address, std::string& error);
    // "scheme://host:port", for clients that take the server apart from the path.
    std::string Origin() const;
    // The address of the batches: the origin, the path and "/events".
    std::string EventsUrl() const;
    std::string EventsPath() const { return path + "/events"; }
};
} // namespace Engine
