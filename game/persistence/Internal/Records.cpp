#include "game/persistence/Internal/Records.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/persistence/Internal/Utf.h"

namespace General::SaveLoad::Internal
{
namespace
{
// Identity: copies of records refer to what the original refers to.
class RecordCloneContext final : public Engine::CloneContext
{
public:
    void* Remap(void* object) override { return object; }
};

void RequireText(const std::string& text, const std::string& place, const Engine::TypeInfo& record, StoredForm form)
{
    size_t at = FindInvalidUtf8(text);
    if (at != std::string::npos)
        throw UnrepresentableText(fmt::format("The field '{}' of {} holds text that is not well-formed UTF-8 (at byte "
                                              "{}), so the record cannot be stored.",
                                              place, record.fullName, at));
    if (form == StoredForm::Xml && (at = text.find('\0')) != std::string::npos)
        throw UnrepresentableText(fmt::format("The field '{}' of {} holds a NUL character (at byte {}), which XML "
                                              "cannot hold, so the record cannot be stored.",
                                              place, record.fullName, at));
}

void RequireFinite(double number, const std::string& place, const Engine::TypeInfo& record)
{
    if (!std::isfinite(number))
        throw UnrepresentableText(fmt::format("The field '{}' of {} holds {}, which JSON cannot hold, so the record "
                                              "cannot be stored.",
                                              place, record.fullName, std::isnan(number) ? "NaN" : "an infinity"));
}

void RequireRepresentableValue(const Engine::TypeInfo& type, const void* value, const std::string& place,
                               const Engine::TypeInfo& record, StoredForm form)
{
    static const char* const components[] = {"x", "y", "z", "w"};
    switch (type.kind)
    {
    case Engine::TypeKind::String: RequireText(*static_cast<const std::string*>(value), place, record, form); break;
    case Engine::TypeKind::Float:
        if (form == StoredForm::Json)
            RequireFinite(*static_cast<const float*>(value), place, record);
        break;
    case Engine::TypeKind::Double:
        if (form == StoredForm::Json)
            RequireFinite(*static_cast<const double*>(value), place, record);
        break;
    case Engine::TypeKind::Vector2:
    case Engine::TypeKind::Vector3:
    case Engine::TypeKind::Vector4:
        if (form == StoredForm::Json)
        {
            int count = type.kind == Engine::TypeKind::Vector2 ? 2 : type.kind == Engine::TypeKind::Vector3 ? 3 : 4;
            for (int i = 0; i < count; ++i)
                RequireFinite(static_cast<const float*>(value)[i], place + "/" + components[i], record);
        }
        break;
    case Engine::TypeKind::Record:
        for (const Engine::FieldInfo& field : type.fields)
            if (field.serialized)
                RequireRepresentableValue(*field.type, field.address(const_cast<void*>(value)),
                                          place + "/" + field.name, record, form);
        break;
    case Engine::TypeKind::Array:
        for (size_t i = 0, count = type.arraySize(value); i < count; ++i)
            RequireRepresentableValue(*type.element, type.arrayAt(const_cast<void*>(value), i),
                                      fmt::format("{}/{}", place, i), record, form);
        break;
    default: break;
    }
}
} // namespace

void StoredRecordContext::Fail(const std::string& place, const std::string& message)
{
    throw std::invalid_argument(fmt::format("The stored record is not valid at '{}': {}", place, message));
}

void* StoredRecordContext::ResolveId(const std::string&, const Engine::TypeInfo*, const std::string& place)
{
    Fail(place, "a stored record holds no references to objects");
}

void* StoredRecordContext::ResolveTemplate(const std::string&, const Engine::TypeInfo*, const std::string& place)
{
    Fail(place, "a stored record holds no references to templates");
}

std::shared_ptr<void> StoredRecordContext::ResolveAsset(const std::string&, const Engine::TypeInfo&,
                                                        const std::string& place)
{
    Fail(place, "a stored record holds no references to assets");
}

void RequireStorableRecord(const Engine::TypeInfo& type)
{
    if (type.kind != Engine::TypeKind::Record)
        throw std::invalid_argument(fmt::format("{} is not a record and cannot be stored.", type.fullName));
    if (!type.create || !type.destroy || !type.ops.copy)
        throw std::invalid_argument(fmt::format(
            "{} cannot be stored: a stored record must be default-constructible and copyable.", type.fullName));
}

RecordValue::RecordValue(const Engine::TypeInfo& type) : type_(type), value_(nullptr)
{
    RequireStorableRecord(type);
    value_ = type.create();
}

RecordValue::~RecordValue()
{
    if (value_)
        type_.destroy(value_);
}

void AssignRecord(const Engine::TypeInfo& type, void* target, const void* source)
{
    RequireStorableRecord(type);
    RecordCloneContext context;
    type.ops.copy(type, target, source, context);
}

void ResetRecord(const Engine::TypeInfo& type, void* target) noexcept
{
    try
    {
        RecordValue fresh(type);
        AssignRecord(type, target, fresh.Get());
    }
    catch (...)
    {
        // A type that cannot be made or copied keeps its value; its failure is already reported.
    }
}

void RequireRepresentable(const Engine::TypeInfo& type, const void* record, StoredForm form)
{
    for (const Engine::FieldInfo& field : type.fields)
        if (field.serialized)
            RequireRepresentableValue(*field.type, field.address(const_cast<void*>(record)), field.name, type, form);
}

bool EnumFromText(const Engine::TypeInfo& type, std::string_view text, void* value)
{
    int64_t number = 0;
    if (const Engine::EnumValue* named = type.FindEnum(text))
        number = named->value;
    else
    {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return false;
    }
    // The reflection writes an enumeration of any size from the integer of its JSON form.
    StoredRecordContext context;
    type.ops.fromJson(type, Engine::Json(number), value, context, "");
    return true;
}

std::string RecordToJsonText(const Engine::TypeInfo& type, const void* record)
{
    RequireStorableRecord(type);
    RequireRepresentable(type, record, StoredForm::Json);
    return Engine::ToJson(type, record).dump();
}

void RecordFromJsonText(const Engine::TypeInfo& type, std::string_view text, void* record)
{
    RecordValue fresh(type);
    Engine::Json json;
    try
    {
        json = Engine::Json::parse(text.begin(), text.end());
    }
    catch (const Engine::Json::parse_error& error)
    {
        throw std::invalid_argument(
            fmt::format("The stored text is no JSON record of {}: {}", type.fullName, error.what()));
    }
    if (!json.is_object())
        throw std::invalid_argument(
            fmt::format("The stored text is no JSON record of {}: it is not an object.", type.fullName));
    StoredRecordContext context;
    for (const Engine::FieldInfo& field : type.fields)
    {
        if (!field.serialized || !field.type->ops.fromJson)
            continue;
        auto member = json.find(field.name);
        if (member == json.end())
            continue;
        Engine::ReadField(field, *member, fresh.Get(), context, "/" + field.name);
    }
    AssignRecord(type, record, fresh.Get());
}
} // namespace General::SaveLoad::Internal
