// What the device keeps between runs: the persistent data folder and a key-value preference
// store of strings. The platform installs the real ones when it opens (DeviceStorageSetup.h);
// tests install a temporary folder and an in-memory store.
#pragma once

#include <map>
#include <string>

namespace Engine
{
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // The string under `key`, or the empty text when there is none.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes the store to wherever it lives; false when that failed (the content stays in memory).
    virtual bool Save() = 0;
};

// A store that lives in memory only (the default until the platform installs its own).
class MemoryPreferenceStore : public PreferenceStore
{
public:
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    std::string GetString(const std::string& key) const override
    {
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    bool Save() override { return true; }
    const std::map<std::string, std::string>& Values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

class DeviceStorage
{
public:
    // The folder where the game keeps its files (no trailing separator).
    static const std::string& PersistentDataPath();
    static PreferenceStore& Preferences();
    // The data folder, removed while the game runs (by the player, a cleaner), is made again when
    // a file in it is next written, so that nothing after that is lost: true when `path` lies in
    // it and it was made. Only that folder: any other missing folder is the caller's business.
    static bool RemakeDataFolder(const std::string& path);
};
} // namespace Engine
