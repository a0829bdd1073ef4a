// Keeps a record as a compact JSON file in the persistent data folder (SaveLoadType::Json).
//
// The file holds the encoded JSON text as UTF-8, without a byte-order mark or a final line
// break, and is replaced atomically on every save. A missing file loads as a new record.
#pragma once

#include "game/persistence/ISaveLoad.h"
#include "game/persistence/Internal/StoredFiles.h"

namespace General::SaveLoad
{
class JsonStrategy final : public ISaveLoad
{
public:
    // Writes {"field":value,...} through `encryption`. False with a warning when the record
    // cannot be represented, no encoding is given or the file cannot be replaced; the old file
    // then stays as it was.
    bool TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;
    // No file: `data` = a new record, false, nothing logged. A file that does not decode to a
    // record: `data` = a new record, false, a warning (two when the decoding failed first).
    bool TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;

    // The full path of the file of the current call: the persistent data folder joined with the
    // call's file name; built on first use within a call and cleared when the call ends.
    const std::string& Path();

private:
    Internal::StoredFiles files_; // unreadable files and failing saves, from call to call
    std::string path_;
    std::string fileName_;
};
} // namespace General::SaveLoad
