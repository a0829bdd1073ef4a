// Floating-point numbers read from text the way std::from_chars reads them: the whole text, in
// the C locale's form, no leading blanks or plus sign, no hexadecimal; out of range is a failure.
// Where the standard library lacks floating-point from_chars (the browser toolchain's), the same
// rules are kept on top of strtod.
#pragma once

#include <string_view>

namespace Engine
{
// False (leaving `value` as it was) unless all of `text` is one number.
bool ParseNumber(std::string_view text, float& value);
bool ParseNumber(std::string_view text, double& value);

namespace detail
{
// The strtod-based reading, built everywhere so that it is tested against from_chars.
bool ParseNumberWithStrtod(std::string_view text, float& value);
bool ParseNumberWithStrtod(std::string_view text, double& value);
} // namespace detail
} // namespace Engine
