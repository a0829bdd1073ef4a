// The simulated players' part of the level report: every level played `runs` times by each
// measured skill, in several processes at once. Each play has a seed of its own, made from the
// report's seed, the level, the skill and the run, so that what a play does depends neither on the
// process that played it nor on how many processes there were: the report is the same however it
// is spread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PlayerSkill.h"
#include "app/report/LevelPlay.h"

namespace Breakwall
{
// What one play of a simulated player came to.
struct SkillOutcome
{
    std::string result = "-"; // "Win", "Lose", or "-" when the time ran out or it did not start
    std::string clashedWith;  // the wall it ran into, when it did
    float reached = 0;        // how far it got: 0 at the start, 1 at the finish
    std::string error;        // why it did not start, or the first error the game logged
};

// outcomes[level][skill][run]
using SkillOutcomes = std::vector<std::vector<std::vector<SkillOutcome>>>;

uint64_t SkillPlaySeed(uint64_t seed, int level, int skill, int run);

// Starts `jobs` processes (fork) that play every level of the content, each skill `runs` times,
// and returns at once; Collect waits for them and gathers what they played. Start it before the
// caller makes any session of its own, so that no thread of a session is running when the
// processes are made.
class SkillPlays
{
public:
    SkillPlays(std::vector<PlayerSkill> skills, int runs, int jobs, PlaySettings settings,
               std::filesystem::path scratch);
    ~SkillPlays();
    SkillPlays(const SkillPlays&) = delete;
    SkillPlays& operator=(const SkillPlays&) = delete;

    // False with `error` set when a process could not be started.
    bool Start(std::string& error);
    // The plays of levels 0 .. levels-1; false with `error` set when a process failed or a play
    // is missing.
    bool Collect(int levels, SkillOutcomes& outcomes, std::string& error);

    const std::vector<PlayerSkill>& Skills() const { return skills_; }

private:
    // The plays of process `part` (every jobs-th play, from the part-th), written to its file.
    void PlayPart(int part) const;
    std::filesystem::path PartFile(int part) const;

    std::vector<PlayerSkill> skills_;
    int runs_;
    int jobs_;
    PlaySettings settings_;
    std::filesystem::path scratch_;
    std::vector<int> processes_;
};

// How far along the road a play got, from its start to the finish (0 .. 1).
float ShareReached(const LevelPlay& play);

// The processes the machine lets this program run at once (its CPU affinity).
int UsableCores();
} // namespace Breakwall
