#include "engine/base/DeviceStorageSetup.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/Path.h"

namespace Engine
{
namespace
{
std::string& DataPath()
{
    static std::string path = ".";
    return path;
}

MemoryPreferenceStore& BuiltinStore()
{
    static MemoryPreferenceStore store;
    return store;
}

DeviceStorageSetup::FileListener& CurrentFileListener()
{
    static DeviceStorageSetup::FileListener listener;
    return listener;
}

PreferenceStore*& CurrentStore()
{
    static PreferenceStore* store = nullptr;
    return store;
}
} // namespace

const std::string& DeviceStorage::PersistentDataPath()
{
    return DataPath();
}
void DeviceStorageSetup::SetPersistentDataPath(std::string path)
{
    DataPath() = std::move(path);
}

PreferenceStore& DeviceStorage::Preferences()
{
    PreferenceStore* store = CurrentStore();
    return store ? *store : BuiltinStore();
}

bool DeviceStorage::RemakeDataFolder(const std::string& path)
{
    const std::string& dataFolder = PersistentDataPath();
    if (dataFolder.empty() || Path::Directory(path) != dataFolder)
        return false;
    std::error_code error;
    return std::filesystem::create_directories(dataFolder, error) && !error;
}

void DeviceStorageSetup::SetPreferences(PreferenceStore* store)
{
    CurrentStore() = store;
}

void DeviceStorageSetup::SetFileListener(FileListener listener)
{
    CurrentFileListener() = std::move(listener);
}

void DeviceStorageSetup::FileReplaced(const std::string& path)
{
    if (const FileListener& listener = CurrentFileListener())
        listener(path);
}

void DeviceStorageSetup::FileAppended(const std::string& path)
{
    FileReplaced(path);
}
} // namespace Engine
