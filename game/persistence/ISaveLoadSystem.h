// The persistence front: save or load a record as its type declares.
//
// `TrySave(record)` and `TryLoad(record)` take any reflected, default-constructible, copyable
// record type. They hand the record on without its C++ type: its reflection (which fields, how
// they read and write) and the run-time lookup of its storage declaration (DataAttribute.h),
// which is why a type without a declaration compiles and fails only when it is used.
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

class ISaveLoadSystem
{
public:
    virtual ~ISaveLoadSystem() = default;

    // Saves `data` as its type declares; true when the strategy reports success.
    template <SaveLoadRecord T> bool TrySave(T& data) { return TrySaveRecord(RecordTypeOf<T>(), &data); }
    // Loads into `data` as its type declares; true when the strategy reports success.
    template <SaveLoadRecord T> bool TryLoad(T& data) { return TryLoadRecord(RecordTypeOf<T>(), &data); }

    // The untyped operations behind the two above; `data` points at a record of `record.type`.
    virtual bool TrySaveRecord(const RecordType& record, void* data) = 0;
    virtual bool TryLoadRecord(const RecordType& record, void* data) = 0;
};
} // namespace General::SaveLoad
