// Whole-file replacement that never leaves a half-written file behind; DeviceStorageSetup is told of
// each replacement that succeeded.
//
// The new content goes to a temporary file in the same folder, which is written, flushed and
// synced to the device, then renamed over the target in one step. A failure at any step leaves
// the old file (or its absence) exactly as it was and removes the temporary file; the temporary
// files of a process killed during a replacement are removed by RemoveStaleTemporaries when the
// data folder is next opened. Used by the persistence library for its files and by the
// platform's preference store.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine
{
class AtomicFile
{
public:
    // The steps of a replacement, in order; a failure names the step it happened in.
    enum class Step
    {
        Create, // make the temporary file next to the target
        Write,  // write the whole content into it
        Sync,   // flush it to the device and close it
        Rename, // put it in the place of the target
    };

    // Replaces the content of the file at `path` with `content` (bytes as they are). Throws
    // std::system_error naming the path and the step when it fails; the old file stays whole.
    static void Replace(const std::string& path, std::string_view content);
    // As Replace, but reports a failure by false and its description in `error` (when given).
    static bool TryReplace(const std::string& path, std::string_view content, std::string* error = nullptr);

    // "create", "write", "sync" or "rename".
    static const char* StepName(Step step);

    // Removes the temporary files that replacements in `folder` left behind when their process
    // was killed before it could remove them (".<file>.<process id>.<n>.<n>.tmp" of processes
    // that no longer run); the temporary files of running processes stay. Returns how many went.
    static int RemoveStaleTemporaries(const std::string& folder);

    // ---- test seam
    // Called before each step with the target path; a non-zero result is an errno value that
    // makes the step fail as if the system had reported it. A failing write has already written
    // the first half of the content, as a full disk would. Test-only; nullptr removes it.
    using FaultInjector = std::function<int(Step step, const std::string& path)>;
    static void SetFaultInjector(FaultInjector injector);
};
} // namespace Engine
