#include "engine/analytics/AnalyticsRecord.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Utf8.h"

namespace Engine
{
namespace
{
// `text` as a JSON string: quoted, escaped, and with bytes that are not UTF-8 written as U+FFFD
// (the collector refuses a batch that is not UTF-8).
void AppendString(std::string& line, std::string_view text)
{
    constexpr char Hex[] = "0123456789abcdef";
    line += '"';
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
        {
            char32_t codePoint = 0;
            size_t length = DecodeUtf8(text, i, codePoint);
            if (length == 0)
            {
                line += "\\ufffd";
                ++i;
            }
            else
            {
                line.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c)
        {
        case '"': line += "\\\""; break;
        case '\\': line += "\\\\"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default:
            if (c < 0x20)
            {
                line += "\\u00";
                line += Hex[c >> 4];
                line += Hex[c & 15];
            }
            else
            {
                line += static_cast<char>(c);
            }
        }
        ++i;
    }
    line += '"';
}

template <class T> void AppendNumber(std::string& line, T value)
{
    char digits[40];
    char* end = fmt::format_to_n(digits, sizeof digits, "{}", value).out;
    line.append(digits, end);
}

void AppendValue(std::string& line, const AnalyticsValue& value)
{
    std::visit(
        [&line](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                AppendString(line, v);
            else if constexpr (std::is_same_v<T, bool>)
                line += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, double>)
            {
                // JSON has no infinities or NaN; a whole number keeps its point, so that readers
                // take it for the floating-point value it is.
                if (!std::isfinite(v))
                    line += "null";
                else
                {
                    size_t start = line.size();
                    AppendNumber(line, v);
                    if (line.find_first_of(".e", start) == std::string::npos)
                        line += ".0";
                }
            }
            else
                AppendNumber(line, v);
        },
        value);
}

// Opens the next member of the object being written: its key, quoted, and the colon.
void Key(std::string& line, std::string_view key)
{
    if (line.back() != '{')
        line += ',';
    AppendString(line, key);
    line += ':';
}

void AppendParameter(std::string& line, const AnalyticsTextParameter& parameter)
{
    Key(line, parameter.name);
    AppendString(line, parameter.value);
}

void AppendParameter(std::string& line, const std::pair<std::string, AnalyticsValue>& parameter)
{
    Key(line, parameter.first);
    AppendValue(line, parameter.second);
}

// The members every event shares, then its parameters.
template <class Parameters>
void WriteEventLine(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t seq,
                    int64_t time, std::string_view service, std::string_view name, const Parameters& parameters)
{
    line.clear();
    line += '{';
    Key(line, "id");
    AppendString(line, id);
    Key(line, "player");
    AppendString(line, envelope.player);
    Key(line, "session");
    AppendString(line, envelope.session);
    Key(line, "seq");
    AppendNumber(line, seq);
    Key(line, "build");
    AppendString(line, envelope.build);
    Key(line, "time");
    AppendNumber(line, time);
    Key(line, "service");
    AppendString(line, service);
    Key(line, "name");
    AppendString(line, name);
    Key(line, "parameters");
    line += '{';
    for (const auto& parameter : parameters)
        AppendParameter(line, parameter);
    line += "}}\n";
}
} // namespace

void AnalyticsRecord::WriteEvent(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t seq,
                                 int64_t time, std::string_view name,
                                 const std::vector<AnalyticsTextParameter>& parameters)
{
    WriteEventLine(line, id, envelope, seq, time, "first", name, parameters);
}

void AnalyticsRecord::WriteEvent(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope, int64_t seq,
                                 int64_t time, std::string_view name, const AnalyticsParameters& parameters)
{
    WriteEventLine(line, id, envelope, seq, time, "second", name, parameters);
}

void AnalyticsRecord::WriteDropped(std::string& line, std::string_view id, const AnalyticsEnvelope& envelope,
                                   int64_t time, int64_t dropped)
{
    line.clear();
    line += '{';
    Key(line, "id");
    AppendString(line, id);
    Key(line, "player");
    AppendString(line, envelope.player);
    Key(line, "build");
    AppendString(line, envelope.build);
    Key(line, "time");
    AppendNumber(line, time);
    Key(line, "dropped");
    AppendNumber(line, dropped);
    line += "}\n";
}

bool AnalyticsRecord::IsId(std::string_view text)
{
    if (text.size() != IdLength)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string_view AnalyticsRecord::Id(std::string_view line)
{
    constexpr std::string_view Lead = "{\"id\":\"";
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    // A whole record starts with its id and ends with the object's closing brace; a line cut
    // short by a kill ends anywhere else.
    if (!line.starts_with(Lead) || line.size() < Lead.size() + IdLength + 2 || line.back() != '}' ||
        line[Lead.size() + IdLength] != '"')
        return {};
    std::string_view id = line.substr(Lead.size(), IdLength);
    return IsId(id) ? id : std::string_view();
}

int64_t AnalyticsRecord::Now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace Engine
