#include "collector/PrivatePostgres.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

namespace Collector
{
namespace fs = std::filesystem;

namespace
{
// The folder of initdb and postgres.
std::string BinaryFolder()
{
    if (const char* named = std::getenv("BREAKWALL_POSTGRES_BIN"))
        return named;
    std::string best;
    int bestVersion = -1;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", code))
    {
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb"))
        {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

// A port of 127.0.0.1 that nothing listens on now.
int FreePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::string Tail(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}
} // namespace

PrivatePostgres::~PrivatePostgres()
{
    Stop();
}

bool PrivatePostgres::Start(std::string& error, bool durable)
{
    std::string bin = BinaryFolder();
    if (bin.empty())
    {
        error = "PostgreSQL's initdb is not under /usr/lib/postgresql (install postgresql, or set "
                "BREAKWALL_POSTGRES_BIN)";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "breakwall-postgres-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
    {
        error = "cannot make a folder for PostgreSQL under " + fs::temp_directory_path().string();
        return false;
    }
    folder_ = pattern;
    ChildProcess::Settings settings;
    settings.outputFile = folder_ + "/server.log";
    settings.deathSignal = SIGQUIT;
    if (::geteuid() == 0)
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
        {
            error = "PostgreSQL refuses to run as root, and there is no user 'nobody' to run it as";
            return false;
        }
        settings.user = nobody->pw_uid;
        settings.group = nobody->pw_gid;
        if (::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        {
            error = "cannot give " + folder_ + " to the user 'nobody'";
            return false;
        }
    }
    const std::string data = folder_ + "/data";
    ChildProcess initdb;
    if (!initdb.Start({bin + "/initdb", "-D", data, "-U", "breakwall", "--auth=trust", "--no-sync", "--encoding=UTF8",
                       "--locale=C"},
                      settings, error))
        return false;
    if (int status = initdb.Wait(); status != 0)
    {
        error = fmt::format("initdb failed ({}): {}", status, Tail(settings.outputFile));
        return false;
    }
    // Another program may take the free port first: then another one.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        port_ = FreePort();
        std::vector<std::string> arguments{bin + "/postgres",
                                           "-D",
                                           data,
                                           "-p",
                                           std::to_string(port_),
                                           "-c",
                                           "listen_addresses=127.0.0.1",
                                           "-c",
                                           "unix_socket_directories=" + folder_,
                                           "-c",
                                           "max_connections=200"};
        if (!durable)
            for (const char* setting : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"})
                arguments.insert(arguments.end(), {"-c", setting});
        if (!server_.Start(arguments, settings, error))
            return false;
        // Ready once it answers.
        const std::string connection = ConnectionString();
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < until && server_.Running();)
        {
            if (PQping(connection.c_str()) == PQPING_OK)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (server_.Running() || Tail(settings.outputFile).find("could not bind") == std::string::npos)
            break;
    }
    error = "PostgreSQL did not start: " + Tail(settings.outputFile);
    Stop();
    return false;
}

void PrivatePostgres::Stop()
{
    if (server_.Running())
    {
        // A fast shutdown, then no more waiting.
        server_.Signal(SIGINT);
        if (server_.Wait(20) < 0)
            server_.Kill();
    }
    if (!folder_.empty())
    {
        std::error_code code;
        fs::remove_all(folder_, code);
        folder_.clear();
    }
}

std::string PrivatePostgres::ConnectionString(const std::string& database) const
{
    return fmt::format("postgresql://breakwall@127.0.0.1:{}/{}", port_, database);
}

bool PrivatePostgres::CreateDatabase(const std::string& name, std::string& error) const
{
    PGconn* connection = PQconnectdb(ConnectionString().c_str());
    bool made = PQstatus(connection) == CONNECTION_OK;
    if (made)
    {
        PGresult* result = PQexec(connection, ("CREATE DATABASE \"" + name + "\"").c_str());
        made = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!made)
        error = "cannot make the database " + name + ": " + PQerrorMessage(connection);
    PQfinish(connection);
    return made;
}
} // namespace Collector
