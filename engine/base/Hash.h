// A stable hash of names: the same text gives the same number on every run and platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace Engine
{
// 32-bit FNV-1a of the UTF-8 bytes, as a signed integer (animation parameter ids use it).
constexpr int32_t StringToHash(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (char c : text)
    {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}
} // namespace Engine
