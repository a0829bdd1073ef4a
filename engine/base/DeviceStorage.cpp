#include "engine/base/DeviceStorageSetup.h"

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
} // namespace Engine
