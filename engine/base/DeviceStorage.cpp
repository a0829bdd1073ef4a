#include "engine/base/DeviceStorageSetup.h"

#include <utility>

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
} // namespace Engine
