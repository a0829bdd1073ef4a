// The log file recorder: keeps every message the application logs while it is enabled and, each
// time the application goes to the background after the first frame, writes them to
// "Debugger.txt" in the persistent data folder, followed by what the file held from earlier runs,
// so that a device's log of this and earlier runs can be collected.
//
// An entry is: a line break, the local date and time, a blank, the log type ("Warning"), a line
// break, the message and a line break, the stack trace and a line break. The file is the current
// run's entries, a line break, then the earlier content. Only the newest OldVersionLimit bytes of
// the earlier content are kept, cut where an entry begins, so the file stays bounded however
// many runs there are; the current run is always kept whole. The file is replaced atomically: a
// kill or a full disk during a write leaves the previous file as it was, and the next pause tries
// again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"

namespace General
{
class DebuggerComponent : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DebuggerComponent>& b)
    {
        b.Name("General.DebuggerComponent")
            .Base<Engine::Component>()
            .Field("keepOldVersion", &DebuggerComponent::keepOldVersion);
    }

    // How much of the earlier runs' log is kept behind the current run, in bytes.
    static constexpr size_t OldVersionLimit = size_t{1} << 20;

    ~DebuggerComponent() override;

    // ---- hooks
    // Starts recording; with keepOldVersion, reads the earlier content (once per component).
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    // Going to the background after the first frame writes the file; coming back writes nothing.
    void OnPause(bool pause) override;

    // Appends one entry for a message of the application's log.
    void HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogType type);

    // ---- read-only properties
    // The persistent data folder joined with the file name, built anew on every use.
    std::string Path() const;
    // The log text of the current run.
    const std::string& StringBuilder() const { return stringBuilder; }
    // The file's earlier content as read when recording started (bounded), or none.
    const std::optional<std::string>& OldVersion() const { return oldVersion; }
    bool KeepOldVersion() const { return keepOldVersion; }
    // True from the first frame on: the file is written only then.
    bool State() const { return state; }

private:
    void ReadOldVersion();
    void WriteFile();

    std::string stringBuilder;
    std::string fileName = "Debugger.txt";
    std::optional<std::string> oldVersion;
    std::string space = " ";
    bool keepOldVersion = true;
    bool state = false;

    int logListener = 0;             // the key of HandleLog among the log's listeners, 0 when none
    bool oldVersionRead = false;     // the earlier content is read on the first enabling only
    bool writeFailureLogged = false; // a failing write is reported once until one succeeds
};
} // namespace General
