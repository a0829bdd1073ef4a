// The process-wide accessor of the one save/load system, made on first use.
#pragma once

#include <memory>

#include "game/persistence/ISaveLoadSystem.h"

namespace General
{
class SaveLoadComponent
{
public:
    // The system; the first call makes it, and it lives until the process ends.
    static SaveLoad::ISaveLoadSystem& Instance();

    // Test-only: drops the system (its registered types, strategies and encodings) so that the
    // next Instance() makes a fresh one. References to the old system must not be used after.
    static void ResetForTests();

private:
    static void Init();

    static std::unique_ptr<SaveLoad::ISaveLoadSystem> instance;
};
} // namespace General
