// The settings of a registered record type, copied from its declaration at registration.
#pragma once

#include <string>

#include "game/persistence/DataAttribute.h"

namespace General::SaveLoad
{
struct Data
{
    std::string fileName;
    SaveLoadType saveLoadType = SaveLoadType::KeyValue;
    EncryptionType encryptionType = EncryptionType::None;
    KeyValueMode keyValueMode = KeyValueMode::KeyValue;
    int constructorID = 0;
};
} // namespace General::SaveLoad
