// Small record types of the persistence tests, one per storage situation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Reflection.h"
#include "game/persistence/DataAttribute.h"

namespace TestRecords
{
using General::DataAttribute;
using General::EncryptionType;
using General::KeyValueMode;
using General::SaveLoadType;

// An enumeration of the game: a type from another module, which the key-value mode cannot convert.
enum class Mood
{
    // The names and numbers are repeated by hand in ReflectEnum below; a new enumerator has to be
    // added in both places.
    Calm = 0,
    Angry = 1,
};
// The unnamed parameter carries no value. It lets overload resolution pick the description that
// belongs to the enumeration.
inline Engine::EnumDesc ReflectEnum(Mood)
{
    // The type name becomes part of preference keys, as in TestRecords.Mood/e/mood, so renaming it
    // would orphan stored entries.
    return {"TestRecords.Mood", {{"Calm", 0}, {"Angry", 1}}};
}

// One field of every kind the reflection supports, and one that is not serialised.
struct Settings
{
    // The defaults are not zero, so a field that was wrongly cleared differs from one that kept
    // its value.
    int32_t count = 7;
    // Too large for 32 bits, so a conversion through int32_t would show.
    int64_t big = 1234567890123;
    // 1.5 and the 0.25 below are exact in binary, which lets tests compare them with == and expect
    // short texts.
    float speed = 1.5f;
    double ratio = 0.25;
    bool flag = true;
    // The é takes two bytes in UTF-8, so a change of encoding on the way to the store would alter
    // the text.
    std::string label = "h\xC3\xA9"; // "hé"
    int32_t hidden = 9;

    // The order of the Field calls is the order in which entries are produced, and the given names
    // go into the keys. Tests rely on both.
    static void Reflect(Engine::TypeBuilder<Settings>& b)
    {
        b.Name("TestRecords.Settings")
            .Field("count", &Settings::count)
            .Field("big", &Settings::big)
            .Field("speed", &Settings::speed)
            .Field("ratio", &Settings::ratio)
            .Field("flag", &Settings::flag)
            .Field("label", &Settings::label)
            .Field("hidden", &Settings::hidden, Engine::NotSerialized);
    }
};

// Enumerations as fields: one of the game, one of the persistence library.
struct WithEnums
{
    // Not the enumerator with number 0, so a failed conversion that cleared the field would be
    // visible as Calm.
    Mood mood = Mood::Angry;
    SaveLoadType kind = SaveLoadType::Json;
    static void Reflect(Engine::TypeBuilder<WithEnums>& b)
    {
        b.Name("TestRecords.WithEnums").Field("mood", &WithEnums::mood).Field("kind", &WithEnums::kind);
    }
};

// Nested kinds: a vector, arrays, a record inside the record, an enumeration.
struct Point
{
    int32_t x = 0;
    int32_t y = 0;
    static void Reflect(Engine::TypeBuilder<Point>& b)
    {
        b.Name("TestRecords.Point").Field("x", &Point::x).Field("y", &Point::y);
    }
};
struct Composite
{
    Engine::Vector3 position{1, 2, 3};
    std::vector<int32_t> numbers{4, 5};
    std::vector<std::string> names{"a"};
    // Held by value, so Point has to be defined above with its own Reflect.
    Point point;
    Mood mood = Mood::Calm;
    static void Reflect(Engine::TypeBuilder<Composite>& b)
    {
        b.Name("TestRecords.Composite")
            .Field("position", &Composite::position)
            .Field("numbers", &Composite::numbers)
            .Field("names", &Composite::names)
            .Field("point", &Composite::point)
            .Field("mood", &Composite::mood);
    }
};

// Reflected, but without a storage declaration.
struct Undeclared
{
    // Can be reflected like the other records, but has no SaveLoadDeclaration, so the system
    // refuses it before any strategy is involved.
    int32_t value = 1;
    static void Reflect(Engine::TypeBuilder<Undeclared>& b)
    {
        b.Name("TestRecords.Undeclared").Field("value", &Undeclared::value);
    }
};

// Declarations of every kind and encoding, each on its own record type.
#define BW_TEST_RECORD(Record, declaration)                                                                            \
    struct Record                                                                                                      \
    {                                                                                                                  \
        int32_t value = 1;                                                                                             \
        std::string text = "t";                                                                                        \
        static constexpr DataAttribute SaveLoadDeclaration = declaration;                                              \
        static void Reflect(Engine::TypeBuilder<Record>& b)                                                            \
        {                                                                                                              \
            b.Name("TestRecords." #Record).Field("value", &Record::value).Field("text", &Record::text);                \
        }                                                                                                              \
    };

// Settings a declaration leaves out take their defaults. BinaryJson names no kind and becomes a
// JSON file; KeyValueJson names no mode and is stored as JSON under its file name. The last three
// numbers cast to enumerations, 7, 9 and 5, are outside the known values on purpose.
BW_TEST_RECORD(BinaryJson, DataAttribute("binary.json").WithEncryptionType(EncryptionType::Binary))
BW_TEST_RECORD(PlainXml, DataAttribute("plain.xml").WithSaveLoadType(SaveLoadType::Xml))
BW_TEST_RECORD(
    BinaryXml,
    DataAttribute("binary.xml").WithSaveLoadType(SaveLoadType::Xml).WithEncryptionType(EncryptionType::Binary))
BW_TEST_RECORD(KeyValueJson, DataAttribute("kv.json").WithSaveLoadType(SaveLoadType::KeyValue))
BW_TEST_RECORD(KeyValueFields, DataAttribute("kv.fields")
                                   .WithSaveLoadType(SaveLoadType::KeyValue)
                                   .WithKeyValueMode(KeyValueMode::KeyValue)
                                   .WithEncryptionType(EncryptionType::Binary))
BW_TEST_RECORD(UnknownEncryption, DataAttribute("unknown.enc").WithEncryptionType(static_cast<EncryptionType>(7)))
BW_TEST_RECORD(UnknownKind, DataAttribute("unknown.kind").WithSaveLoadType(static_cast<SaveLoadType>(9)))
BW_TEST_RECORD(UnknownMode, DataAttribute("unknown.mode")
                                .WithSaveLoadType(SaveLoadType::KeyValue)
                                .WithKeyValueMode(static_cast<KeyValueMode>(5)))
BW_TEST_RECORD(SharedFirst, DataAttribute("shared.json"))
#undef BW_TEST_RECORD

// Shares its file name with SharedFirst but has other fields.
struct SharedSecond
{
    // The name must differ from the members of SharedFirst, since the sharing test depends on
    // neither type finding its own members in the other's file.
    int32_t other = 2;
    static constexpr DataAttribute SaveLoadDeclaration = DataAttribute("shared.json");
    static void Reflect(Engine::TypeBuilder<SharedSecond>& b)
    {
        b.Name("TestRecords.SharedSecond").Field("other", &SharedSecond::other);
    }
};

// The declaration sits on the base type.
struct DeclaredBase
{
    int32_t baseValue = 1;
    // A static member is found through a derived type as well, so InheritsDeclaration gets this
    // file name without declaring one.
    static constexpr DataAttribute SaveLoadDeclaration = DataAttribute("inherited.json");
    static void Reflect(Engine::TypeBuilder<DeclaredBase>& b)
    {
        b.Name("TestRecords.DeclaredBase").Field("baseValue", &DeclaredBase::baseValue);
    }
};
struct InheritsDeclaration : DeclaredBase
{
    int32_t ownValue = 2;
    // The base has to be named here. Its Reflect is not picked up through inheritance because this
    // one hides it, and baseValue would be missing from the saved text.
    static void Reflect(Engine::TypeBuilder<InheritsDeclaration>& b)
    {
        b.Name("TestRecords.InheritsDeclaration")
            .Base<DeclaredBase>()
            .Field("ownValue", &InheritsDeclaration::ownValue);
    }
};

// Declared through the trait instead of a member; counts how often the system looks it up.
struct Counted
{
    int32_t value = 0;
    static void Reflect(Engine::TypeBuilder<Counted>& b)
    {
        b.Name("TestRecords.Counted").Field("value", &Counted::value);
    }
    // Being inline, the counter can be defined in the header and is still one variable across all
    // files that include it.
    static inline int lookups = 0;
};
} // namespace TestRecords

// Replaces the general lookup for Counted, which has no SaveLoadDeclaration member. The
// specialisation must be visible before the system is used with this type, or the general template
// would be chosen for it.
template <> struct General::DataAttributeOf<TestRecords::Counted>
{
    static const DataAttribute* Find()
    {
        // Static storage, because the caller receives a pointer that has to stay valid after the
        // function returns.
        static constexpr DataAttribute declaration = DataAttribute("counted.json");
        // Counts calls, not types: a system that asked again on each save or load would push this
        // above 1.
        ++TestRecords::Counted::lookups;
        return &declaration;
    }
};
