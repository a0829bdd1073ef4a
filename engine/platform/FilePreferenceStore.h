// The device's preference store kept in one JSON file: an object of string keys and values.
//
// The file is read once when the store is loaded and written whole, by an atomic replace, when
// the store is saved; the window runner saves it when the application is paused and when it
// quits. A file that cannot be read as a store is reported with a warning naming it and moved
// aside to "<file>.bad" (replacing an older one), and the store starts empty; it is never
// overwritten without having been moved aside first.
#pragma once

#include <map>
#include <string>

#include "engine/base/DeviceStorage.h"

namespace Engine
{
class FilePreferenceStore final : public PreferenceStore
{
public:
    static constexpr const char* DefaultFileName = "preferences.json";

    // The store kept in the file at `path` (nothing is read until Load).
    explicit FilePreferenceStore(std::string path);

    // ---- file
    // Reads the file: a missing file gives an empty store, a damaged one an empty store with a
    // warning (see above). Unsaved changes are dropped.
    void Load();
    const std::string& Path() const { return path_; }
    // Whether something changed since the store was loaded or last written.
    bool HasUnsavedChanges() const { return dirty_; }
    // Saves when there are unsaved changes; true when there were none or the write succeeded.
    bool SaveIfChanged();

    // ---- PreferenceStore
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    // Writes the whole store now. False, with a warning naming the file, when it could not be
    // written: the file keeps its previous content and the values stay in memory, unsaved.
    bool Save() override;

    const std::map<std::string, std::string>& Values() const { return values_; }

private:
    // Warns that the store was not written, unless this spell of failures was warned of.
    void WarnNotWritten(const std::string& why);
    bool MoveDamagedFileAside();

    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    // The file on disk could not be read and is still in place: it must go aside before a write.
    bool damagedInPlace_ = false;
    // A failing save is warned of once, until a save succeeds again.
    bool saveFailureWarned_ = false;
};
} // namespace Engine
