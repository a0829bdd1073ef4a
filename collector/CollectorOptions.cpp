#include "collector/CollectorOptions.h"

#include <charconv>

#include <fmt/format.h>

namespace Collector
{
namespace
{
bool ParseInt(const std::string& text, int& value)
{
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    return code == std::errc() && end == text.data() + text.size();
}

bool ParseListen(const std::string& text, CollectorOptions& options, std::string& error)
{
    size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int port = 0;
    if (host.empty() || !ParseInt(text.substr(colon + 1), port) || port < 0 || port > 65535)
    {
        error = fmt::format("--listen expects HOST:PORT (a port from 0 to 65535, 0 for any free one), not '{}'", text);
        return false;
    }
    options.host = host;
    options.port = port;
    return true;
}
} // namespace

const char* CollectorUsage()
{
    return "usage: breakwall-collector --store STORE [options]\n"
           "  --store sqlite:FILE           keep the events in an SQLite file (made when missing)\n"
           "  --store postgresql://...      keep them in PostgreSQL (a libpq connection string; give\n"
           "                                the password through PGPASSWORD or ~/.pgpass, not here)\n"
           "  --listen HOST:PORT            serve batches there (default 127.0.0.1:8090; 0.0.0.0 to\n"
           "                                listen on every interface)\n"
           "  --allow-origin ORIGIN         the pages whose browsers may post (default *)\n"
           "  --threads N                   requests served at once (default 8)\n"
           "  --report DIR                  write the level funnel (funnel.md and its charts) and exit\n"
           "  --export FILE                 write every stored event as JSON lines and exit\n"
           "Serving: POST /events takes a batch, GET /stats counts what is stored, GET / shows the\n"
           "funnel. Exit status: 0 normal end, 1 a failure, 2 bad arguments.\n";
}

bool ParseCollectorOptions(const std::vector<std::string>& arguments, CollectorOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        std::string value;
        auto next = [&]() -> bool
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            {
                error = fmt::format("{} needs a value", name);
                return false;
            }
            value = arguments[++i];
            return true;
        };
        if (name == "--help" || name == "-h")
            options.help = true;
        else if (name == "--listen")
        {
            if (!next() || !ParseListen(value, options, error))
                return false;
        }
        else if (name == "--store")
        {
            if (!next())
                return false;
            options.store = value;
        }
        else if (name == "--report")
        {
            if (!next())
                return false;
            options.reportDir = value;
        }
        else if (name == "--export")
        {
            if (!next())
                return false;
            options.exportFile = value;
        }
        else if (name == "--allow-origin")
        {
            if (!next())
                return false;
            options.allowOrigin = value;
        }
        else if (name == "--threads")
        {
            if (!next())
                return false;
            if (!ParseInt(value, options.threads) || options.threads < 1 || options.threads > 256)
            {
                error = fmt::format("--threads expects a number from 1 to 256, not '{}'", value);
                return false;
            }
        }
        else
        {
            error = fmt::format("unknown argument '{}'", name);
            return false;
        }
    }
    if (options.help)
        return true;
    if (options.store.empty())
    {
        error = "--store is needed: sqlite:FILE or postgresql://...";
        return false;
    }
    if (options.reportDir && options.exportFile)
    {
        error = "give --report or --export, not both";
        return false;
    }
    return true;
}
} // namespace Collector
