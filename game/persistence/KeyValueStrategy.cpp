#include "game/persistence/KeyValueStrategy.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/DeviceStorage.h"
#include "game/persistence/EncryptionType.h"
#include "game/persistence/ExceptionExtensions.h"
#include "game/persistence/Internal/Records.h"
#include "game/persistence/Internal/StrategyCall.h"
#include "game/persistence/Internal/Utf.h"
#include "game/persistence/SaveLoadType.h"

namespace General::SaveLoad
{
namespace
{
// The types whose values convert from text: the core types and this library's enumerations.
const Engine::TypeInfo* FindConvertibleType(const std::string& fullName)
{
    static const Engine::TypeInfo* const types[] = {
        &Engine::TypeOf<int32_t>(),        &Engine::TypeOf<int64_t>(),      &Engine::TypeOf<float>(),
        &Engine::TypeOf<double>(),         &Engine::TypeOf<bool>(),         &Engine::TypeOf<SaveLoadType>(),
        &Engine::TypeOf<EncryptionType>(), &Engine::TypeOf<KeyValueMode>(),
    };
    for (const Engine::TypeInfo* type : types)
        if (type->fullName == fullName)
            return type;
    return nullptr;
}
} // namespace

// ---- the preference store

void KeyValueStrategy::Save(const std::string& key, const std::string& value)
{
    Engine::DeviceStorage::Preferences().SetString(key, value);
}

bool KeyValueStrategy::Load(const std::string& key, std::string& value)
{
    Engine::PreferenceStore& store = Engine::DeviceStorage::Preferences();
    if (!store.HasKey(key))
    {
        value.clear();
        return false;
    }
    value = store.GetString(key);
    return true;
}

// ---- fields

const std::vector<Engine::FieldInfo>& KeyValueStrategy::GetFields(const Engine::TypeInfo& type)
{
    return type.fields;
}

void KeyValueStrategy::FindFields(const Engine::TypeInfo& type, void* data, const std::string& fileName, bool IsSave)
{
    keyValueDatas_ = {};
    for (const Engine::FieldInfo& field : GetFields(type))
    {
        if (!field.serialized)
            continue;
        std::string key = field.type->fullName + "/" + fileName + "/" + field.name;
        std::string value = IsSave ? Engine::ToText(*field.type, field.address(data)) : std::string();
        keyValueDatas_.emplace_back(std::move(key), std::move(value));
    }
}

void KeyValueStrategy::SetFieldValue(const Engine::TypeInfo& type, void* dataObject, const std::string& fildName,
                                     const std::string& value)
{
    for (const Engine::FieldInfo& field : GetFields(type))
        if (field.name == fildName && TryParse(value, field, field.type->fullName, dataObject))
            return;
}

bool KeyValueStrategy::TryParse(const std::string& input, const Engine::FieldInfo& field, const std::string& typeName,
                                void* data)
{
    try
    {
        void* target = field.address(data);
        if (typeName == "System.String")
        {
            *static_cast<std::string*>(target) = input;
            return true;
        }
        const Engine::TypeInfo* type = FindConvertibleType(typeName);
        if (!type || type != field.type)
            throw std::invalid_argument(
                fmt::format("The type {} of the field '{}' has no conversion from text, so the field keeps its value.",
                            typeName, field.name));
        bool converted = type->kind == Engine::TypeKind::Enum ? Internal::EnumFromText(*type, input, target)
                                                              : type->ops.fromText(*type, input, target);
        if (!converted)
            throw std::invalid_argument(fmt::format("The stored text '{}' does not convert to {} for the field '{}'.",
                                                    input, typeName, field.name));
        return true;
    }
    catch (const std::exception& exception)
    {
        ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::KeyValueStrategy::TryParse"));
        return false;
    }
}

// ---- the operations

bool KeyValueStrategy::TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                               IEncryption* encryption, KeyValueMode keyValueMode)
{
    switch (keyValueMode)
    {
    case KeyValueMode::KeyValueToJson:
        try
        {
            std::string text = Internal::RequireEncryption(encryption).Encod(Internal::RecordToJsonText(type, data));
            Save(fileName, text);
            return true;
        }
        catch (const std::exception& exception)
        {
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::KeyValueStrategy::TrySave"));
            return false;
        }
    case KeyValueMode::KeyValue:
        FindFields(type, data, fileName, true);
        try
        {
            // Every value is checked before the first is stored, so a failing save stores nothing.
            for (const KeyValueData& entry : keyValueDatas_)
                if (size_t at = Internal::FindInvalidUtf8(entry.value); at != std::string::npos)
                    throw Internal::UnrepresentableText(fmt::format(
                        "The value of '{}' is not well-formed UTF-8 (at byte {}), so the record cannot be stored.",
                        entry.kay, at));
        }
        catch (const Internal::UnrepresentableText& exception)
        {
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::KeyValueStrategy::TrySave"));
            return false;
        }
        for (const KeyValueData& entry : keyValueDatas_)
            Save(entry.kay, entry.value);
        return true;
    }
    return false;
}

bool KeyValueStrategy::TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName,
                               IEncryption* encryption, KeyValueMode keyValueMode)
{
    switch (keyValueMode)
    {
    case KeyValueMode::KeyValueToJson:
        try
        {
            std::string stored;
            Load(fileName, stored);
            std::string text;
            Internal::RequireEncryption(encryption)
                .Decode(stored, text); // a failed decoding leaves the empty text, no record
            Internal::RecordFromJsonText(type, text, data);
            return true;
        }
        catch (const std::exception& exception)
        {
            Internal::ResetRecord(type, data);
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::KeyValueStrategy::TryLoad"));
            return false;
        }
    case KeyValueMode::KeyValue:
    {
        FindFields(type, data, fileName, false);
        Internal::RecordValue working(type);
        Internal::AssignRecord(type, working.Get(), data);
        std::string stored;
        for (const KeyValueData& entry : keyValueDatas_)
            if (Load(entry.kay, stored))
                SetFieldValue(type, working.Get(), entry.kay.substr(entry.kay.rfind('/') + 1), stored);
        Internal::AssignRecord(type, data, working.Get());
        return true;
    }
    }
    return false;
}
} // namespace General::SaveLoad
