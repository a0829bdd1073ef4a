// What the collector's tests share: batches written as the game writes them, and one private
// PostgreSQL server for the whole test program (started at the first test that asks for it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "collector/PrivatePostgres.h"

namespace CollectorTests
{
// An id of 32 hex digits made from `n`.
inline std::string Id(uint64_t n, char lead = 'a')
{
    return fmt::format("{}{:031x}", lead, n);
}

// A record line of the second service, as the game's outbox holds it.
inline std::string EventLine(uint64_t n, const std::string& player, const std::string& session, int64_t seq,
                             int64_t time, const std::string& name, const std::string& parameters)
{
    return fmt::format(R"({{"id":"{}","player":"{}","session":"{}","seq":{},"build":"test","time":{},)"
                       R"("service":"second","name":"{}","parameters":{}}})",
                       Id(n), player, session, seq, time, name, parameters);
}

inline std::string Batch(int64_t sent, const std::vector<std::string>& lines)
{
    std::string body = fmt::format("{{\"sent\":{}}}\n", sent);
    for (const std::string& line : lines)
        body += line + "\n";
    return body;
}

// The test program's PostgreSQL, or a skip of the test with the reason when it cannot start.
inline Collector::PrivatePostgres* SharedPostgres(std::string& error)
{
    static std::unique_ptr<Collector::PrivatePostgres> server;
    static std::string startError;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        server = std::make_unique<Collector::PrivatePostgres>();
        if (!server->Start(startError))
            server.reset();
    }
    error = startError;
    return server.get();
}

// A fresh database on the shared server for one test, as a store specification.
inline std::string FreshPostgresStore(const std::string& name)
{
    std::string error;
    Collector::PrivatePostgres* server = SharedPostgres(error);
    if (!server)
    {
        ADD_FAILURE() << error;
        return {};
    }
    if (!server->CreateDatabase(name, error))
    {
        ADD_FAILURE() << error;
        return {};
    }
    return server->ConnectionString(name);
}
} // namespace CollectorTests
