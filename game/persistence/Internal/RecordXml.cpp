#include "game/persistence/Internal/RecordXml.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "game/persistence/Internal/Records.h"

namespace General::SaveLoad::Internal
{
namespace
{
const char* const kVectorNames[] = {"x", "y", "z", "w"};

int VectorSize(Engine::TypeKind kind)
{
    switch (kind)
    {
    case Engine::TypeKind::Vector2: return 2;
    case Engine::TypeKind::Vector3: return 3;
    case Engine::TypeKind::Vector4: return 4;
    default: return 0;
    }
}

[[noreturn]] void NoXmlForm(const Engine::TypeInfo& type, const std::string& place)
{
    throw std::invalid_argument(fmt::format("The field '{}' of type {} has no XML form.", place, type.fullName));
}

void WriteValue(pugi::xml_node element, const Engine::TypeInfo& type, const void* value, const std::string& place)
{
    using Engine::TypeKind;
    switch (type.kind)
    {
    case TypeKind::Bool: element.text().set(*static_cast<const bool*>(value) ? "true" : "false"); break;
    case TypeKind::Int32:
    case TypeKind::Int64:
    case TypeKind::Float:
    case TypeKind::Double:
    case TypeKind::Enum: element.text().set(Engine::ToText(type, value).c_str()); break;
    case TypeKind::String: element.text().set(static_cast<const std::string*>(value)->c_str()); break;
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4:
    {
        const float* components = static_cast<const float*>(value);
        for (int i = 0; i < VectorSize(type.kind); ++i)
            WriteValue(element.append_child(kVectorNames[i]), Engine::TypeOf<float>(), &components[i], place);
        break;
    }
    case TypeKind::Record:
        for (const Engine::FieldInfo& field : type.fields)
            if (field.serialized)
                WriteValue(element.append_child(field.name.c_str()), *field.type,
                           field.address(const_cast<void*>(value)), place + "/" + field.name);
        break;
    case TypeKind::Array:
        for (size_t i = 0, count = type.arraySize(value); i < count; ++i)
            WriteValue(element.append_child(type.element->name.c_str()), *type.element,
                       type.arrayAt(const_cast<void*>(value), i), fmt::format("{}/{}", place, i));
        break;
    default: NoXmlForm(type, place);
    }
}

[[noreturn]] void NotA(const char* what, const std::string& text, const std::string& place)
{
    throw std::invalid_argument(
        fmt::format("The stored record is not valid at '{}': '{}' is not {}.", place, text, what));
}

void ReadValue(pugi::xml_node element, const Engine::TypeInfo& type, void* value, const std::string& place)
{
    using Engine::TypeKind;
    std::string text = element.child_value();
    switch (type.kind)
    {
    case TypeKind::Bool:
    {
        std::string_view trimmed = text;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front())))
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
            trimmed.remove_suffix(1);
        if (trimmed == "true" || trimmed == "1")
            *static_cast<bool*>(value) = true;
        else if (trimmed == "false" || trimmed == "0")
            *static_cast<bool*>(value) = false;
        else
            NotA("true or false", text, place);
        break;
    }
    case TypeKind::Int32:
    case TypeKind::Int64:
    case TypeKind::Float:
    case TypeKind::Double:
        if (!type.ops.fromText(type, text, value))
            NotA(type.kind == TypeKind::Int32 || type.kind == TypeKind::Int64 ? "an integer" : "a number", text, place);
        break;
    case TypeKind::Enum:
        if (!EnumFromText(type, text, value))
            NotA(fmt::format("a value of {}", type.fullName).c_str(), text, place);
        break;
    case TypeKind::String: *static_cast<std::string*>(value) = text; break;
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4:
    {
        float* components = static_cast<float*>(value);
        for (int i = 0; i < VectorSize(type.kind); ++i)
            if (pugi::xml_node child = element.child(kVectorNames[i]))
                ReadValue(child, Engine::TypeOf<float>(), &components[i], place + "/" + kVectorNames[i]);
        break;
    }
    case TypeKind::Record:
        for (const Engine::FieldInfo& field : type.fields)
            if (field.serialized)
                if (pugi::xml_node child = element.child(field.name.c_str()))
                    ReadValue(child, *field.type, field.address(value), place + "/" + field.name);
        break;
    case TypeKind::Array:
    {
        size_t count = 0;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                ++count;
        type.arrayResize(value, count);
        size_t index = 0;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
            {
                ReadValue(child, *type.element, type.arrayAt(value, index), fmt::format("{}/{}", place, index));
                ++index;
            }
        break;
    }
    default: NoXmlForm(type, place);
    }
}
} // namespace

std::string RecordToXmlText(const Engine::TypeInfo& type, const void* record)
{
    RequireStorableRecord(type);
    RequireRepresentable(type, record, StoredForm::Xml);
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    WriteValue(document.append_child(type.name.c_str()), type, record, "");
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    // XML readers turn a raw carriage return into a line feed; only a character reference keeps
    // it. The markup itself holds none, so every one in the output belongs to a text.
    std::string text = out.str();
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
        if (c == '\r')
            escaped += "&#13;";
        else
            escaped += c;
    return escaped;
}

void RecordFromXmlText(const Engine::TypeInfo& type, std::string_view text, void* record)
{
    RecordValue fresh(type);
    pugi::xml_document document;
    // Line ends stay as stored, so that text fields keep their carriage returns.
    unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed)
        throw std::invalid_argument(fmt::format("The stored text is no XML document of {}: {} (at byte {}).",
                                                type.fullName, parsed.description(), parsed.offset));
    pugi::xml_node root = document.document_element();
    if (type.name != root.name())
        throw std::invalid_argument(
            fmt::format("The stored XML document holds '{}', not {}.", root.name(), type.fullName));
    ReadValue(root, type, fresh.Get(), "");
    AssignRecord(type, record, fresh.Get());
}
} // namespace General::SaveLoad::Internal
