// breakwall-load: many simulated players against a running collector, so that the level funnel
// can be seen before a release and the collector measured under their play.
//
//   breakwall-load --collector URL --players N [--jobs J] [--seed S] [--game PATH] [--folder DIR]
//
// Each player is an install of its own (a data folder, so a player id and a progress of its
// own) who plays headless with the autoplay bot, for a number of sessions and minutes drawn
// from the seed: most players come back a few times and some leave after one short session,
// as players of a phone game do. Where the game's bot has skills (--skill), the players are
// novices, casual players and experts; else each plays as the bot does, its own seed steering
// where it plays differently. Runs as many games at once as --jobs says (the cores by default).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "collector/ChildProcess.h"

namespace
{
namespace fs = std::filesystem;

struct LoadSettings
{
    std::string collector;
    int players = 1000;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    uint64_t seed = 1;
    std::string game;
    std::string folder;
};

// One session of one player: its game's command line.
struct Session
{
    int player = 0;
    std::vector<std::string> arguments;
};

// The game next to this program (build/<type>/app/breakwall beside build/<type>/collector).
std::string GameNextToThis()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "app" / "breakwall").string();
}

// Whether the game's bot plays with a skill (its --help names --skill).
bool GameHasSkills(const std::string& game, const std::string& folder)
{
    std::string help = folder + "/help.txt";
    Collector::ChildProcess child;
    std::string error;
    if (!child.Start({game, "--help"}, {help}, error) || child.Wait() != 0)
        return false;
    std::FILE* file = std::fopen(help.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (file && std::fgets(buffer, sizeof buffer, file))
        text += buffer;
    if (file)
        std::fclose(file);
    return text.find("--skill") != std::string::npos;
}

// Every player's sessions, drawn from the seed.
std::vector<Session> PlanSessions(const LoadSettings& settings, bool skills)
{
    std::mt19937_64 random(settings.seed);
    std::vector<Session> sessions;
    // Minutes of a session: mostly a few, now and then a long one.
    std::lognormal_distribution<double> minutes(std::log(2.5), 0.8);
    // After each session a player comes back with this chance.
    std::bernoulli_distribution comesBack(0.62);
    std::discrete_distribution<int> skill({30, 50, 20});
    const char* skillNames[] = {"novice", "casual", "expert"};
    for (int player = 0; player < settings.players; ++player)
    {
        std::string data = fmt::format("{}/players/{:05d}", settings.folder, player);
        const char* playerSkill = skillNames[skill(random)];
        int count = 0;
        do
        {
            double seconds = std::clamp(minutes(random), 0.3, 20.0) * 60;
            Session session{player,
                            {settings.game, "--headless", "--autoplay", "--seconds", fmt::format("{:.0f}", seconds),
                             "--seed", std::to_string(random() % 1000000), "--data-dir", data, "--collector",
                             settings.collector}};
            if (skills)
                session.arguments.insert(session.arguments.end(), {"--skill", playerSkill});
            sessions.push_back(std::move(session));
        } while (++count < 12 && comesBack(random));
    }
    return sessions;
}

bool ParseLoad(int argc, char** argv, LoadSettings& settings, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string name = argv[i];
        if (i + 1 >= argc)
        {
            error = name + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        try
        {
            if (name == "--collector")
                settings.collector = value;
            else if (name == "--players")
                settings.players = std::stoi(value);
            else if (name == "--jobs")
                settings.jobs = std::stoi(value);
            else if (name == "--seed")
                settings.seed = std::stoull(value);
            else if (name == "--game")
                settings.game = value;
            else if (name == "--folder")
                settings.folder = value;
            else
            {
                error = "unknown argument '" + name + "'";
                return false;
            }
        }
        catch (const std::exception&)
        {
            error = name + " expects a number, not '" + value + "'";
            return false;
        }
    }
    if (settings.collector.empty() || settings.players < 1 || settings.jobs < 1)
    {
        error = "--collector URL is needed, and --players and --jobs must be 1 or more";
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    LoadSettings settings;
    std::string error;
    if (!ParseLoad(argc, argv, settings, error))
    {
        std::fprintf(stderr,
                     "breakwall-load: %s\nusage: breakwall-load --collector URL --players N [--jobs J] [--seed S] "
                     "[--game PATH] [--folder DIR]\n",
                     error.c_str());
        return 2;
    }
    if (settings.game.empty())
        settings.game = GameNextToThis();
    bool ownFolder = settings.folder.empty();
    if (ownFolder)
        settings.folder = (fs::temp_directory_path() / ("breakwall-load-" + std::to_string(::getpid()))).string();
    fs::create_directories(settings.folder);
    bool skills = GameHasSkills(settings.game, settings.folder);
    std::vector<Session> sessions = PlanSessions(settings, skills);
    std::printf("breakwall-load: %d players, %zu sessions, %s, %d at a time, to %s\n", settings.players,
                sessions.size(), skills ? "novices, casual players and experts" : "the bot with a seed each",
                settings.jobs, settings.collector.c_str());
    std::fflush(stdout);

    // A player's next session waits for its last one: each job takes the first session whose
    // player is not playing.
    std::mutex mutex;
    std::vector<bool> taken(sessions.size()), playing(static_cast<size_t>(settings.players));
    std::atomic<int> done{0}, failed{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> jobs;
    for (int job = 0; job < settings.jobs; ++job)
        jobs.emplace_back(
            [&]
            {
                for (size_t from = 0;;)
                {
                    const Session* session = nullptr;
                    {
                        std::lock_guard lock(mutex);
                        while (from < sessions.size() && taken[from])
                            ++from;
                        for (size_t i = from; i < sessions.size(); ++i)
                            if (!taken[i] && !playing[static_cast<size_t>(sessions[i].player)])
                            {
                                taken[i] = true;
                                playing[static_cast<size_t>(sessions[i].player)] = true;
                                session = &sessions[i];
                                break;
                            }
                        if (!session && from >= sessions.size())
                            return;
                    }
                    if (!session)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        continue;
                    }
                    Collector::ChildProcess game;
                    std::string startError;
                    bool played = game.Start(session->arguments, {settings.folder + "/games.log"}, startError) &&
                                  game.Wait() == 0;
                    failed += !played;
                    int finished = ++done;
                    {
                        std::lock_guard lock(mutex);
                        playing[static_cast<size_t>(session->player)] = false;
                    }
                    if (finished % 500 == 0)
                        std::printf("breakwall-load: %d of %zu sessions played\n", finished, sessions.size());
                    std::fflush(stdout);
                }
            });
    for (std::thread& job : jobs)
        job.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("breakwall-load: %d sessions played in %.0f s (%d failed; their output is in %s/games.log)\n",
                done.load(), seconds, failed.load(), settings.folder.c_str());
    if (ownFolder)
        fs::remove_all(settings.folder);
    return failed.load() == 0 ? 0 : 1;
}
