// Records as the strategies handle them: through their reflected TypeInfo and an untyped
// pointer. Shared by the JSON, XML and key-value strategies.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Reflection.h"

namespace General::SaveLoad::Internal
{
// Throws std::invalid_argument unless `type` is a reflected record that can be made, copied
// and deleted (what a strategy needs to hand back a new record or a loaded one).
void RequireStorableRecord(const Engine::TypeInfo& type);

// What reading a stored record offers the reflection: it throws std::invalid_argument naming
// the place for every failure, and a stored record refers to no objects, templates or assets.
class StoredRecordContext final : public Engine::LoadContext
{
public:
    [[noreturn]] void Fail(const std::string& place, const std::string& message) override;
    void* ResolveId(const std::string& id, const Engine::TypeInfo* expected, const std::string& place) override;
    void* ResolveTemplate(const std::string& path, const Engine::TypeInfo* expected, const std::string& place) override;
    std::shared_ptr<void> ResolveAsset(const std::string& path, const Engine::TypeInfo& expected,
                                       const std::string& place) override;
};

// A new record of `type` (every field at its initial value), deleted with this object.
class RecordValue
{
public:
    explicit RecordValue(const Engine::TypeInfo& type);
    ~RecordValue();
    RecordValue(const RecordValue&) = delete;
    RecordValue& operator=(const RecordValue&) = delete;

    void* Get() const { return value_; }

private:
    const Engine::TypeInfo& type_;
    void* value_;
};

// `*target = *source` for records of `type`.
void AssignRecord(const Engine::TypeInfo& type, void* target, const void* source);
// `*target = a new record`; does nothing for a type that RequireStorableRecord refuses.
void ResetRecord(const Engine::TypeInfo& type, void* target) noexcept;

// The stored forms of a record, which can hold different values.
enum class StoredForm
{
    Json, // numbers must be finite: JSON has no NaN or infinity (they would be written as null)
    Xml,  // texts cannot hold a NUL character
};

// Throws UnrepresentableText naming the field when a serialised value of the record (also inside
// nested records and arrays) has no `form`: a text that is not well-formed UTF-8, and what the
// form itself cannot hold (see StoredForm).
void RequireRepresentable(const Engine::TypeInfo& type, const void* record, StoredForm form);

// Sets the enumeration at `value` from its name or its integer; false when the text is neither.
bool EnumFromText(const Engine::TypeInfo& type, std::string_view text, void* value);

// The record as compact JSON: one member per serialised field, in declaration order, no spaces.
std::string RecordToJsonText(const Engine::TypeInfo& type, const void* record);

// Reads the JSON text of a record into `record`. The text must be one JSON object; its members
// are read into a new record, by field name, with the reflection's strict reading of values.
// Members that name no serialised field are ignored, and missing members keep the new record's
// initial values, so files of older record versions still load. `record` changes only when
// the whole text was read; otherwise throws with what was wrong and where.
void RecordFromJsonText(const Engine::TypeInfo& type, std::string_view text, void* record);
} // namespace General::SaveLoad::Internal
