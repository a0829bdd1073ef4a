// breakwall-collector: takes the game's batches of play data over HTTP and keeps them in SQLite
// or PostgreSQL (serving), or writes the level funnel or every event from what it keeps.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "collector/CollectorOptions.h"
#include "collector/CollectorServer.h"
#include "collector/EventStore.h"
#include "collector/FunnelFigures.h"
#include "collector/FunnelReport.h"

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "breakwall-collector: %s\n", message.c_str());
    return 1;
}

int Export(Collector::EventStore& store, const std::string& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail("cannot write " + file);
    std::string error;
    bool read = store.ReadEvents(
        "",
        [&](const Collector::CollectedEvent& event)
        {
            nlohmann::ordered_json line{{"id", event.id},
                                        {"player", event.player},
                                        {"session", event.session},
                                        {"seq", event.seq},
                                        {"build", event.build},
                                        {"service", event.service},
                                        {"name", event.name},
                                        {"parameters", nlohmann::ordered_json::parse(event.parameters)},
                                        {"device_time", event.deviceTime},
                                        {"time", event.time},
                                        {"received", event.received}};
            out << line.dump() << '\n';
        },
        error);
    out.close();
    if (!read)
        return Fail(error);
    return out ? 0 : Fail("cannot write " + file);
}

int Serve(Collector::EventStore& store, const Collector::CollectorOptions& options)
{
    // SIGINT and SIGTERM end the serving from a thread of their own.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    Collector::CollectorServer server(store, options.allowOrigin, options.threads);
    std::string error;
    if (!server.Bind(options.host, options.port, error))
        return Fail(error);
    std::printf("breakwall-collector: listening on %s:%d, storing in %s\n", options.host.c_str(), server.Port(),
                Collector::EventStore::Describe(options.store).c_str());
    std::fflush(stdout);
    std::thread waiter(
        [&]
        {
            int signal = 0;
            sigwait(&stopping, &signal);
            server.Stop();
        });
    bool served = server.Serve();
    // Serving may end without a signal (it failed): the waiter is then woken by one of its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::printf("breakwall-collector: stopped after %lld batches (%lld refused)\n",
                static_cast<long long>(server.Batches()), static_cast<long long>(server.Refused()));
    return served ? 0 : Fail("serving failed");
}
} // namespace

int main(int argc, char** argv)
{
    Collector::CollectorOptions options;
    std::string error;
    if (!Collector::ParseCollectorOptions({argv + 1, argv + argc}, options, error))
    {
        std::fprintf(stderr, "breakwall-collector: %s\n%s", error.c_str(), Collector::CollectorUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Collector::CollectorUsage(), stdout);
        return 0;
    }
    std::unique_ptr<Collector::EventStore> store = Collector::EventStore::Open(options.store, error);
    if (!store)
        return Fail(error);
    if (options.exportFile)
        return Export(*store, *options.exportFile);
    if (options.reportDir)
    {
        Collector::FunnelFigures figures;
        if (!Collector::FunnelFigures::Read(*store, figures, error) ||
            !Collector::FunnelReport::Write(*options.reportDir, figures, error))
            return Fail(error);
        std::printf("breakwall-collector: the funnel of %lld players is in %s/funnel.md\n",
                    static_cast<long long>(figures.players), options.reportDir->c_str());
        return 0;
    }
    return Serve(*store, options);
}
