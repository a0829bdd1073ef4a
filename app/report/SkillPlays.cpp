#include "app/report/SkillPlays.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Hash.h"

namespace Breakwall
{
namespace fs = std::filesystem;

uint64_t SkillPlaySeed(uint64_t seed, int level, int skill, int run)
{
    Engine::ByteHash hash;
    hash.Add(seed);
    hash.Add(static_cast<int64_t>(level));
    hash.Add(static_cast<int64_t>(skill));
    hash.Add(static_cast<int64_t>(run));
    return hash.value;
}

float ShareReached(const LevelPlay& play)
{
    if (play.finishTime >= 0)
        return 1;
    if (play.track.empty())
        return 0;
    float from = play.facts.start, to = play.facts.finish;
    return to > from ? std::clamp((play.track.back().distance - from) / (to - from), 0.0f, 1.0f) : 0.0f;
}

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

SkillPlays::SkillPlays(std::vector<PlayerSkill> skills, int runs, int jobs, PlaySettings settings, fs::path scratch)
    : skills_(std::move(skills)), runs_(runs), jobs_(std::max(1, jobs)), settings_(std::move(settings)),
      scratch_(std::move(scratch))
{
}

SkillPlays::~SkillPlays()
{
    // Collect was not reached (the report stopped early): the processes it started go with it.
    for (int process : processes_)
    {
        ::kill(process, SIGTERM);
        ::waitpid(process, nullptr, 0);
    }
}

fs::path SkillPlays::PartFile(int part) const
{
    return scratch_ / fmt::format("skill-plays-{}.jsonl", part);
}

bool SkillPlays::Start(std::string& error)
{
    std::fflush(stdout);
    std::fflush(stderr);
    for (int part = 0; part < jobs_; ++part)
    {
        pid_t process = ::fork();
        if (process < 0)
        {
            error = fmt::format("cannot start a process for the simulated players: {}", std::strerror(errno));
            return false;
        }
        if (process == 0)
        {
            int status = 0;
            try
            {
                PlayPart(part);
            }
            catch (const std::exception& failure)
            {
                std::fprintf(stderr, "breakwall: the simulated players' process %d failed: %s\n", part, failure.what());
                status = 1;
            }
            // Straight out: the parent's buffers and exit handlers are the parent's.
            ::_exit(status);
        }
        processes_.push_back(process);
    }
    return true;
}

void SkillPlays::PlayPart(int part) const
{
    fs::path folder = scratch_ / fmt::format("skills-{}", part);
    int levels = CountLevels(settings_, folder);
    std::ofstream out(PartFile(part), std::ios::trunc);
    int skills = static_cast<int>(skills_.size());
    int64_t job = 0;
    for (int level = 0; level < levels; ++level)
        for (int run = 0; run < runs_; ++run)
            for (int skill = 0; skill < skills; ++skill, ++job)
            {
                if (job % jobs_ != part)
                    continue;
                PlaySettings settings = settings_;
                settings.skill = skills_[static_cast<size_t>(skill)].name;
                settings.seed = SkillPlaySeed(settings_.seed, level, skill, run);
                LevelPlay play = PlayLevel(level, true, settings, folder);
                nlohmann::json line = {{"level", level},
                                       {"skill", skill},
                                       {"run", run},
                                       {"result", play.result},
                                       {"clashedWith", play.clashedWith},
                                       {"reached", ShareReached(play)},
                                       {"error", !play.started         ? play.error
                                                 : play.errors.empty() ? std::string()
                                                                       : play.errors.front()}};
                out << line.dump() << '\n';
            }
    out.close();
    if (!out)
        throw std::runtime_error(fmt::format("cannot write {}", PartFile(part).string()));
}

bool SkillPlays::Collect(int levels, SkillOutcomes& outcomes, std::string& error)
{
    bool failed = false;
    for (int process : processes_)
    {
        int status = 0;
        if (::waitpid(process, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
    }
    processes_.clear();
    if (failed)
    {
        error = "a process of the simulated players failed";
        return false;
    }
    size_t skills = skills_.size();
    outcomes.assign(static_cast<size_t>(levels),
                    std::vector<std::vector<SkillOutcome>>(skills, std::vector<SkillOutcome>(runs_)));
    std::vector<char> seen(static_cast<size_t>(levels) * skills * static_cast<size_t>(runs_), 0);
    for (int part = 0; part < jobs_; ++part)
    {
        std::ifstream in(PartFile(part));
        std::string text;
        while (std::getline(in, text))
        {
            nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
            if (line.is_discarded())
                continue;
            int level = line.value("level", -1), skill = line.value("skill", -1), run = line.value("run", -1);
            if (level < 0 || level >= levels || skill < 0 || static_cast<size_t>(skill) >= skills || run < 0 ||
                run >= runs_)
                continue;
            SkillOutcome& outcome =
                outcomes[static_cast<size_t>(level)][static_cast<size_t>(skill)][static_cast<size_t>(run)];
            outcome.result = line.value("result", "-");
            outcome.clashedWith = line.value("clashedWith", "");
            outcome.reached = line.value("reached", 0.0f);
            outcome.error = line.value("error", "");
            seen[(static_cast<size_t>(level) * skills + static_cast<size_t>(skill)) * static_cast<size_t>(runs_) +
                 static_cast<size_t>(run)] = 1;
        }
    }
    for (char one : seen)
        if (!one)
        {
            error = "the simulated players' processes left plays out (the content changed while they played?)";
            return false;
        }
    return true;
}
} // namespace Breakwall
