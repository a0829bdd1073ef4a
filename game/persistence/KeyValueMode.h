// The two ways the key-value strategy keeps a record in the preference store.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace General
{
enum class KeyValueMode : int32_t
{
    KeyValue = 0,       // one preference per field, in plain text
    KeyValueToJson = 1, // the whole record as (encoded) JSON under the file name
};

inline Engine::EnumDesc ReflectEnum(KeyValueMode)
{
    return {"General.KeyValueMode", {{"KeyValue", 0}, {"KeyValueToJson", 1}}};
}
} // namespace General
