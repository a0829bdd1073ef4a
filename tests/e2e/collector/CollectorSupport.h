// What the end-to-end tests of play data share, beside the headless tests' temporary folders: a
// collector run as the real program (started, killed, started again on its port), the game run
// as the real program, what the collector stored (its export) and what a game's trace shows its
// services were given.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/ChildProcess.h"
#include "tests/e2e/headless/RunSupport.h"

namespace E2E
{
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline std::vector<Json> ReadLines(const std::string& file)
{
    std::vector<Json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        Json json = Json::parse(line, nullptr, false);
        if (!json.is_discarded())
            lines.push_back(json);
    }
    return lines;
}

class CollectorProcess
{
public:
    CollectorProcess(std::string store, std::string log) : store_(std::move(store)), log_(std::move(log)) {}

    // Starts it on `port` (0: a free one, kept for the starts after); false with the reason.
    // Another program may hold the port a moment after a kill freed it: then it tries again.
    bool Start(std::string& error, int port = 0)
    {
        port = port ? port : port_;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (StartOnce(port, error) || port == 0)
                return port_ != 0 && process_.Running();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Kill() { process_.Kill(); }
    bool Running() { return process_.Running(); }
    int Port() const { return port_; }
    std::string Url() const { return fmt::format("http://127.0.0.1:{}", port_); }
    const std::string& Store() const { return store_; }

    // What the collector counts of its store (GET /stats).
    Json Stats() const
    {
        httplib::Client client("127.0.0.1", port_);
        httplib::Result result = client.Get("/stats");
        EXPECT_TRUE(result && result->status == 200) << "no answer from the collector";
        return result ? Json::parse(result->body, nullptr, false) : Json();
    }

    // Every stored event, as the collector exports them.
    std::vector<Json> Export(const std::string& file) const
    {
        Collector::ChildProcess exporter;
        std::string error;
        EXPECT_TRUE(exporter.Start({COLLECTOR_BINARY, "--store", store_, "--export", file}, {log_}, error)) << error;
        EXPECT_EQ(exporter.Wait(), 0) << "the export failed";
        return ReadLines(file);
    }

private:
    bool StartOnce(int port, std::string& error)
    {
        size_t logged = fs::exists(log_) ? fs::file_size(log_) : 0;
        if (!process_.Start({COLLECTOR_BINARY, "--store", store_, "--listen", fmt::format("127.0.0.1:{}", port)},
                            {log_, {}, {}, SIGKILL}, error))
            return false;
        // Ready once it says where it listens.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < until;)
        {
            std::ifstream in(log_);
            in.seekg(static_cast<std::streamoff>(logged));
            std::string line;
            while (std::getline(in, line))
                if (size_t at = line.find("listening on 127.0.0.1:"); at != std::string::npos)
                {
                    port_ = std::stoi(line.substr(at + 23));
                    return true;
                }
            if (!process_.Running())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        process_.Kill();
        std::ifstream in(log_);
        in.seekg(static_cast<std::streamoff>(logged));
        error = "the collector did not start: " + std::string(std::istreambuf_iterator<char>(in), {});
        return false;
    }

    std::string store_;
    std::string log_;
    int port_ = 0;
    Collector::ChildProcess process_;
};

// Holds a loopback port without listening on it: a connection there is refused, and no other
// program takes the port meanwhile.
class HeldPort
{
public:
    explicit HeldPort(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << "port " << port;
    }
    ~HeldPort() { Release(); }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A run of the game (headless), to its end.
inline int RunGame(const std::vector<std::string>& arguments, const std::string& log)
{
    std::vector<std::string> all{BREAKWALL_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    Collector::ChildProcess game;
    std::string error;
    EXPECT_TRUE(game.Start(all, {log, {}, {}, SIGKILL}, error)) << error;
    return game.Wait();
}

// One analytics record as the services were given it: service, name and parameters.
inline std::string Given(const Json& record)
{
    return record["service"].get<std::string>() + " " + record["name"].get<std::string>() + " " +
           record["parameters"].dump();
}

// What a trace shows: the session the run's records carry, and what its services were given.
struct TracedRun
{
    std::string player, session;
    std::vector<std::string> given;
};

inline TracedRun ReadTrace(const std::string& file)
{
    TracedRun run;
    for (const Json& line : ReadLines(file))
        if (line["event"] == "collector")
        {
            run.player = line["player"];
            run.session = line["session"];
        }
        else if (line["event"] == "analytics")
            run.given.push_back(Given(line));
    return run;
}

// The stored records of each session in their order.
inline std::map<std::string, std::vector<Json>> BySession(const std::vector<Json>& stored)
{
    std::map<std::string, std::vector<Json>> sessions;
    for (const Json& record : stored)
        sessions[record["session"]].push_back(record);
    for (auto& [session, records] : sessions)
        std::sort(records.begin(), records.end(),
                  [](const Json& a, const Json& b) { return a["seq"].get<int64_t>() < b["seq"].get<int64_t>(); });
    return sessions;
}

inline std::vector<std::string> GivenOf(const std::vector<Json>& records)
{
    std::vector<std::string> given;
    for (const Json& record : records)
        given.push_back(Given(record));
    return given;
}

// Where the pause UI is on the headless screen (1080 × 1920), as normalised positions.
inline constexpr const char* PauseButton = R"("x":0.9065,"y":0.947)";
inline constexpr const char* ResumeButton = R"("x":0.5,"y":0.268)";
inline constexpr const char* SharePlayDataToggle = R"("x":0.5,"y":0.409)";
inline constexpr const char* Middle = R"("x":0.5,"y":0.3)";

inline std::string Tap(double t, const char* place)
{
    return fmt::format("{{\"t\":{},\"down\":true,{}}}\n{{\"t\":{},\"down\":false}}\n", t, place, t + 0.1);
}
inline std::string Back(double t)
{
    return fmt::format("{{\"t\":{},\"back\":true}}\n{{\"t\":{},\"back\":false}}\n", t, t + 0.05);
}
} // namespace E2E
