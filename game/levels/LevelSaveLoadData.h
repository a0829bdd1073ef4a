// The stored progress: the index of the level to play, kept by the save/load system as the
// plain JSON file "lrd.slsy" in the persistent data folder ({"currentLevelIndex":N}).
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"
#include "game/persistence/DataAttribute.h"

namespace Varnello
{
struct LevelSaveLoadData
{
    LevelSaveLoadData() = default;
    explicit LevelSaveLoadData(int32_t currentLevelIndex) : currentLevelIndex(currentLevelIndex) {}

    // 0-based index of the level to play; grows by one with every win and is never wrapped.
    int32_t currentLevelIndex = 0;

    // A JSON file, without encoding.
    static constexpr General::DataAttribute SaveLoadDeclaration = General::DataAttribute("lrd.slsy");

    static void Reflect(Engine::TypeBuilder<LevelSaveLoadData>& b)
    {
        b.Name("Varnello.LevelSaveLoadData").Field("currentLevelIndex", &LevelSaveLoadData::currentLevelIndex);
    }
};
} // namespace Varnello
