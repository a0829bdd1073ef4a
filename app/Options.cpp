#include "app/Options.h"

#include <charconv>
#include <fmt/format.h>
#include <type_traits>

#include "app/PlayerSkill.h"
#include "engine/analytics/CollectorAddress.h"
#include "engine/base/NumberText.h"

namespace Breakwall
{
namespace
{
template <class T> bool ParseNumber(const std::string& text, T& value)
{
    if (text.empty())
        return false;
    if constexpr (std::is_floating_point_v<T>)
        return Engine::ParseNumber(text, value);
    else
    {
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        auto [last, error] = std::from_chars(begin, end, value);
        return error == std::errc() && last == end;
    }
}
} // namespace

const char* UsageText()
{
    return "usage: breakwall [options]\n"
           "  --headless             run without a window (needs --frames, --seconds or --replay)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of real time\n"
           "  --data-dir DIR         keep progress and preferences in DIR\n"
           "  --seed N               seed the random generator\n"
           "  --input FILE           a scripted pointer timeline (JSON lines)\n"
           "  --trace FILE           write what happened as JSON lines\n"
           "  --sound-file FILE      render what was heard to a WAV file (headless only)\n"
           "  --record FILE          record the play (JSON lines) so that --replay plays it again\n"
           "  --replay FILE          play a recording again, frame for frame (it gives the seed and level)\n"
           "  --frame-jitter N       vary the frame times as a window's vary, drawn from seed N (headless)\n"
           "  --fps N                run at a fixed frame time of 1/N seconds (headless, and --report)\n"
           "  --screenshot F:FILE    save frame F as a PNG (window only; repeatable)\n"
           "  --window WxH           the window's size in points (default 540x960)\n"
           "  --safe-area x,y,w,h    simulate a notch: the safe area in pixels\n"
           "  --level K              play from progress index K (nothing is stored by this)\n"
           "  --autoplay             let the bot play through the pointer\n"
           "  --skill NAME           the bot plays as a novice, casual or expert player would\n"
           "                         (implies --autoplay; the seed decides its slips)\n"
           "  --assets DIR           the content folder (default: found next to the program)\n"
           "  --collector URL        send play data to the collector at URL (http://host:port); without\n"
           "                         it, to the one the data folder's collector.txt names, if any\n"
           "  --report DIR           play every level headless (bot, and no play) and write the level\n"
           "                         report (levels.md and a chart per level) into DIR; fails when a\n"
           "                         level cannot be won, is won without play or leaves its bands\n"
           "  --runs N               --report: plays per skill and level (default 50)\n"
           "  --jobs N               --report: processes playing at once (default: the cores)\n"
           "  --overview FILE        draw the level of --level K (default 0) from above as a PNG\n"
           "  --watch                reload the current level when one of its files changes\n"
           "  --dev                  developer tools: the debug panel (the DEV button) and the\n"
           "                         overlay of figures (four fingers or the right mouse button\n"
           "                         show it, five fingers or the middle button hide it)\n"
           "  --strict               end with status 3 when an error was logged during the run\n"
           "exit status: 0 normal end, 1 the run could not start or failed, 2 bad arguments,\n"
           "3 errors logged (--strict)\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        auto value = [&](std::string& out) -> bool
        {
            if (i + 1 >= arguments.size())
            {
                error = fmt::format("{} needs a value", name);
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (name == "--headless")
            options.headless = true;
        else if (name == "--autoplay")
            options.autoplay = true;
        else if (name == "--dev")
            options.dev = true;
        else if (name == "--strict")
            options.strict = true;
        else if (name == "--help" || name == "-h")
            options.help = true;
        else if (name == "--watch")
            options.watch = true;
        else if (name == "--data-dir" || name == "--input" || name == "--trace" || name == "--assets" ||
                 name == "--sound-file" || name == "--report" || name == "--overview" || name == "--record" ||
                 name == "--replay" || name == "--collector")
        {
            if (!value(text))
                return false;
            if (text.empty())
            {
                error = fmt::format("{} needs a non-empty path", name);
                return false;
            }
            if (name == "--data-dir")
                options.dataDir = text;
            else if (name == "--input")
                options.inputFile = text;
            else if (name == "--trace")
                options.traceFile = text;
            else if (name == "--sound-file")
                options.soundFile = text;
            else if (name == "--report")
                options.reportDir = text;
            else if (name == "--overview")
                options.overviewFile = text;
            else if (name == "--record")
                options.recordFile = text;
            else if (name == "--replay")
                options.replayFile = text;
            else if (name == "--collector")
            {
                Engine::CollectorAddress address;
                if (!Engine::CollectorAddress::Parse(text, address, error))
                {
                    error = "--collector: " + error;
                    return false;
                }
                options.collector = text;
            }
            else
                options.assetsDir = text;
        }
        else if (name == "--skill")
        {
            if (!value(text))
                return false;
            if (!PlayerSkill::Named(text) || text == PlayerSkill::Perfect().name)
            {
                error = fmt::format("--skill expects novice, casual or expert, not '{}'", text);
                return false;
            }
            options.skill = text;
            options.autoplay = true;
        }
        else if (name == "--runs" || name == "--jobs")
        {
            int count = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, count) || count <= 0 || count > 10000)
            {
                error = fmt::format("{} expects an integer from 1 to 10000, not '{}'", name, text);
                return false;
            }
            (name == "--runs" ? options.runs : options.jobs) = count;
        }
        else if (name == "--seed" || name == "--frame-jitter")
        {
            uint64_t seed = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, seed))
            {
                error = fmt::format("{} expects a non-negative integer, not '{}'", name, text);
                return false;
            }
            (name == "--seed" ? options.seed : options.frameJitter) = seed;
        }
        else if (name == "--frames")
        {
            int64_t frames = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, frames) || frames <= 0)
            {
                error = fmt::format("--frames expects a positive integer, not '{}'", text);
                return false;
            }
            options.frames = frames;
        }
        else if (name == "--fps")
        {
            int fps = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, fps) || fps <= 0 || fps > 1000)
            {
                error = fmt::format("--fps expects a whole number of frames a second from 1 to 1000, not '{}'", text);
                return false;
            }
            options.fps = fps;
        }
        else if (name == "--seconds")
        {
            double seconds = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, seconds) || !(seconds > 0))
            {
                error = fmt::format("--seconds expects a positive number, not '{}'", text);
                return false;
            }
            options.seconds = seconds;
        }
        else if (name == "--level")
        {
            int32_t level = 0;
            if (!value(text))
                return false;
            if (!ParseNumber(text, level) || level < 0)
            {
                error = fmt::format("--level expects a non-negative integer, not '{}'", text);
                return false;
            }
            options.level = level;
        }
        else if (name == "--screenshot")
        {
            if (!value(text))
                return false;
            size_t colon = text.find(':');
            int64_t frame = 0;
            if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), frame) || frame < 0 ||
                colon + 1 >= text.size())
            {
                error = fmt::format("--screenshot expects FRAME:FILE, not '{}'", text);
                return false;
            }
            options.screenshots.emplace_back(frame, text.substr(colon + 1));
        }
        else if (name == "--safe-area")
        {
            Engine::ScreenRect area;
            std::string problem;
            if (!value(text))
                return false;
            if (!Engine::Screen::ParseSafeArea(text, area, problem))
            {
                error = fmt::format("--safe-area expects x,y,w,h in pixels: {}", problem);
                return false;
            }
            options.safeArea = area;
        }
        else if (name == "--window")
        {
            if (!value(text))
                return false;
            size_t x = text.find('x');
            int width = 0, height = 0;
            if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) ||
                !ParseNumber(text.substr(x + 1), height) || width <= 0 || height <= 0 || width > 16384 ||
                height > 16384)
            {
                error = fmt::format("--window expects WIDTHxHEIGHT in points, each from 1 to 16384, not '{}'", text);
                return false;
            }
            options.window = std::make_pair(width, height);
        }
        else
        {
            error = fmt::format("unknown argument '{}'", name);
            return false;
        }
    }
    if (options.reportDir || options.overviewFile)
    {
        // Each makes its own headless runs and then ends.
        if (options.reportDir && options.overviewFile)
        {
            error = "give --report or --overview, not both";
            return false;
        }
        if (options.headless || options.frames || options.seconds || options.inputFile || options.autoplay ||
            options.watch || !options.screenshots.empty() || options.traceFile || options.soundFile || options.window ||
            options.collector)
        {
            error = fmt::format("{} makes its own headless runs: give it without --headless, --frames, --seconds, "
                                "--input, --autoplay, --skill, --watch, --screenshot, --trace, --sound-file, --window "
                                "or --collector",
                                options.reportDir ? "--report" : "--overview");
            return false;
        }
        if (options.reportDir && options.level)
        {
            error = "--report plays every level: give it without --level";
            return false;
        }
        if (options.overviewFile && options.fps)
        {
            error = "--overview plays nothing: give it without --fps";
            return false;
        }
        if (!options.reportDir && (options.runs || options.jobs))
        {
            error = "--runs and --jobs are the report's: give them with --report";
            return false;
        }
        return true;
    }
    if (options.runs || options.jobs)
    {
        error = "--runs and --jobs are the report's: give them with --report";
        return false;
    }
    if (options.frames && options.seconds)
    {
        error = "give --frames or --seconds, not both";
        return false;
    }
    if (options.headless && !options.frames && !options.seconds && !options.replayFile)
    {
        error = "--headless needs --frames N, --seconds S or --replay FILE";
        return false;
    }
    if (options.replayFile && (options.inputFile || options.autoplay))
    {
        error = "--replay drives the pointer: give it without --input, --autoplay or --skill";
        return false;
    }
    if (options.replayFile && (options.seed || options.level))
    {
        error = "--replay starts from the recording's seed and level: give it without --seed or --level";
        return false;
    }
    if (options.replayFile && options.collector)
    {
        error = "--replay plays a recording again, which is no play to report: give it without --collector";
        return false;
    }
    if (options.replayFile && options.recordFile && *options.replayFile == *options.recordFile)
    {
        error = "--record would overwrite the recording that --replay reads";
        return false;
    }
    if (options.fps && (!options.headless || options.replayFile))
    {
        error = "--fps fixes a headless run's frame times: a window has its own and a replay its recorded ones";
        return false;
    }
    if (options.frameJitter && (!options.headless || options.replayFile))
    {
        error =
            "--frame-jitter varies a headless run's frame times: a window has its own and a replay its recorded ones";
        return false;
    }
    if (options.autoplay && options.inputFile)
    {
        error = "give --autoplay (or --skill) or --input, not both: each drives the pointer";
        return false;
    }
    if (!options.headless && options.soundFile)
    {
        error = "--sound-file renders a headless run: the window plays to the sound device";
        return false;
    }
    if (options.headless && !options.screenshots.empty())
    {
        error = "--screenshot needs the window: a headless run draws nothing";
        return false;
    }
    if (options.headless && options.window)
    {
        error = "--window needs the window: a headless run has none";
        return false;
    }
    return true;
}
} // namespace Breakwall
