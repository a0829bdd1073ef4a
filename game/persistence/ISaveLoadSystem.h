// The persistence front: save or load a record as its type declares.
//
// `TrySave(record)` and `TryLoad(record)` take any reflected, default-constructible, copyable
// record type. They hand the record on without its C++ type: its reflection (which fields, how
// they read and write) and the run-time lookup of its storage declaration (DataAttribute.h),
// which is why a type without a declaration compiles and fails only when it is used.
#pragma once

#include "game/persistence/RecordType.h"

namespace General::SaveLoad
{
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
