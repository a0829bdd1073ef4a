// The input timeline's reader: a script that is not what it must be is refused at its line,
// with the member named, and nothing in it is narrowed before its range is checked.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/InputTimeline.h"

TEST(InputTimeline, ADamagedScriptIsRefusedAtItsLineWithTheMemberNamed)
{
    struct Case
    {
        std::string text;
        const char* message; // the error begins so
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {R"({"t":1,"touches":4294967297})", "input.jsonl:1: \"touches\" must be a whole number from 0 to 20"},
        {R"({"t":1,"touches":1000000000})", "input.jsonl:1: \"touches\" must be a whole number from 0 to 20"},
        {R"({"t":1,"touches":18446744073709551615})", "input.jsonl:1: \"touches\" must be"},
        {R"({"t":1,"touches":-1})", "input.jsonl:1: \"touches\" must be"},
        {R"({"t":1,"touches":2.5})", "input.jsonl:1: \"touches\" must be"},
        {"{\"t\":0}\n{\"t\":1,\"x\":" + deep + "}", "input.jsonl:2: column 267: nested deeper than 256 levels"},
        {R"({"t":"soon"})", "input.jsonl:1: \"t\" must be a number of seconds"},
        {R"({"t":1,"x":1.5})", "input.jsonl:1: \"x\" must be a number from 0 to 1"},
        {R"({"t":1,"down":1})", "input.jsonl:1: \"down\" must be true or false"},
        {R"({"down":true})", "input.jsonl:1: missing \"t\""},
        {R"({"t":1,"finger":1,"down":true})", "input.jsonl:1: \"finger\" must be a whole number from 2"},
        {R"({"t":1,"finger":"two","down":true})", "input.jsonl:1: \"finger\" must be a whole number from 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        Engine::InputTimeline timeline;
        std::string error;
        EXPECT_FALSE(timeline.Parse(c.text, "input.jsonl", error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The most fingers a script may name are read as they are.
    Engine::InputTimeline timeline;
    std::string error;
    EXPECT_TRUE(timeline.Parse(R"({"t":0,"touches":20})", "input.jsonl", error)) << error;
}

// A second finger goes down beside the primary one, moves on its own and is lifted; the
// primary's place and press stay as they were, and the touches count both.
TEST(InputTimeline, AnotherFingerIsListedBesideThePrimaryOne)
{
    Engine::InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.Parse(R"({"t":0,"down":true,"x":0.5,"y":0.25}
{"t":1,"finger":2,"down":true,"x":0.9,"y":0.95}
{"t":2,"finger":2,"x":0.8}
{"t":3,"finger":2,"down":false}
{"t":3,"finger":3,"x":0.1})",
                               "input.jsonl", error))
        << error;
    auto at = [&timeline](double time)
    {
        Engine::PointerFeed feed;
        feed.time = time;
        feed.screenWidth = 1000;
        feed.screenHeight = 2000;
        timeline.Feed(feed);
        return feed.pointer;
    };
    Engine::PointerState state = at(0);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_EQ(state.otherFingerCount, 0);
    state = at(1);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(500, 500));
    EXPECT_EQ(state.touchCount, 2);
    ASSERT_EQ(state.otherFingerCount, 1);
    EXPECT_EQ(state.otherFingers[0].id, 2);
    EXPECT_EQ(state.otherFingers[0].position, Engine::Vector2(900, 1900));
    state = at(2);
    EXPECT_EQ(state.otherFingers[0].position, Engine::Vector2(800, 1900));
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(500, 500));
    state = at(3); // lifted; a finger that is not down does not move
    EXPECT_EQ(state.otherFingerCount, 0);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_TRUE(state.primaryHeld);
}
