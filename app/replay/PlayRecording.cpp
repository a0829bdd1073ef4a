#include "app/replay/PlayRecording.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Hash.h"
#include "engine/base/JsonNesting.h"

namespace Breakwall
{
namespace
{
using Json = nlohmann::ordered_json;

// Every field of the pointer is written and read below; a new one must be too, or a replay
// would lose it.
struct PointerFieldsRecorded
{
    bool primaryHeld;
    Engine::Vector2 primaryPosition;
    bool secondaryHeld;
    bool middleHeld;
    int touchCount;
    bool backHeld;
    int otherFingerCount;
    std::array<Engine::PointerState::Finger, Engine::PointerState::MaxOtherFingers> otherFingers;
};
static_assert(sizeof(Engine::PointerState) == sizeof(PointerFieldsRecorded),
              "PointerState has a field the recording does not keep: add it to FrameLine and Reader::Frame");

// Numbers are written as doubles: the shortest text that reads back as the same double, so a
// float comes back bit for bit.
double Exact(float value)
{
    return static_cast<double>(value);
}

std::string Hex(uint64_t value)
{
    return fmt::format("{:016x}", value);
}

// The pointer's position as a recording may hold it: wider than any screen, well inside a float.
constexpr double MaxPointerPixels = 1e6;

// A whole number within [low, high], its range checked on the number as written (before it is
// narrowed to the field that keeps it).
bool WholeNumberIn(const Json& json, int64_t low, int64_t high, int64_t& value)
{
    if (json.is_number_unsigned())
    {
        if (json.get<uint64_t>() > static_cast<uint64_t>(high))
            return false;
        value = static_cast<int64_t>(json.get<uint64_t>());
        return value >= low;
    }
    if (!json.is_number_integer())
        return false;
    value = json.get<int64_t>();
    return value >= low && value <= high;
}

bool ReadHex(const std::string& text, uint64_t& value)
{
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    value = std::stoull(text, nullptr, 16);
    return true;
}

// Reads the lines of a recording, naming the file and line of the first thing wrong.
class Reader
{
public:
    Reader(PlayRecording& recording, const std::string& file, std::string& error)
        : recording_(recording), file_(file), error_(error)
    {
    }

    bool Line(const std::string& text, int number)
    {
        number_ = number;
        if (size_t column = Engine::FindTooDeepJson(text))
            return Fail(fmt::format("column {}: nested deeper than {} levels", column, Engine::MaxJsonNesting));
        Json json = Json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return Fail("expected one JSON object per line");
        if (!started_)
            return Start(json);
        if (json.contains("content"))
            return Content(json);
        if (json.contains("frame"))
            return Frame(json);
        return Fail("expected a \"frame\" or \"content\" line");
    }

    bool Finish()
    {
        if (!started_)
        {
            error_ = fmt::format("{}: not a recording: it is empty", file_);
            return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& what)
    {
        error_ = fmt::format("{}:{}: {}", file_, number_, what);
        return false;
    }

    bool Unknown(const Json& json, std::initializer_list<const char*> known)
    {
        for (const auto& [key, value] : json.items())
        {
            bool found = false;
            for (const char* name : known)
                found = found || key == name;
            if (!found)
            {
                std::string list;
                for (const char* name : known)
                    list += (list.empty() ? "" : ", ") + std::string(name);
                return !Fail(fmt::format("unknown member \"{}\" (expected {})", key, list));
            }
        }
        return false;
    }

    // "fingers": [[id, x, y], ...], the other fingers beside the primary one.
    bool Fingers(const Json& json, Engine::PointerState& pointer)
    {
        const std::string expected = fmt::format(
            "\"fingers\" must be a list of at most {} [id, x, y]: an id from 1 and a position in pixels from {} to {}",
            Engine::PointerState::MaxOtherFingers, -MaxPointerPixels, MaxPointerPixels);
        if (!json.is_array() || json.empty() || json.size() > Engine::PointerState::MaxOtherFingers)
            return Fail(expected);
        for (const Json& finger : json)
        {
            int64_t id = 0;
            if (!finger.is_array() || finger.size() != 3 || !WholeNumberIn(finger[0], 1, INT32_MAX, id) ||
                !finger[1].is_number() || !finger[2].is_number() ||
                !(std::abs(finger[1].get<double>()) <= MaxPointerPixels) ||
                !(std::abs(finger[2].get<double>()) <= MaxPointerPixels))
                return Fail(expected);
            pointer.otherFingers[static_cast<size_t>(pointer.otherFingerCount++)] = {
                static_cast<int>(id), Engine::Vector2(static_cast<float>(finger[1].get<double>()),
                                                      static_cast<float>(finger[2].get<double>()))};
        }
        return true;
    }

    bool Start(const Json& json)
    {
        if (!json.contains("recording") || !json["recording"].is_string() || json["recording"] != "breakwall")
            return Fail("not a recording of a play: the first line has no \"recording\":\"breakwall\"");
        int64_t version = 0;
        if (!json.contains("version") || !WholeNumberIn(json["version"], INT64_MIN, INT64_MAX, version))
            return Fail("\"version\" must be a whole number");
        if (version < PlayRecording::OldestVersion || version > PlayRecording::Version)
            return Fail(fmt::format("the recording is of version {}; this game reads versions {} to {}",
                                    json["version"].dump(), PlayRecording::OldestVersion, PlayRecording::Version));
        recording_.version = static_cast<int>(version);
        if (Unknown(json, {"recording", "version", "seed", "progress", "screen", "safeArea", "paused", "preferences"}))
            return false;
        if (!json.contains("seed") || !json["seed"].is_number_unsigned())
            return Fail("\"seed\" must be a whole number, 0 or more");
        recording_.seed = json["seed"].get<uint64_t>();
        int64_t progress = 0;
        if (!json.contains("progress") || !WholeNumberIn(json["progress"], 0, INT32_MAX, progress))
            return Fail(fmt::format("\"progress\" must be a whole number from 0 to {}", INT32_MAX));
        recording_.progress = static_cast<int32_t>(progress);
        std::pair<int, int> screen;
        if (!json.contains("screen") || !ReadScreen(json["screen"], screen))
            return Fail("\"screen\" must be [width, height] in pixels, each from 1 to 16384");
        std::tie(recording_.screenWidth, recording_.screenHeight) = screen;
        if (json.contains("safeArea"))
        {
            const Json& area = json["safeArea"];
            bool good = area.is_array() && area.size() == 4;
            for (size_t i = 0; good && i < 4; ++i)
                good = area[i].is_number() && area[i].get<double>() >= 0 && area[i].get<double>() <= 16384;
            if (!good)
                return Fail("\"safeArea\" must be [x, y, width, height] in pixels");
            recording_.safeArea = Engine::ScreenRect{area[0].get<float>(), area[1].get<float>(), area[2].get<float>(),
                                                     area[3].get<float>()};
        }
        if (json.contains("paused") && !json["paused"].is_boolean())
            return Fail("\"paused\" must be true or false");
        recording_.startsPaused = json.value("paused", false);
        if (json.contains("preferences"))
        {
            if (!json["preferences"].is_object())
                return Fail("\"preferences\" must map each key of the preference store to its value");
            for (const auto& [key, value] : json["preferences"].items())
            {
                if (!value.is_string())
                    return Fail(fmt::format("the preference \"{}\" must be a text", key));
                recording_.preferences.emplace_back(key, value.get<std::string>());
            }
        }
        started_ = true;
        return true;
    }

    bool Content(const Json& json)
    {
        if (Unknown(json, {"content"}))
            return false;
        const Json& files = json["content"];
        if (!files.is_object())
            return Fail("\"content\" must map each file to its hash");
        for (const auto& [file, hash] : files.items())
        {
            uint64_t ignored = 0;
            if (file.empty() || !hash.is_string() || !ReadHex(hash.get<std::string>(), ignored))
                return Fail(fmt::format("the hash of \"{}\" must be 16 hex digits", file));
            recording_.content.emplace_back(file, hash.get<std::string>());
        }
        return true;
    }

    bool Frame(const Json& json)
    {
        if (Unknown(json, {"frame", "dt", "x", "y", "held", "touches", "fingers", "right", "middle", "back", "screen",
                           "pause", "check"}))
            return false;
        const int64_t expected = static_cast<int64_t>(recording_.frames.size()) + 1;
        int64_t number = 0;
        if (!WholeNumberIn(json["frame"], 1, INT64_MAX, number) || number != expected)
            return Fail(fmt::format("expected frame {} here, found {}", expected, json["frame"].dump()));
        RecordedFrame frame;
        // The range is checked on the seconds as the frame keeps them: a time too short for a
        // float would be kept as 0, which a recording of this play could not hold.
        if (!json.contains("dt") || !json["dt"].is_number())
            return Fail("\"dt\" must be the frame's seconds, above 0 and at most 10");
        frame.seconds = static_cast<float>(json["dt"].get<double>());
        if (!(frame.seconds > 0) || frame.seconds > 10)
            return Fail("\"dt\" must be the frame's seconds, above 0 and at most 10");
        for (const char* axis : {"x", "y"})
            if (!json.contains(axis) || !json[axis].is_number() ||
                !(std::abs(json[axis].get<double>()) <= MaxPointerPixels))
                return Fail(fmt::format("\"{}\" must be the pointer's position in pixels, from {} to {}", axis,
                                        -MaxPointerPixels, MaxPointerPixels));
        frame.pointer.primaryPosition =
            Engine::Vector2(static_cast<float>(json["x"].get<double>()), static_cast<float>(json["y"].get<double>()));
        if (!ReadFlag(json, "held", true, frame.pointer.primaryHeld) ||
            !ReadFlag(json, "right", false, frame.pointer.secondaryHeld) ||
            !ReadFlag(json, "middle", false, frame.pointer.middleHeld) ||
            !ReadFlag(json, "back", false, frame.pointer.backHeld))
            return false;
        int64_t touches = 0;
        if (!json.contains("touches") ||
            !WholeNumberIn(json["touches"], 0, Engine::PointerState::MaxTouchCount, touches))
            return Fail(
                fmt::format("\"touches\" must be a whole number from 0 to {}", Engine::PointerState::MaxTouchCount));
        frame.pointer.touchCount = static_cast<int>(touches);
        if (json.contains("fingers") && !Fingers(json["fingers"], frame.pointer))
            return false;
        if (json.contains("screen"))
        {
            std::pair<int, int> screen;
            if (!ReadScreen(json["screen"], screen))
                return Fail("\"screen\" must be [width, height] in pixels, each from 1 to 16384");
            frame.screen = screen;
        }
        if (json.contains("pause"))
        {
            const Json& changes = json["pause"];
            if (!changes.is_array() || changes.empty())
                return Fail("\"pause\" must be a list of true (to the background) and false (back)");
            for (const Json& change : changes)
            {
                if (!change.is_boolean())
                    return Fail("\"pause\" must be a list of true (to the background) and false (back)");
                frame.backgroundChanges.push_back(change.get<bool>());
            }
        }
        if (json.contains("check"))
        {
            uint64_t check = 0;
            if (!json["check"].is_string() || !ReadHex(json["check"].get<std::string>(), check))
                return Fail("\"check\" must be 16 hex digits");
            frame.check = check;
        }
        recording_.frames.push_back(std::move(frame));
        return true;
    }

    bool ReadFlag(const Json& json, const char* name, bool required, bool& flag)
    {
        if (!json.contains(name))
        {
            if (required)
                return Fail(fmt::format("missing \"{}\"", name));
            flag = false;
            return true;
        }
        if (!json[name].is_boolean())
            return Fail(fmt::format("\"{}\" must be true or false", name));
        flag = json[name].get<bool>();
        return true;
    }

    static bool ReadScreen(const Json& json, std::pair<int, int>& screen)
    {
        if (!json.is_array() || json.size() != 2 || !json[0].is_number_integer() || !json[1].is_number_integer())
            return false;
        int64_t width = json[0].get<int64_t>(), height = json[1].get<int64_t>();
        if (width < 1 || height < 1 || width > 16384 || height > 16384)
            return false;
        screen = {static_cast<int>(width), static_cast<int>(height)};
        return true;
    }

    PlayRecording& recording_;
    const std::string& file_;
    std::string& error_;
    int number_ = 0;
    bool started_ = false;
};
} // namespace

bool PlayRecording::Load(const std::string& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = fmt::format("{}: cannot read the recording", file);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, error);
}

bool PlayRecording::Parse(const std::string& text, const std::string& file, std::string& error)
{
    *this = PlayRecording{};
    Reader reader(*this, file, error);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!reader.Line(line, number))
            return false;
    }
    return reader.Finish();
}

std::string StartLine(const PlayRecording& recording)
{
    Json json;
    json["recording"] = "breakwall";
    json["version"] = recording.version;
    json["seed"] = recording.seed;
    json["progress"] = recording.progress;
    json["screen"] = {recording.screenWidth, recording.screenHeight};
    if (const auto& area = recording.safeArea)
        json["safeArea"] = {Exact(area->x), Exact(area->y), Exact(area->width), Exact(area->height)};
    json["paused"] = recording.startsPaused;
    if (!recording.preferences.empty())
    {
        Json preferences = Json::object();
        for (const auto& [key, value] : recording.preferences)
            preferences[key] = value;
        json["preferences"] = preferences;
    }
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ContentLine(const std::vector<std::pair<std::string, std::string>>& files)
{
    Json content = Json::object();
    for (const auto& [file, hash] : files)
        content[file] = hash;
    Json json;
    json["content"] = content;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FrameLine(int64_t frame, const RecordedFrame& recorded)
{
    const Engine::PointerState& pointer = recorded.pointer;
    Json json;
    json["frame"] = frame;
    json["dt"] = Exact(recorded.seconds);
    json["x"] = Exact(pointer.primaryPosition.x);
    json["y"] = Exact(pointer.primaryPosition.y);
    json["held"] = pointer.primaryHeld;
    json["touches"] = pointer.touchCount;
    if (pointer.otherFingerCount > 0)
    {
        Json fingers = Json::array();
        for (int i = 0; i < pointer.otherFingerCount; ++i)
        {
            const Engine::PointerState::Finger& finger = pointer.otherFingers[static_cast<size_t>(i)];
            fingers.push_back({finger.id, Exact(finger.position.x), Exact(finger.position.y)});
        }
        json["fingers"] = fingers;
    }
    if (pointer.secondaryHeld)
        json["right"] = true;
    if (pointer.middleHeld)
        json["middle"] = true;
    if (pointer.backHeld)
        json["back"] = true;
    if (recorded.screen)
        json["screen"] = {recorded.screen->first, recorded.screen->second};
    if (!recorded.backgroundChanges.empty())
    {
        Json changes = Json::array();
        for (bool change : recorded.backgroundChanges)
            changes.push_back(change);
        json["pause"] = changes;
    }
    if (recorded.check)
        json["check"] = Hex(*recorded.check);
    return json.dump();
}

std::string FileHash(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    Engine::ByteHash hash;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        hash.AddBytes(buffer, static_cast<size_t>(in.gcount()));
        if (in.eof())
            break;
    }
    return Hex(hash.value);
}
} // namespace Breakwall
