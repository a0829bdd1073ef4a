#include "game/persistence/SaveLoadSystem.h"

#include "engine/base/Log.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/JsonStrategy.h"
#include "game/persistence/KeyValueStrategy.h"
#include "game/persistence/NoneEncryption.h"
#include "game/persistence/XmlStrategy.h"

namespace General::SaveLoad
{
SaveLoadSystem::SaveLoadSystem()
{
    saveLoad_.reserve(3);
    encryption_.reserve(2);
}

bool SaveLoadSystem::TrySaveRecord(const RecordType& record, void* data)
{
    Data dataAttribute;
    if (!FindData(record, dataAttribute))
        return false;
    return Save(record, data, dataAttribute);
}

bool SaveLoadSystem::TryLoadRecord(const RecordType& record, void* data)
{
    Data dataAttribute;
    if (!FindData(record, dataAttribute))
        return false;
    return Load(record, data, dataAttribute);
}

const Data* SaveLoadSystem::RegisteredData(std::type_index type) const
{
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : &it->second;
}

// ---- registration

bool SaveLoadSystem::FindData(const RecordType& record, Data& dataAttribute)
{
    return IsTypeRegistered(record, dataAttribute) || HasAttribute(record, dataAttribute);
}

bool SaveLoadSystem::IsTypeRegistered(const RecordType& record, Data& dataAttribute) const
{
    auto it = types_.find(record.type.id);
    if (it == types_.end())
        return false;
    dataAttribute = it->second;
    return true;
}

bool SaveLoadSystem::HasAttribute(const RecordType& record, Data& dataAttribute)
{
    const DataAttribute* declaration = record.findDeclaration ? record.findDeclaration() : nullptr;
    if (!declaration)
    {
        Engine::Debug::LogWarning("The attribute was not found.");
        dataAttribute = Data();
        return false;
    }
    dataAttribute.fileName = std::string(declaration->fileName);
    dataAttribute.saveLoadType = declaration->saveLoadType;
    dataAttribute.encryptionType = declaration->encryptionType;
    dataAttribute.keyValueMode = declaration->keyValueMode;
    dataAttribute.constructorID = declaration->ConstructorID();
    FactoryEncryption(dataAttribute.encryptionType);
    FactorySaveLoad(dataAttribute.saveLoadType);
    types_.emplace(record.type.id, dataAttribute);
    return true;
}

void SaveLoadSystem::FactoryEncryption(EncryptionType encryptionType)
{
    if (encryption_.count(encryptionType))
        return;
    switch (encryptionType)
    {
    case EncryptionType::None: encryption_.emplace(encryptionType, std::make_unique<NoneEncryption>()); break;
    case EncryptionType::Binary: encryption_.emplace(encryptionType, std::make_unique<BinaryEncryption>()); break;
    }
}

void SaveLoadSystem::FactorySaveLoad(SaveLoadType saveLoadType)
{
    if (saveLoad_.count(saveLoadType))
        return;
    switch (saveLoadType)
    {
    case SaveLoadType::KeyValue: saveLoad_.emplace(saveLoadType, std::make_unique<KeyValueStrategy>()); break;
    case SaveLoadType::Json: saveLoad_.emplace(saveLoadType, std::make_unique<JsonStrategy>()); break;
    case SaveLoadType::Xml: saveLoad_.emplace(saveLoadType, std::make_unique<XmlStrategy>()); break;
    }
}

// ---- calling the strategy

namespace
{
// The mode handed to the strategy: the declared one for the key-value strategy; the file
// strategies ignore it and get KeyValueToJson.
KeyValueMode ModeFor(const Data& dataAttribute)
{
    return dataAttribute.saveLoadType == SaveLoadType::KeyValue ? dataAttribute.keyValueMode
                                                                : KeyValueMode::KeyValueToJson;
}
} // namespace

bool SaveLoadSystem::Save(const RecordType& record, void* data, const Data& dataAttribute)
{
    auto strategy = saveLoad_.find(dataAttribute.saveLoadType);
    if (strategy == saveLoad_.end())
        return false;
    auto encoding = encryption_.find(dataAttribute.encryptionType);
    IEncryption* encryption = encoding == encryption_.end() ? nullptr : encoding->second.get();
    return strategy->second->TrySave(record.type, data, dataAttribute.fileName, encryption, ModeFor(dataAttribute));
}

bool SaveLoadSystem::Load(const RecordType& record, void* data, const Data& dataAttribute)
{
    auto strategy = saveLoad_.find(dataAttribute.saveLoadType);
    if (strategy == saveLoad_.end())
        return false;
    auto encoding = encryption_.find(dataAttribute.encryptionType);
    IEncryption* encryption = encoding == encryption_.end() ? nullptr : encoding->second.get();
    return strategy->second->TryLoad(record.type, data, dataAttribute.fileName, encryption, ModeFor(dataAttribute));
}
} // namespace General::SaveLoad
