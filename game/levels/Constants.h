// Fixed names of the game: the level configuration paths and the animation parameter ids.
#pragma once

#include <cstdint>

#include "engine/base/Hash.h"

namespace Varnello
{
struct Constants
{
    static constexpr const char* LevelConfigsFolderPath = "Levels/Configs";
    static constexpr const char* LevelConfigPath = "Levels/Configs/Level_";

    static constexpr int32_t MovementAnimationProgressId = Engine::StringToHash("MovementAnimationProgress");
    static constexpr int32_t IsShooting = Engine::StringToHash("IsShooting");
    static constexpr int32_t IsWin = Engine::StringToHash("IsWin");
    static constexpr int32_t IsClash = Engine::StringToHash("IsClash");
    static constexpr int32_t IsClashedAnimationsEnd = Engine::StringToHash("IsClashedAnimationsEnd");
};
} // namespace Varnello
