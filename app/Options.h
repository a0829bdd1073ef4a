// The command line of breakwall.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Screen.h"

namespace Breakwall
{
struct Options
{
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::string> inputFile;
    std::optional<std::string> traceFile;
    std::optional<std::string> soundFile;                     // headless: the mix rendered to this WAV file
    std::optional<std::string> recordFile;                    // the play recorded to this file
    std::optional<std::string> replayFile;                    // the play of this recording replayed
    std::optional<uint64_t> frameJitter;                      // headless: frame times varied from this seed
    std::optional<int> fps;                                   // headless: a fixed frame time of 1 / fps
    std::vector<std::pair<int64_t, std::string>> screenshots; // frame, PNG file
    std::optional<Engine::ScreenRect> safeArea;
    std::optional<std::pair<int, int>> window; // width, height in points
    std::optional<std::string> assetsDir;
    std::optional<std::string> collector; // where play data goes (else the data folder's collector.txt)
    std::optional<int32_t> level;
    bool autoplay = false;
    // The bot plays with the limits of this skill ("novice", "casual", "expert"; --skill implies
    // --autoplay); without one it plays without fault.
    std::optional<std::string> skill;
    // Designer tools: the level report into a folder, a picture of the level from above, and a
    // window run that reloads the current level when one of its files changes.
    std::optional<std::string> reportDir;
    std::optional<std::string> overviewFile;
    // The report: the plays of each skill on each level, and how many processes play them.
    std::optional<int> runs;
    std::optional<int> jobs;
    bool watch = false;
    bool dev = false;
    bool strict = false;
    bool help = false;
};

// Parses the arguments after the program name; on a bad argument returns false with a message
// that names it.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

const char* UsageText();
} // namespace Breakwall
