// A PostgreSQL server of its own, for the collector's tests, its benchmark and trying it out:
// Debian's initdb and postgres on a data folder made under the temporary folder, listening on a
// free port of 127.0.0.1 only, with no password (trust, on loopback). PostgreSQL refuses to run
// as root, so a root parent runs it as the unprivileged user "nobody", which then owns the
// folder. The server dies with its parent and goes, with its folder, when the object goes.
// $BREAKWALL_POSTGRES_BIN names the folder of initdb and postgres; else the newest under
// /usr/lib/postgresql.
#pragma once

#include <string>

#include "collector/ChildProcess.h"

namespace Collector
{
class PrivatePostgres
{
public:
    PrivatePostgres() = default;
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // `durable`: every commit is synced to the disk, as a real server's; without it the server
    // trusts the operating system (faster, for tests). False with `error` set.
    bool Start(std::string& error, bool durable = false);
    void Stop();
    int Port() const { return port_; }
    // A connection string for `database` ("postgres" is always there).
    std::string ConnectionString(const std::string& database = "postgres") const;
    // Makes an empty database; false with `error` set.
    bool CreateDatabase(const std::string& name, std::string& error) const;

private:
    std::string folder_;
    int port_ = 0;
    ChildProcess server_;
};
} // namespace Collector
