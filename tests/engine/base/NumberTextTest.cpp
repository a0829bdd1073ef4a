// Floating-point reading: the strtod-based path that the browser build uses must accept and
// turn away exactly what from_chars does.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/NumberText.h"

namespace
{
// Treats from_chars as the reference for both readers. A text counts as accepted when there is no
// error and it was consumed to its end, so "12abc" is refused although its first two characters
// are a number.
template <class F> void ExpectSameAsFromChars(const std::string& text)
{
    F expected{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    const bool accepted = !text.empty() && error == std::errc() && end == text.data() + text.size();

    // None of the cases spells -7, so a refused read that wrote to its output shows up as a
    // changed value.
    F viaStrtod = F(-7), viaParse = F(-7);
    EXPECT_EQ(Engine::detail::ParseNumberWithStrtod(text, viaStrtod), accepted) << "'" << text << "'";
    EXPECT_EQ(Engine::ParseNumber(text, viaParse), accepted) << "'" << text << "'";
    if (!accepted)
    {
        EXPECT_EQ(viaStrtod, F(-7)) << "a failed read changed the value: '" << text << "'";
        return;
    }
    // A NaN is unequal to itself, so EXPECT_EQ would fail here even when both readers agree.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(viaStrtod)) << text;
    else
        EXPECT_EQ(viaStrtod, expected) << "'" << text << "'";
}
} // namespace

TEST(NumberText, TheBrowserPathReadsWhatFromCharsReads)
{
    // strtod by itself skips leading blanks and takes "+1" and "0x10", which from_chars does not
    // read as whole numbers.
    const char* cases[] = {
        "0",        "-0",   "1",       "-1.5",  "3.25",          ".5",     "5.",
        "1e3",      "1E-3", "-2.5e+2", "0.1",   "123456789.125", "inf",    "-INF",
        "infinity", "nan",  "NaN",     "1e400", "-1e400",        "1e-400", "",
        "-",        "+1",   " 1",      "1 ",    "\t2",           "0x10",   "-0x1p3",
        "1.2.3",    "e5",   "1e",      "abc",   "12abc",         "--1",    "1,5",
    };
    for (const char* text : cases)
    {
        ExpectSameAsFromChars<float>(text);
        ExpectSameAsFromChars<double>(text);
    }
}
