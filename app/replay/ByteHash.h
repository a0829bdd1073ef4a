// A 64-bit FNV-1a hash of bytes: an identity of what was hashed (the same bytes give the same
// number on every machine), not a guard against tampering. The recording names each content file
// by it, and the world's checksum mixes the bits of every placement with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Breakwall
{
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
} // namespace Breakwall
