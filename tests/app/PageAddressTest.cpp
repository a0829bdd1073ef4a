// The browser build's options, read from the page's address and checked by the command line's
// parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/PageAddress.h"

using Breakwall::ArgumentsFromPageAddress;

namespace
{
struct Read
{
    bool ok = false;
    std::vector<std::string> arguments, ignored;
    std::string error;
};

Read FromAddress(const std::string& query)
{
    Read read;
    read.ok = ArgumentsFromPageAddress(query, read.arguments, read.ignored, read.error);
    return read;
}
} // namespace

TEST(PageAddress, OptionsBecomeTheCommandLinesArguments)
{
    Read read = FromAddress("?level=3&autoplay&seed=42&trace");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.arguments, (std::vector<std::string>{"--level", "3", "--autoplay", "--seed", "42", "--trace",
                                                        Breakwall::PageTraceFile}));
    Breakwall::Options options;
    std::string error;
    ASSERT_TRUE(Breakwall::ParseOptions(read.arguments, options, error)) << error;
    EXPECT_EQ(options.level, 3);
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.traceFile, std::string(Breakwall::PageTraceFile));
}

TEST(PageAddress, SwitchesEscapesAndOtherParameters)
{
    struct Case
    {
        const char* query;
        std::vector<std::string> arguments;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"?", {}, {}},
        {"autoplay=1", {"--autoplay"}, {}},
        {"?autoplay=true&&trace=0", {"--autoplay"}, {}},
        {"?autoplay=false", {}, {}},
        {"?dev&trace=false", {"--dev"}, {}},
        {"?lev%65l=%32", {"--level", "2"}, {}},
        {"?utm_source=chat&level=1&fbclid=x", {"--level", "1"}, {"utm_source", "fbclid"}},
    };
    for (const Case& c : cases)
    {
        Read read = FromAddress(c.query);
        ASSERT_TRUE(read.ok) << c.query << ": " << read.error;
        EXPECT_EQ(read.arguments, c.arguments) << c.query;
        EXPECT_EQ(read.ignored, c.ignored) << c.query;
    }
}

TEST(PageAddress, BadValuesAreErrorsThatNameTheOption)
{
    struct Case
    {
        const char* query;
        const char* inError;
    };
    // Wrong at the address itself.
    const Case early[] = {{"?level", "level=N"},
                          {"?seed=", "seed=N"},
                          {"?autoplay=yes", "autoplay=yes"},
                          {"?level=%4", "%4"},
                          {"?level=%zz", "%zz"}};
    for (const Case& c : early)
    {
        Read read = FromAddress(c.query);
        EXPECT_FALSE(read.ok) << c.query;
        EXPECT_NE(read.error.find(c.inError), std::string::npos) << c.query << ": " << read.error;
    }
    // Wrong values, turned away by the command line's parser as on the desktop.
    for (const char* query : {"?level=-1", "?level=two", "?seed=1.5"})
    {
        Read read = FromAddress(query);
        ASSERT_TRUE(read.ok) << query;
        Breakwall::Options options;
        std::string error;
        EXPECT_FALSE(Breakwall::ParseOptions(read.arguments, options, error)) << query;
        EXPECT_FALSE(error.empty());
    }
}
