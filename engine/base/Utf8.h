// Well-formed UTF-8: reading one sequence, finding the first byte that breaks it, and repairing a
// text whose bytes are not all UTF-8 (from a file of unknown encoding, a folder's name) so that
// it can be written where only UTF-8 belongs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine
{
// Decodes the well-formed UTF-8 sequence at `text[at]` (the ranges of the Unicode standard,
// table 3-7: no overlong forms, no surrogates, nothing past U+10FFFF). Returns its length, or 0
// when the bytes there are not well-formed.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint);

// The byte offset of the first byte that does not belong to well-formed UTF-8; npos when the
// whole text is well-formed.
size_t FindInvalidUtf8(std::string_view text);

// `text` with every byte that does not belong to a well-formed sequence replaced by U+FFFD; a
// well-formed text comes back as it is.
std::string ReplaceInvalidUtf8(std::string_view text);
} // namespace Engine
