#include "collector/EventStore.h"

#include "collector/PostgresEventStore.h"
#include "collector/SqliteEventStore.h"

namespace Collector
{
std::unique_ptr<EventStore> EventStore::Open(const std::string& spec, std::string& error)
{
    if (spec.starts_with("sqlite:"))
        return SqliteEventStore::Open(spec.substr(7), error);
    if (spec.starts_with("postgresql://") || spec.starts_with("postgres://"))
        return PostgresEventStore::Open(spec, error);
    error = "the store '" + Describe(spec) + "' is neither sqlite:FILE nor postgresql://…";
    return nullptr;
}

std::string EventStore::Describe(const std::string& spec)
{
    std::string text = spec;
    // postgresql://user:password@host/… and …?password=…: the password goes.
    size_t scheme = text.find("://");
    size_t at = scheme == std::string::npos ? std::string::npos : text.find('@', scheme + 3);
    size_t slash = scheme == std::string::npos ? std::string::npos : text.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
    {
        size_t colon = text.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at)
            text = text.substr(0, colon + 1) + "***" + text.substr(at);
    }
    for (size_t found = text.find("password="); found != std::string::npos; found = text.find("password=", found + 1))
    {
        size_t begin = found + 9;
        size_t end = text.find('&', begin);
        text.replace(begin, (end == std::string::npos ? text.size() : end) - begin, "***");
    }
    return text;
}
} // namespace Collector
