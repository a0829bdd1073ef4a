// Keeps a record in the device's preference store (SaveLoadType::KeyValue), in one of two modes:
//
// - KeyValueToJson: the record's compact JSON, through the encoding, under the key `fileName`.
// - KeyValue: every serialised field as plain text (whatever the encoding) under the key
//   "<field type full name>/<fileName>/<field name>", e.g. "System.Int32/lrd.slsy/currentLevelIndex".
//
// Values are texts in the reflection's text form ("3", "1.5", "True"); a field type without one
// stores the empty text. On loading, text fields take the stored text, fields of the core types
// (System.Int32, System.Int64, System.Single, System.Double, System.Boolean) and of this
// library's enumerations convert it; any other type (a game enumeration, a vector, a nested
// record) does not convert, which is logged, and the field keeps its value.
//
// The strategy never asks the store to write itself out; the store does so on its own schedule.
#pragma once

#include <vector>

#include "game/persistence/ISaveLoad.h"
#include "game/persistence/KeyValueData.h"

namespace General::SaveLoad
{
class KeyValueStrategy final : public ISaveLoad
{
public:
    // KeyValueToJson: false with a warning when the record cannot be represented or no encoding
    // is given. KeyValue: false with a warning, storing nothing, when a value is not well-formed
    // UTF-8; any other failure (of the store itself) is not caught and reaches the caller.
    // Another mode: false, nothing touched.
    bool TrySave(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;
    // KeyValueToJson: a missing key or a text that is no record gives a new record, false and a
    // warning. KeyValue: fields whose keys exist take their stored values, a value that does not
    // convert is logged and skipped, and the result is true. Another mode: false, nothing touched.
    bool TryLoad(const Engine::TypeInfo& type, void* data, const std::string& fileName, IEncryption* encryption,
                 KeyValueMode keyValueMode) override;

    // The entries of the last field-by-field call (values filled when it was a save).
    const std::vector<KeyValueData>& KeyValueDatas() const { return keyValueDatas_; }

private:
    void Save(const std::string& key, const std::string& value);
    bool Load(const std::string& key, std::string& value);
    // The fields of the record type, inherited first, each in declaration order.
    const std::vector<Engine::FieldInfo>& GetFields(const Engine::TypeInfo& type);
    // Rebuilds keyValueDatas_: one entry per serialised field.
    void FindFields(const Engine::TypeInfo& type, void* data, const std::string& fileName, bool IsSave);
    // Sets the field named `fildName` of the working copy `dataObject` from `value`.
    void SetFieldValue(const Engine::TypeInfo& type, void* dataObject, const std::string& fildName,
                       const std::string& value);
    // Converts `input` to the type named `typeName` and stores it in `field` of `data`; true when
    // the field was set, false (with a warning) when the type or the text does not convert.
    bool TryParse(const std::string& input, const Engine::FieldInfo& field, const std::string& typeName, void* data);

    std::vector<KeyValueData> keyValueDatas_;
};
} // namespace General::SaveLoad
