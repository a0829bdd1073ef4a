#include "game/diagnostics/DebuggerComponent.h"

#include <cctype>
#include <ctime>
#include <fstream>
#include <string_view>

#include "engine/base/AtomicFile.h"
#include "engine/base/DeviceStorage.h"
#include "engine/base/Path.h"
#include "engine/base/Utf8.h"

namespace General
{
namespace
{
constexpr const char* DateTimeFormat = "%Y-%m-%d %H:%M:%S"; // 19 characters
constexpr size_t DateTimeLength = 19;
// More than an entry's first line needs, so that one beginning at the limit is still recognised.
constexpr size_t HeaderRoom = 64;

std::string LocalDateTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    size_t length = std::strftime(text, sizeof text, DateTimeFormat, &local);
    return std::string(text, length);
}

// Whether `text` holds an entry's first line at `at`: the date and time as HandleLog writes
// them, one blank, a log type name and a line break.
bool IsEntryHeader(std::string_view text, size_t at)
{
    static constexpr std::string_view Shape = "dddd-dd-dd dd:dd:dd";
    if (at + DateTimeLength + 1 > text.size())
        return false;
    for (size_t i = 0; i < DateTimeLength; ++i)
    {
        char c = text[at + i];
        if (Shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != Shape[i])
            return false;
    }
    std::string_view rest = text.substr(at + DateTimeLength);
    if (rest.empty() || rest[0] != ' ')
        return false;
    rest.remove_prefix(1);
    for (Engine::LogType type : {Engine::LogType::Log, Engine::LogType::Warning, Engine::LogType::Error,
                                 Engine::LogType::Assert, Engine::LogType::Exception})
    {
        std::string_view name = Engine::LogTypeName(type);
        if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '\n')
            return true;
    }
    return false;
}

// The newest part of earlier runs' log (the front of the file) that fits in `limit` bytes, cut
// just before an entry begins. Content without a recognisable entry there is cut after its last
// whole line instead.
std::string KeepNewest(std::string text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // An entry begins with a line break after the line break that ended what came before.
    for (size_t pair = text.rfind("\n\n", limit - 1); pair != std::string::npos;
         pair = pair == 0 ? std::string::npos : text.rfind("\n\n", pair - 1))
    {
        size_t start = pair + 1;
        if (IsEntryHeader(text, start + 1))
        {
            text.resize(start);
            return text;
        }
    }
    size_t lineEnd = text.rfind('\n', limit - 1);
    text.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
    return text;
}
} // namespace

DebuggerComponent::~DebuggerComponent()
{
    if (logListener)
        Engine::Debug::RemoveListener(logListener);
}

std::string DebuggerComponent::Path() const
{
    return Engine::Path::Combine(Engine::DeviceStorage::PersistentDataPath(), fileName);
}

// ---- hooks -------------------------------------------------------------------------------------

void DebuggerComponent::OnEnable()
{
    if (!logListener)
        logListener =
            Engine::Debug::AddListener([this](const std::string& logString, const std::string& stackTrace,
                                              Engine::LogType type) { HandleLog(logString, stackTrace, type); });
    // Read once: after the first pause the file holds this run's own log, which a second
    // reading would put behind the run a second time.
    if (keepOldVersion && !oldVersionRead)
    {
        oldVersionRead = true;
        ReadOldVersion();
    }
}

void DebuggerComponent::OnDisable()
{
    if (logListener)
        Engine::Debug::RemoveListener(logListener);
    logListener = 0;
}

void DebuggerComponent::OnFirstFrame()
{
    state = true;
}

void DebuggerComponent::OnPause(bool pause)
{
    if (pause && state)
        WriteFile();
}

void DebuggerComponent::HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogType type)
{
    stringBuilder += '\n';
    stringBuilder += LocalDateTime();
    stringBuilder += space;
    stringBuilder += Engine::LogTypeName(type);
    stringBuilder += '\n';
    // The file is UTF-8: a message that carries other bytes (a file's name or content in another
    // encoding) has them written as U+FFFD.
    stringBuilder += Engine::ReplaceInvalidUtf8(logString);
    stringBuilder += '\n';
    stringBuilder += Engine::ReplaceInvalidUtf8(stackTrace);
    stringBuilder += '\n';
}

// ---- the file ----------------------------------------------------------------------------------

void DebuggerComponent::ReadOldVersion()
{
    // Only the front of a file matters: what lies past the limit would be cut anyway.
    std::ifstream in(Path(), std::ios::binary);
    if (!in)
        return;
    std::string text(OldVersionLimit + HeaderRoom, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return;
    text.resize(static_cast<size_t>(in.gcount()));
    // A file written before its messages were kept to UTF-8 is repaired once, here, so that what
    // is carried over is UTF-8 too.
    oldVersion = KeepNewest(Engine::ReplaceInvalidUtf8(text), OldVersionLimit);
}

void DebuggerComponent::WriteFile()
{
    std::string text;
    text.reserve(stringBuilder.size() + 1 + (oldVersion ? oldVersion->size() : 0));
    text += stringBuilder;
    text += '\n';
    if (oldVersion)
        text += *oldVersion;
    std::string error;
    if (Engine::AtomicFile::TryReplace(Path(), text, &error))
    {
        writeFailureLogged = false;
        return;
    }
    // The file keeps its previous content and the buffer its own; the next pause tries again.
    // Said once, not at every pause that fails the same way.
    if (!writeFailureLogged)
    {
        writeFailureLogged = true;
        Engine::Debug::LogWarning(error + "; the log is kept and written again at the next pause.");
    }
}
} // namespace General
