// The two text encodings and the failure logger.
#include <gtest/gtest.h>

#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/ExceptionExtensions.h"
#include "game/persistence/Internal/Utf.h"
#include "game/persistence/NoneEncryption.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace PersistenceTests
{
using General::SaveLoad::BinaryEncryption;
using General::SaveLoad::Lines;
using General::SaveLoad::NoneEncryption;

// Checks the two encodings that the file strategies apply to text, and the logger that reports
// failures. BinaryEncryption turns UTF-8 into the hexadecimal digits of its UTF-16 little-endian
// bytes and back, while NoneEncryption passes text through. Both work on single texts and on line
// arrays, and the output may be the same variable as the input. A failed decoding returns false,
// empties its output and logs one warning, which the tests read from `warnings`; text that cannot
// be encoded throws instead.
const std::string kGrinning = "\xF0\x9F\x98\x80";  // U+1F600, outside the basic plane
const std::string kReplacement = "\xEF\xBF\xBD";   // U+FFFD
const std::string kLoneSurrogate = "\xED\xA0\x80"; // U+D800 written as if it were a character

class EncryptionTest : public PersistenceTest
{
protected:
    BinaryEncryption binary;
    NoneEncryption none;
};

// ---- BinaryEncryption, one text

struct EncodeCase
{
    const char* name;
    std::string text;
    std::string hex;
};

// Each UTF-16 code unit becomes four digits, low byte first: "a" is 0x0061 and gives "6100".
// U+1F600 needs two units, D83D and DE00, which give "3DD8" and "00DE".
TEST_F(EncryptionTest, BinaryEncodesUtf16LittleEndianAsUppercaseHex)
{
    const EncodeCase cases[] = {
        {"ascii", "abc", "610062006300"},
        {"latin", "\xC3\xA9", "E900"},
        {"outside basic plane: two code units in order", kGrinning, "3DD800DE"},
        {"empty", "", ""},
        {"json", "{\"a\":1}", "7B002200610022003A0031007D00"},
    };
    for (const EncodeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string encoded = binary.Encod(c.text);
        EXPECT_EQ(encoded, c.hex);
        EXPECT_EQ(encoded.size(), General::SaveLoad::Internal::Utf8ToUtf16(c.text).size() * 4);
        // The old content shows that decoding assigns its output even when the result is empty.
        std::string decoded = "stale";
        EXPECT_TRUE(binary.Decode(encoded, decoded));
        EXPECT_EQ(decoded, c.text);
    }
    EXPECT_TRUE(warnings.empty());
}

struct DecodeCase
{
    const char* name;
    std::string hex;
    bool ok;
    std::string text; // the output; empty on failure
};

// Bad digits or an odd digit count fail, but complete bytes that are not proper UTF-16 decode to
// U+FFFD: "61" is a single byte, half a code unit, and still succeeds. "6G00", "+1" and "61 0"
// have even lengths, so only a check of the digits can reject them; a lenient number parser would
// accept the sign or skip the space.
TEST_F(EncryptionTest, BinaryDecodesEitherCaseAndFailsOnOddOrNonHexInput)
{
    const DecodeCase cases[] = {
        {"upper case", "E900", true, "\xC3\xA9"},
        {"lower case", "e900", true, "\xC3\xA9"},
        {"mixed case", "610062006300", true, "abc"},
        {"empty", "", true, ""},
        {"surrogate pair", "3dd800de", true, kGrinning},
        {"lone high surrogate", "00D8", true, kReplacement},
        {"lone low surrogate before a letter", "00DC6100", true, kReplacement + "a"},
        {"odd byte count", "61", true, kReplacement},
        {"odd length", "610", false, ""},
        {"plain json", "{\"currentLevelIndex\":3}", false, ""},
        {"non-hex letter", "6G00", false, ""},
        {"sign", "+1", false, ""},
        {"space", "61 0", false, ""},
    };
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        std::string output = "stale";
        EXPECT_EQ(binary.Decode(c.hex, output), c.ok);
        // On failure this expects an empty text, so a caller never sees its old value or a partly
        // decoded one.
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(warnings.size(), c.ok ? 0u : 1u);
    }
}

// Input and output are one variable here, so the decoder may not clear or write its output while
// it still needs the input.
TEST_F(EncryptionTest, BinaryDecodingMayWriteIntoItsInput)
{
    std::string text = "610062006300";
    EXPECT_TRUE(binary.Decode(text, text));
    EXPECT_EQ(text, "abc");
    text = "xyz0";
    EXPECT_FALSE(binary.Decode(text, text));
    EXPECT_EQ(text, "");
}

// Encoding is stricter than decoding: it throws where decoding would put U+FFFD, since a replaced
// character would silently change the stored data. The inputs are an encoded surrogate, a two-byte
// sequence cut after its first byte, and an overlong form.
TEST_F(EncryptionTest, BinaryCannotEncodeTextThatIsNotUtf8)
{
    EXPECT_THROW(binary.Encod(kLoneSurrogate), General::SaveLoad::Internal::UnrepresentableText);
    EXPECT_THROW(binary.Encod(std::string("a\xC3")), General::SaveLoad::Internal::UnrepresentableText);
    EXPECT_THROW(binary.Encod(std::string("\xC0\xAF")), General::SaveLoad::Internal::UnrepresentableText); // overlong
}

// ---- BinaryEncryption, line arrays

TEST_F(EncryptionTest, BinaryEncodesLineArraysInPlace)
{
    Lines lines = {"abc", "\xC3\xA9", ""};
    Lines& result = binary.Encod(lines);
    // The same array comes back by reference, so the caller's plain lines are gone after the call.
    EXPECT_EQ(&result, &lines);
    EXPECT_EQ(lines, (Lines{"610062006300", "E900", ""}));
}

TEST_F(EncryptionTest, BinaryDecodesLineArraysInPlace)
{
    Lines lines = {"610062006300", "e900"};
    Lines output = {"stale"};
    EXPECT_TRUE(binary.Decode(lines, output));
    // Decoding rewrites the input array too, and the output ends up equal to it.
    EXPECT_EQ(lines, (Lines{"abc", "\xC3\xA9"}));
    EXPECT_EQ(output, lines);

    Lines same = {"6100", "6200"};
    EXPECT_TRUE(binary.Decode(same, same));
    EXPECT_EQ(same, (Lines{"a", "b"}));

    // No lines is a success, not a failure; the two lines that `output` still holds from above
    // must be dropped.
    Lines empty;
    EXPECT_TRUE(binary.Decode(empty, output));
    EXPECT_TRUE(output.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(EncryptionTest, BinaryLineArrayDecodingStopsAtTheFirstBadLine)
{
    // The second line is no hexadecimal text. The third would decode, but stays as it was because
    // the loop ends at the failure.
    Lines lines = {"610062006300", "<LevelSaveLoadData>", "6300"};
    Lines output = {"stale"};
    EXPECT_FALSE(binary.Decode(lines, output));
    EXPECT_EQ(lines, (Lines{"abc", "<LevelSaveLoadData>", "6300"})); // first decoded, the rest as they were
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(warnings.size(), 1u);

    // "odd" has three characters and fails. With one variable for both roles, the line already
    // decoded to "a" is lost as well.
    Lines same = {"6100", "odd", "6200"};
    EXPECT_FALSE(binary.Decode(same, same));
    EXPECT_TRUE(same.empty()); // the variable now holds the new empty array
}

// ---- NoneEncryption

TEST_F(EncryptionTest, NoneHandsBackWhatItWasGiven)
{
    Lines lines = {"{x}", "not hex", ""};
    // A copy, because Encod returns the very array it was given and comparing that with itself
    // would prove nothing.
    const Lines original = lines;
    EXPECT_EQ(&none.Encod(lines), &lines);
    EXPECT_EQ(lines, original);

    Lines output;
    EXPECT_TRUE(none.Decode(lines, output));
    EXPECT_EQ(output, original);
    EXPECT_TRUE(none.Decode(lines, lines));
    EXPECT_EQ(lines, original);

    const std::string texts[] = {"", "abc", "{\"currentLevelIndex\":3}", kGrinning};
    for (const std::string& text : texts)
    {
        EXPECT_EQ(none.Encod(text), text);
        std::string decoded = "stale";
        EXPECT_TRUE(none.Decode(text, decoded));
        EXPECT_EQ(decoded, text);
    }
    EXPECT_TRUE(warnings.empty());
}

// ---- ExceptionExtensions.Debug

TEST_F(EncryptionTest, DebugLogsMessageTraceAndSourceEachOnItsLine)
{
    struct Case
    {
        General::Failure failure;
        std::string warning;
    };
    // A line break follows each of the three parts, even an empty one, so a failure with only a
    // message still logs "m" and two empty lines. Breaks inside the trace stay as they are.
    const Case cases[] = {
        {{"m", "s", "src"}, "m\ns\nsrc\n"},
        {{"m", "", ""}, "m\n\n\n"},
        {{"", "", ""}, "\n\n\n"},
        {{"m", "frame 1\nframe 2", "General::Op"}, "m\nframe 1\nframe 2\nGeneral::Op\n"},
    };
    for (const Case& c : cases)
    {
        warnings.clear();
        General::ExceptionExtensions::Debug(c.failure);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], c.warning);
    }
}

TEST_F(EncryptionTest, CaughtFailureCarriesTheOperationAndTheCatchSiteStack)
{
    General::Failure failure;
    try
    {
        throw std::runtime_error("it broke");
    }
    catch (const std::exception& exception)
    {
        failure = General::Failure::Caught(exception, "General::SaveLoad::Test::Operation");
    }
    EXPECT_EQ(failure.message, "it broke");
    EXPECT_EQ(failure.source, "General::SaveLoad::Test::Operation");
    EXPECT_FALSE(failure.stackTrace.empty());
    // Debug adds the line break after the trace itself; one at the end here would put an empty
    // line before the source.
    EXPECT_NE(failure.stackTrace.back(), '\n');
}

TEST_F(EncryptionTest, AFailedDecodingNamesItsOperation)
{
    std::string output;
    // One digit is an odd length. The stack trace in the middle of the warning varies, so only its
    // beginning and its end are compared.
    binary.Decode("0", output);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with("\nGeneral::SaveLoad::BinaryEncryption::Decode\n")) << warnings[0];
    EXPECT_TRUE(warnings[0].starts_with("The text of length 1 is not hexadecimal")) << warnings[0];
}
} // namespace PersistenceTests
