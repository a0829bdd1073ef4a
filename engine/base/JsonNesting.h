// The bound on the nesting of JSON that the game reads (content, recordings, input timelines):
// deeper text is refused before it is parsed, so that nothing that walks a document can run out
// of stack or memory on it.
#pragma once

#include <cstddef>
#include <string_view>

namespace Engine
{
// Deeper than any file of the game needs.
inline constexpr size_t MaxJsonNesting = 256;

// The byte (1-based, as the JSON parser counts) at which objects and arrays open past
// MaxJsonNesting levels, or 0 when the text stays within it. Brackets inside strings do not count.
size_t FindTooDeepJson(std::string_view text);
} // namespace Engine
