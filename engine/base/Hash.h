// Stable hashes: the same bytes give the same number on every run and platform. They identify
// what was hashed; they do not guard against tampering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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

// 64-bit FNV-1a of bytes, fed piece by piece: the recording names each content file by it, and
// the world's checksum and the game benchmark's mix the bits of every placement with it.
struct ByteHash
{
    uint64_t value = 14695981039346656037ull;

    void AddBytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }

    // The bytes of a plain value, as it lies in memory.
    template <class T> void Add(const T& item)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &item, sizeof(T));
        AddBytes(bytes, sizeof(T));
    }
};
} // namespace Engine
