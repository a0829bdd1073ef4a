// The writing side of DeviceStorage: the platform (and tests that stand in for one) installs
// the persistent data folder and the preference store. Game code reads them through
// DeviceStorage.h and never sets them.
#pragma once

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
};
} // namespace Engine
