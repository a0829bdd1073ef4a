// The storage declaration of a record type: its file name and the three optional settings.
//
// A record type declares where and how it is stored with a static member named
// `SaveLoadDeclaration`, built from the file name and, when the defaults do not fit, named
// settings:
//
//     static constexpr General::DataAttribute SaveLoadDeclaration =
//         General::DataAttribute("progress.xml").WithSaveLoadType(General::SaveLoadType::Xml);
//
// A declaration on a base type serves its derived types too. A type that cannot carry the
// member may specialise `DataAttributeOf<T>` instead. The save/load system looks the declaration
// up at run time through that trait; a type without one still compiles, and each of its saves
// and loads fails with the warning "The attribute was not found.".
#pragma once

#include <concepts>
#include <string_view>

#include "game/persistence/EncryptionType.h"
#include "game/persistence/KeyValueMode.h"
#include "game/persistence/SaveLoadType.h"

namespace General
{
class DataAttribute
{
public:
    // `fileName` is the file name, the preference key of the JSON mode and the middle part of
    // the field keys. It is kept as a view: pass text that lives as long as the declaration
    // (a literal, as declarations are static).
    constexpr explicit DataAttribute(std::string_view fileName) : fileName(fileName), constructorID_(1) {}

    // ---- named settings, chained after the constructor
    constexpr DataAttribute& WithSaveLoadType(SaveLoadType value)
    {
        saveLoadType = value;
        return *this;
    }
    constexpr DataAttribute& WithEncryptionType(EncryptionType value)
    {
        encryptionType = value;
        return *this;
    }
    constexpr DataAttribute& WithKeyValueMode(KeyValueMode value)
    {
        keyValueMode = value;
        return *this;
    }

    // Which constructor made the declaration (1: the only one); copied into Data at registration.
    constexpr int ConstructorID() const { return constructorID_; }

    std::string_view fileName;
    SaveLoadType saveLoadType = SaveLoadType::Json;
    EncryptionType encryptionType = EncryptionType::None;
    KeyValueMode keyValueMode = KeyValueMode::KeyValueToJson;

private:
    int constructorID_;
};

// Whether `T` (or one of its bases) carries the static member `SaveLoadDeclaration`.
// clang-format off
template <class T>
concept DeclaresDataAttribute = requires {
    { T::SaveLoadDeclaration } -> std::convertible_to<const DataAttribute&>;
};
// clang-format on

// The run-time lookup of a type's declaration: the declaration, or nullptr when there is none.
template <class T> struct DataAttributeOf
{
    static const DataAttribute* Find()
    {
        if constexpr (DeclaresDataAttribute<T>)
            return &T::SaveLoadDeclaration;
        else
            return nullptr;
    }
};
} // namespace General
