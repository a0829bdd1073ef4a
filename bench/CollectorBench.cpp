// Events a second that breakwall-collector stores, on SQLite and on PostgreSQL: the real program
// on a loopback port, fed by senders that post gzip batches as the game's sender does (new
// records each time, so every one is stored, none a duplicate) for a few seconds. SQLite syncs
// every batch to the disk (as the collector ships); PostgreSQL is a private server with every
// commit synced too. Prints events a second and the batches' latency (median and 99th
// percentile).
//
//   build/release/bench/collector_bench [--seconds S] [--senders N] [--batch N] [--store sqlite|postgresql]
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "collector/ChildProcess.h"
#include "collector/PrivatePostgres.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings
{
    double seconds = 5;
    int senders = 8;
    int batch = 100;
    std::vector<std::string> stores{"sqlite", "postgresql"};
};

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A batch of `size` new records of sender `sender`, the `n`-th it sends.
std::string Batch(int sender, int64_t n, int size)
{
    int64_t now = NowMs();
    std::string body = fmt::format("{{\"sent\":{}}}\n", now);
    for (int i = 0; i < size; ++i)
        body += fmt::format(R"({{"id":"{:08x}{:016x}{:08x}","player":"{:032x}","session":"{:032x}","seq":{},)"
                            R"("build":"bench","time":{},"service":"second","name":"level-start",)"
                            R"x("parameters":{{"index":{},"id":"Level_{}(copy)"}}}})x"
                            "\n",
                            sender, n, i, sender + 1, sender + 1, n * size + i, now, i % 30, i % 30);
    return body;
}

// The collector on a free port; its port, or 0 with the reason printed.
int StartCollector(Collector::ChildProcess& collector, const std::string& store, const std::string& log)
{
    std::string error;
    if (!collector.Start({COLLECTOR_BINARY, "--store", store, "--listen", "127.0.0.1:0", "--threads", "16"},
                         {log, {}, {}, SIGKILL}, error))
    {
        std::fprintf(stderr, "collector_bench: %s\n", error.c_str());
        return 0;
    }
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;)
    {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line))
            if (size_t at = line.find("listening on 127.0.0.1:"); at != std::string::npos)
                return std::stoi(line.substr(at + 23));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "collector_bench: the collector did not start (see %s)\n", log.c_str());
    return 0;
}

void Measure(const std::string& kind, const Settings& settings, const fs::path& folder)
{
    Collector::PrivatePostgres postgres;
    std::string store = "sqlite:" + (folder / "events.db").string();
    std::string error;
    if (kind == "postgresql")
    {
        if (!postgres.Start(error, true))
        {
            std::fprintf(stderr, "collector_bench: %s\n", error.c_str());
            return;
        }
        store = postgres.ConnectionString();
    }
    Collector::ChildProcess collector;
    int port = StartCollector(collector, store, (folder / (kind + ".log")).string());
    if (!port)
        return;

    std::atomic<int64_t> stored{0}, failed{0};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(settings.senders));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    std::vector<std::thread> senders;
    for (int sender = 0; sender < settings.senders; ++sender)
        senders.emplace_back(
            [&, sender]
            {
                httplib::Client client("127.0.0.1", port);
                client.set_compress(true);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                for (int64_t n = 0; Clock::now() < end; ++n)
                {
                    std::string body = Batch(sender, n, settings.batch);
                    Clock::time_point posted = Clock::now();
                    httplib::Result result = client.Post("/events", body, "application/x-ndjson");
                    if (!result || result->status != 200 ||
                        result->body.find(fmt::format("\"stored\":{}", settings.batch)) == std::string::npos)
                    {
                        ++failed;
                        continue;
                    }
                    stored += settings.batch;
                    latencies[static_cast<size_t>(sender)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
                }
            });
    for (std::thread& sender : senders)
        sender.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const std::vector<double>& some : latencies)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) { return all.empty() ? 0.0 : all[static_cast<size_t>(p * (all.size() - 1))]; };
    std::printf("%-10s %9.0f events/s stored  (%lld in %.1f s; batches of %d from %d senders; latency median %.1f ms, "
                "99th percentile %.1f ms; %lld batches failed)\n",
                kind.c_str(), static_cast<double>(stored.load()) / seconds, static_cast<long long>(stored.load()),
                seconds, settings.batch, settings.senders, percentile(0.5), percentile(0.99),
                static_cast<long long>(failed.load()));
    std::fflush(stdout);
    collector.Signal(SIGTERM);
    collector.Wait(10);
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--seconds")
            settings.seconds = std::stod(value);
        else if (name == "--senders")
            settings.senders = std::stoi(value);
        else if (name == "--batch")
            settings.batch = std::stoi(value);
        else if (name == "--store")
            settings.stores = {value};
        else
        {
            std::fprintf(stderr, "usage: collector_bench [--seconds S] [--senders N] [--batch N] [--store KIND]\n");
            return 2;
        }
    }
    fs::path folder = fs::temp_directory_path() / ("breakwall-collector-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const std::string& kind : settings.stores)
        Measure(kind, settings, folder);
    fs::remove_all(folder);
    return 0;
}
