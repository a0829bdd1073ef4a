// UTF-8 and UTF-16 conversions of the persistence library. Records hold their text as UTF-8;
// the binary encoding works on UTF-16 code units.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/Utf8.h"

namespace General::SaveLoad::Internal
{
// A text that cannot be stored as it is not well-formed UTF-8 (a broken sequence, an encoded
// surrogate, an overlong form or a value past U+10FFFF).
class UnrepresentableText : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The byte offset of the first byte that does not belong to well-formed UTF-8 (engine/base).
using Engine::FindInvalidUtf8;

// The UTF-16 code units of a UTF-8 text; throws UnrepresentableText when it is not well-formed.
std::u16string Utf8ToUtf16(std::string_view text);

// The UTF-8 form of UTF-16 code units; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// Appends the UTF-8 form of the code point `codePoint` (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);
} // namespace General::SaveLoad::Internal
