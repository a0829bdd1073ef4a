#include "engine/base/Utf8.h"

namespace Engine
{
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // no overlong forms
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    }
    else
        return 0;
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    char32_t value = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (byte(at + i) & 0x3F);
    codePoint = value;
    return length;
}

size_t FindInvalidUtf8(std::string_view text)
{
    char32_t codePoint;
    for (size_t at = 0; at < text.size();)
    {
        size_t length = DecodeUtf8(text, at, codePoint);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string ReplaceInvalidUtf8(std::string_view text)
{
    size_t bad = FindInvalidUtf8(text);
    if (bad == std::string_view::npos)
        return std::string(text);
    std::string repaired(text.substr(0, bad));
    repaired.reserve(text.size() + 8);
    char32_t codePoint;
    for (size_t at = bad; at < text.size();)
    {
        size_t length = DecodeUtf8(text, at, codePoint);
        if (length == 0)
        {
            repaired += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        repaired.append(text.substr(at, length));
        at += length;
    }
    return repaired;
}
} // namespace Engine
