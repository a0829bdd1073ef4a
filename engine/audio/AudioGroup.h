// The two kinds of sound the player can switch off apart: sound effects and music.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace Engine
{
enum class AudioGroup : int32_t
{
    Sound = 0,
    Music = 1,
};
constexpr int AudioGroupCount = 2;

inline EnumDesc ReflectEnum(AudioGroup)
{
    return {"Engine.AudioGroup", {{"Sound", 0}, {"Music", 1}}};
}
} // namespace Engine
