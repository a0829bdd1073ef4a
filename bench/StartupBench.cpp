// Start-up time and peak memory of the breakwall program, run as a player or a script runs it.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/startup_bench
//
// Options: --runs N (start-ups timed per kind, 9 by default), --level K (the level played for
// the peak memory, 4 by default), --seconds S (how long it is played, 30 by default),
// --program PATH (the breakwall program; by default the one built next to this bench), --headless
// (leave the window out, for machines without a display).
//
// Cold start to the first frame: the program is started with `--frames 1`, headless and in a
// window, and timed from its start to its exit (loading the scene, the first frame, closing).
// Peak memory: the largest resident size of the program while it plays level K with the bot for
// S seconds, in a window and headless. Each figure is the median of the runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Outcome
{
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs `arguments` with its output thrown away; the wall time and peak resident size of the child.
Outcome RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Outcome outcome;
    pid_t child = 0;
    Clock::time_point start = Clock::now();
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child)
        {
            outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            outcome.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return outcome;
}

// The median of `runs` runs, or a failed outcome when any run failed.
Outcome Median(const std::vector<std::string>& arguments, int runs)
{
    std::vector<Outcome> outcomes;
    for (int i = 0; i < runs; ++i)
    {
        outcomes.push_back(RunProgram(arguments));
        if (outcomes.back().status != 0)
            return outcomes.back();
    }
    auto middle = [&outcomes](auto member)
    {
        std::vector<double> values;
        for (const Outcome& outcome : outcomes)
            values.push_back(outcome.*member);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return Outcome{middle(&Outcome::seconds), middle(&Outcome::peakMegabytes), 0};
}

bool Report(const char* what, const Outcome& outcome, bool time)
{
    if (outcome.status != 0)
    {
        std::printf("%-44s failed (exit status %d)\n", what, outcome.status);
        return false;
    }
    if (time)
        std::printf("%-44s %8.1f ms   peak %6.1f MB\n", what, outcome.seconds * 1e3, outcome.peakMegabytes);
    else
        std::printf("%-44s peak %6.1f MB\n", what, outcome.peakMegabytes);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    int level = 4;
    int seconds = 30;
    bool window = true;
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "app" / "breakwall";
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--runs" && hasValue && std::atoi(argv[i + 1]) > 0)
            runs = std::atoi(argv[++i]);
        else if (option == "--level" && hasValue && std::atoi(argv[i + 1]) >= 0)
            level = std::atoi(argv[++i]);
        else if (option == "--seconds" && hasValue && std::atoi(argv[i + 1]) > 0)
            seconds = std::atoi(argv[++i]);
        else if (option == "--program" && hasValue)
            program = argv[++i];
        else if (option == "--headless")
            window = false;
        else
        {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--level K] [--seconds S] [--program PATH] "
                                 "[--headless]\n");
            return 2;
        }
    }
    fs::path data = fs::temp_directory_path() / ("startup_bench-" + std::to_string(getpid()));
    const std::string dataDir = data.string();
    const std::string path = program.string();
    const std::vector<std::string> playing = {
        "--autoplay", "--level", std::to_string(level), "--seconds", std::to_string(seconds), "--data-dir", dataDir};
    auto with = [&](std::vector<std::string> front, const std::vector<std::string>& back)
    {
        front.insert(front.begin(), path);
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };

    std::printf("%s, medians of %d runs\n", path.c_str(), runs);
    bool ok = Report("headless, start to exit after one frame:",
                     Median(with({"--headless", "--frames", "1", "--data-dir", dataDir}, {}), runs), true);
    if (window)
        ok = Report("window, start to exit after one frame:",
                    Median(with({"--frames", "1", "--data-dir", dataDir}, {}), runs), true) &&
             ok;
    std::string played = "level " + std::to_string(level) + " played for " + std::to_string(seconds) + " s";
    ok = Report(("headless, " + played + ":").c_str(), Median(with({"--headless"}, playing), 1), false) && ok;
    if (window)
        ok = Report(("window, " + played + ":").c_str(), Median(with({}, playing), 1), false) && ok;
    fs::remove_all(data, error);
    return ok ? 0 : 1;
}
