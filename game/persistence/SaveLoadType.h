// Where a record type is stored: the storage strategy that the save/load system picks for it.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace General
{
enum class SaveLoadType : int32_t
{
    KeyValue = 0, // the preference store (KeyValueStrategy)
    Json = 1,     // a JSON file in the persistent data folder (JsonStrategy)
    Xml = 2,      // an XML file in the persistent data folder (XmlStrategy)
};

inline Engine::EnumDesc ReflectEnum(SaveLoadType)
{
    return {"General.SaveLoadType", {{"KeyValue", 0}, {"Json", 1}, {"Xml", 2}}};
}
} // namespace General
