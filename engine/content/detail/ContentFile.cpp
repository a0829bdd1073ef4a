#include "engine/content/detail/ContentFile.h"

#include <fstream>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "engine/base/JsonNesting.h"
#include "engine/content/Resources.h"

namespace Engine::detail
{
namespace
{
// Where the parser is in the document: the open objects and arrays, and in each the member or
// index being read. Kept outside the parser's callback (which it copies) so that an error the
// parser raises itself can be placed too.
class ParseTrail
{
public:
    std::string Place() const
    {
        std::string place;
        for (const Level& level : levels_)
            place = level.isObject ? Member(place, level.key) : Member(place, level.index);
        return place;
    }

    // Follows one parse event; fails on a repeated member (which plain parsing would silently
    // keep the last of).
    void Follow(const ContentFile& file, Json::parse_event_t event, const Json& parsed)
    {
        switch (event)
        {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: levels_.push_back({event == Json::parse_event_t::object_start}); break;
        case Json::parse_event_t::key:
        {
            Level& level = levels_.back();
            level.key = parsed.get<std::string>();
            if (!level.keys.insert(level.key).second)
                file.Fail(Place(), fmt::format("the member '{}' appears twice", level.key));
            break;
        }
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            levels_.pop_back();
            ElementDone();
            break;
        case Json::parse_event_t::value: ElementDone(); break;
        }
    }

private:
    struct Level
    {
        bool isObject;
        size_t index = 0;
        std::string key;
        std::set<std::string, std::less<>> keys;
    };

    void ElementDone()
    {
        if (!levels_.empty() && !levels_.back().isObject)
            ++levels_.back().index;
    }

    std::vector<Level> levels_;
};

// "line 3, column 7" of a byte offset (1-based, as the parser reports it).
std::string LineAndColumn(const std::string& text, size_t byte)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// The parser's own words without its prefix ("[json.exception...] parse error at ...: ").
std::string ParserMessage(const std::string& what)
{
    size_t column = what.find("column ");
    size_t colon = column == std::string::npos ? what.find(": ") : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}
} // namespace

ContentFile::ContentFile(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file))
{
    std::ifstream stream(file_, std::ios::binary);
    if (!stream)
        Fail("", "the file cannot be read");
    // Read in one go at the file's size: copying it through a stream buffer goes a character
    // at a time, which in the page took most of a large file's load.
    std::string text;
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size > 0)
    {
        text.resize(static_cast<size_t>(size));
        stream.read(text.data(), size);
        text.resize(static_cast<size_t>(stream.gcount()));
    }
    if (stream.bad())
        Fail("", "the file cannot be read");

    if (size_t byte = FindTooDeepJson(text))
        Fail(LineAndColumn(text, byte), fmt::format("malformed JSON: nested deeper than {} levels", MaxJsonNesting));
    ParseTrail trail;
    try
    {
        document_ = Json::parse(text,
                                [this, &trail](int, Json::parse_event_t event, Json& parsed)
                                {
                                    trail.Follow(*this, event, parsed);
                                    return true;
                                });
    }
    catch (const Json::parse_error& error)
    {
        Fail(LineAndColumn(text, error.byte), "malformed JSON: " + ParserMessage(error.what()));
    }
    catch (const Json::out_of_range& error)
    {
        // A number too large for a double ("1e400"): the parser names the number, not its place.
        std::string what = error.what();
        size_t open = what.find('\'');
        size_t close = what.rfind('\'');
        std::string number = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
        Fail(trail.Place(), fmt::format("the number {} is out of range (too large for a double)", number));
    }
    catch (const Json::exception& error)
    {
        Fail(trail.Place(), "malformed JSON: " + ParserMessage(error.what()));
    }

    if (!document_.is_object())
        Fail("", "expected an object with a member \"type\", found " + JsonKindName(document_));
    auto type = document_.find("type");
    if (type == document_.end())
        Fail("", "missing member \"type\" (the type of what the file holds)");
    if (!type->is_string())
        Fail("/type", "expected a type name, found " + JsonKindName(*type));
    typeName_ = type->get<std::string>();
}

void ContentFile::Fail(const std::string& place, const std::string& message) const
{
    throw ContentError(file_, place, message);
}

std::string Member(const std::string& place, std::string_view key)
{
    std::string result = place + "/";
    for (char c : key)
    {
        if (c == '~')
            result += "~0";
        else if (c == '/')
            result += "~1";
        else
            result += c;
    }
    return result;
}

std::string Member(const std::string& place, size_t index)
{
    return fmt::format("{}/{}", place, index);
}

std::string JoinNames(std::span<const std::string_view> names)
{
    std::string joined;
    for (std::string_view name : names)
        joined += (joined.empty() ? "" : ", ") + std::string(name);
    return joined;
}
} // namespace Engine::detail
