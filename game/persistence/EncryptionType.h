// How a record type's text is encoded before it is stored.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace General
{
enum class EncryptionType : int32_t
{
    None = 0,   // the text as it is (NoneEncryption)
    Binary = 1, // hexadecimal digits of its UTF-16 code units (BinaryEncryption)
};

inline Engine::EnumDesc ReflectEnum(EncryptionType)
{
    return {"General.EncryptionType", {{"None", 0}, {"Binary", 1}}};
}
} // namespace General
