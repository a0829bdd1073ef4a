// A record type as the save/load system sees it: its reflection and its storage declaration.
#pragma once

#include <concepts>

#include "engine/base/Reflection.h"
#include "game/persistence/DataAttribute.h"

namespace General::SaveLoad
{
// A record type that the save/load system can store: its fields are reflected, a new one can be
// made, and it can be copied.
template <class T>
concept SaveLoadRecord = Engine::Reflected<T> && std::default_initializable<T> && std::copyable<T>;

// A record type as the system sees it at run time.
struct RecordType
{
    const Engine::TypeInfo& type;              // fields, names, value operations; `type.id` keys the registry
    const DataAttribute* (*findDeclaration)(); // the type's storage declaration, or nullptr
};

template <SaveLoadRecord T> const RecordType& RecordTypeOf()
{
    static const RecordType record{Engine::TypeOf<T>(), &DataAttributeOf<T>::Find};
    return record;
}
} // namespace General::SaveLoad
