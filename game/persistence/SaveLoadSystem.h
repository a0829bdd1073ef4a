// The save/load system: registers each record type at its first use, reading its declaration,
// and makes the storage strategies and text encodings on first need, one of each kind, kept for
// the life of the system. Used from the main thread only; nothing is guarded.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "game/persistence/Data.h"
#include "game/persistence/IEncryption.h"
#include "game/persistence/ISaveLoad.h"
#include "game/persistence/ISaveLoadSystem.h"

namespace General::SaveLoad
{
class SaveLoadSystem final : public ISaveLoadSystem
{
public:
    SaveLoadSystem();

    // Registered type: its settings. Otherwise a declaration registers it; without one the
    // warning "The attribute was not found." is logged (again on every call) and the result is
    // false. A declared kind outside the strategies gives false without a warning.
    bool TrySaveRecord(const RecordType& record, void* data) override;
    bool TryLoadRecord(const RecordType& record, void* data) override;

    // ---- inspection: what the system has made so far
    // The settings a record type was registered with, or nullptr.
    const Data* RegisteredData(std::type_index type) const;
    bool HasStrategy(SaveLoadType saveLoadType) const { return saveLoad_.count(saveLoadType) != 0; }
    bool HasEncryption(EncryptionType encryptionType) const { return encryption_.count(encryptionType) != 0; }

private:
    bool IsTypeRegistered(const RecordType& record, Data& dataAttribute) const;
    bool HasAttribute(const RecordType& record, Data& dataAttribute);
    // Finds the record's settings, registering its type first when needed.
    bool FindData(const RecordType& record, Data& dataAttribute);
    bool Save(const RecordType& record, void* data, const Data& dataAttribute);
    bool Load(const RecordType& record, void* data, const Data& dataAttribute);
    void FactoryEncryption(EncryptionType encryptionType);
    void FactorySaveLoad(SaveLoadType saveLoadType);

    std::unordered_map<std::type_index, Data> types_;
    std::unordered_map<SaveLoadType, std::unique_ptr<ISaveLoad>> saveLoad_;
    std::unordered_map<EncryptionType, std::unique_ptr<IEncryption>> encryption_;
};
} // namespace General::SaveLoad
