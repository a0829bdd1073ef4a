// The writing side of DeviceStorage: the platform (and tests that stand in for one) installs
// the persistent data folder and the preference store. Game code reads them through
// DeviceStorage.h and never sets them.
#pragma once

#include <functional>
#include <string>

#include "engine/base/DeviceStorage.h"

namespace Engine
{
class DeviceStorageSetup
{
public:
    static void SetPersistentDataPath(std::string path);
    // Installs a store; the caller keeps it alive while it is installed. nullptr restores the
    // built-in in-memory store.
    static void SetPreferences(PreferenceStore* store);

    // ---- written files
    // Told the path of every file replaced as a whole (AtomicFile) once the replacement is in
    // place: a platform whose storage must be written through (the browser's) does so then.
    using FileListener = std::function<void(const std::string& path)>;
    // One listener at a time; an empty one removes it.
    static void SetFileListener(FileListener listener);
    static void FileReplaced(const std::string& path);
    // Told the path of a file that grew by appends (the analytics outbox), at a moment the
    // appending side picks, not after every append; the same listener hears it.
    static void FileAppended(const std::string& path);
};
} // namespace Engine
