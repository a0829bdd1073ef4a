// The interface of a storage strategy: writes one record to a store and reads it back.
//
// A strategy works on any reflected record through its TypeInfo and an untyped pointer to it;
// the save/load system's typed front (ISaveLoadSystem) supplies both. A save reads `data`, a
// load replaces it. Both report success by their result and log what they catch as warnings.
#pragma once

#include <string>

#include "engine/base/Reflection.h"
#include "game/persistence/IEncryption.h"
#include "game/persistence/KeyValueMode.h"

namespace General::SaveLoad
{
class ISaveLoad
{
public:
    virtual ~ISaveLoad() = default;

    // `encryption` may be null (a declared encoding that does not exist): every path that
    // encodes or decodes then fails. `keyValueMode` matters to the key-value strategy only.
    virtual bool TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                         KeyValueMode keyValueMode) = 0;
    virtual bool TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                         KeyValueMode keyValueMode) = 0;
};
} // namespace General::SaveLoad
