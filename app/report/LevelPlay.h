// One headless play of a level, watched frame by frame: with the bot, or with a single tap that
// starts the level and no play after it. The level report is made of these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayerSkill.h"
#include "app/report/LevelFacts.h"

namespace Breakwall
{
struct TrackPoint
{
    double time = 0;    // game time
    float distance = 0; // of the character along the road
    float offset = 0;   // sideways
};

struct LevelPlay
{
    bool started = false;            // the session and the level were made
    std::string error;               // why not
    std::vector<std::string> errors; // errors the game logged while it played
    std::string result = "-";        // "Win", "Lose", or "-" when the time ran out first
    double startTime = -1;           // the first press started the run
    double finishTime = -1;          // the character passed the finish gate
    double resultTime = -1;
    std::string clashedWith; // the wall the character ran into, when it did
    LevelFacts facts;        // measured right after the level was made
    std::vector<TrackPoint> track;
    std::vector<double> burstTimes;    // per wall of `facts`; -1 for walls that never burst
    std::vector<double> firstHitTimes; // when each wall first lost health; -1 for never

    double RunningTime() const { return finishTime >= 0 && startTime >= 0 ? finishTime - startTime : -1; }
    // When the character's front reached wall `index` (-1 when it never did).
    double ReachTime(size_t index) const;
    // How far the character's body kept from wall `index` while passing it (negative: it
    // touched); a large number when it never came alongside.
    float Clearance(size_t index) const;
};

// How the plays are made: the content folder (found as the game finds it when not given), the
// seed, and how much game time a play may take at most.
struct PlaySettings
{
    std::optional<std::string> assetsDir;
    uint64_t seed = 1;
    // A fixed frame time of 1 / fps for every play; 0 plays at the game's target frame rate.
    int fps = 0;
    // The bot plays with the limits of the skill of this name ("perfect": none).
    std::string skill = PlayerSkill::Perfect().name;
    double maxSeconds = 150;
    // A scripted pointer timeline (JSON lines, as --input reads them) played in place of the
    // single tap of a play without the bot.
    std::string inputTimeline;
    // Game time the play goes on after its result (the screens that follow it).
    double afterResult = 0.2;
    // Called after every frame, while the session is still running: tests look at the world.
    std::function<void(const LevelPlay&)> watch;
};

// Plays level `index` (a progress index) headless: with the bot when `bot`, else with one tap
// that starts the run (or the settings' timeline). `folder` is a scratch folder for the run's
// progress file and input.
LevelPlay PlayLevel(int index, bool bot, const PlaySettings& settings, const std::filesystem::path& folder);

// The number of level configurations of the content.
int CountLevels(const PlaySettings& settings, const std::filesystem::path& folder);
} // namespace Breakwall
