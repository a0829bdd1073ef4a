#include "game/persistence/BinaryEncryption.h"

#include <stdexcept>

#include <fmt/format.h>

#include "game/persistence/ExceptionExtensions.h"
#include "game/persistence/Internal/Utf.h"

namespace General::SaveLoad
{
namespace
{
int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

std::string EncodText(const std::string& input)
{
    static const char digits[] = "0123456789ABCDEF";
    std::u16string units = Internal::Utf8ToUtf16(input);
    std::string hex;
    hex.reserve(units.size() * 4);
    for (char16_t unit : units)
    {
        unsigned low = unit & 0xFFu, high = (unit >> 8) & 0xFFu;
        hex += digits[low >> 4];
        hex += digits[low & 0xF];
        hex += digits[high >> 4];
        hex += digits[high & 0xF];
    }
    return hex;
}

// Decodes one text; throws std::invalid_argument describing why it is no hexadecimal text.
std::string DecodeText(const std::string& input)
{
    if (input.size() % 2 != 0)
        throw std::invalid_argument(
            fmt::format("The text of length {} is not hexadecimal: its last digit has no partner.", input.size()));
    std::string bytes(input.size() / 2, '\0');
    for (size_t i = 0; i < input.size(); i += 2)
    {
        int high = HexValue(input[i]);
        int low = HexValue(input[i + 1]);
        if (high < 0 || low < 0)
        {
            size_t at = high < 0 ? i : i + 1;
            throw std::invalid_argument(
                fmt::format("The character at position {} of the text is not a hexadecimal digit.", at));
        }
        bytes[i / 2] = static_cast<char>(high * 16 + low);
    }
    // UTF-16 little-endian; an odd last byte is a malformed code unit.
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    std::string text = Internal::Utf16ToUtf8(units);
    if (bytes.size() % 2 != 0)
        Internal::AppendUtf8(text, 0xFFFD);
    return text;
}
} // namespace

Lines& BinaryEncryption::Encod(Lines& input)
{
    for (std::string& line : input)
        line = EncodText(line);
    return input;
}

std::string BinaryEncryption::Encod(const std::string& input)
{
    return EncodText(input);
}

bool BinaryEncryption::Decode(Lines& input, Lines& output)
{
    for (std::string& line : input)
    {
        try
        {
            line = DecodeText(line);
        }
        catch (const std::exception& exception)
        {
            ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::BinaryEncryption::Decode"));
            output = Lines();
            return false;
        }
    }
    if (&output != &input)
        output = input;
    return true;
}

bool BinaryEncryption::Decode(const std::string& input, std::string& output)
{
    try
    {
        output = DecodeText(input);
        return true;
    }
    catch (const std::exception& exception)
    {
        ExceptionExtensions::Debug(Failure::Caught(exception, "General::SaveLoad::BinaryEncryption::Decode"));
        output.clear();
        return false;
    }
}
} // namespace General::SaveLoad
