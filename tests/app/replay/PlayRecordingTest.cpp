// The recording's lines: what is written reads back bit for bit, and a damaged recording is
// refused with its file and line.
#include "app/replay/PlayRecording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using Breakwall::PlayRecording;
using Breakwall::RecordedFrame;

TEST(PlayRecording, WhatIsWrittenReadsBackExactly)
{
    PlayRecording written;
    written.seed = 18446744073709551615ull; // the largest seed
    written.progress = 7;
    written.screenWidth = 540;
    written.screenHeight = 960;
    written.safeArea = Engine::ScreenRect{0, 40.5f, 540, 860};
    written.startsPaused = true;
    written.preferences = {{"Settings.Music", "0"}, {"Settings.Sound", "1"}};
    written.content = {{"Scenes/Game.json", "0123456789abcdef"}, {"UI/Fill.png", "fedcba9876543210"}};
    RecordedFrame first;
    first.seconds = 1.0f / 60.0f;
    first.pointer.primaryPosition = Engine::Vector2(0.1f, 959.99994f);
    first.check = 0x8000000000000001ull;
    RecordedFrame second;
    second.seconds = 0.23456789f;
    second.pointer = {true, Engine::Vector2(271.3333f, 12.0f), true, true, 3, true};
    second.pointer.otherFingerCount = 2;
    second.pointer.otherFingers[0] = {7, Engine::Vector2(1000.5f, 1900.25f)};
    second.pointer.otherFingers[1] = {2147483647, Engine::Vector2(0.1f, 3)};
    second.screen = std::make_pair(960, 540);
    second.backgroundChanges = {true, false, true};
    written.frames = {first, second};

    std::string text = Breakwall::StartLine(written) + "\n" + Breakwall::ContentLine(written.content) + "\n" +
                       Breakwall::FrameLine(1, first) + "\n\n" + Breakwall::FrameLine(2, second) + "\n";
    PlayRecording read;
    std::string error;
    ASSERT_TRUE(read.Parse(text, "play.jsonl", error)) << error << "\n" << text;
    EXPECT_EQ(read.version, PlayRecording::Version);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.progress, 7);
    EXPECT_EQ(read.screenWidth, 540);
    EXPECT_EQ(read.screenHeight, 960);
    ASSERT_TRUE(read.safeArea);
    EXPECT_EQ(read.safeArea->y, 40.5f);
    EXPECT_TRUE(read.startsPaused);
    EXPECT_EQ(read.preferences, written.preferences);
    EXPECT_EQ(read.content, written.content);
    ASSERT_EQ(read.frames.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const RecordedFrame& a = written.frames[i];
        const RecordedFrame& b = read.frames[i];
        EXPECT_EQ(a.seconds, b.seconds) << i; // bit for bit, not nearly
        EXPECT_EQ(a.pointer.primaryPosition, b.pointer.primaryPosition) << i;
        EXPECT_EQ(a.pointer.primaryHeld, b.pointer.primaryHeld) << i;
        EXPECT_EQ(a.pointer.secondaryHeld, b.pointer.secondaryHeld) << i;
        EXPECT_EQ(a.pointer.middleHeld, b.pointer.middleHeld) << i;
        EXPECT_EQ(a.pointer.touchCount, b.pointer.touchCount) << i;
        EXPECT_EQ(a.pointer.backHeld, b.pointer.backHeld) << i;
        EXPECT_EQ(a.pointer.otherFingerCount, b.pointer.otherFingerCount) << i;
        EXPECT_EQ(a.pointer.otherFingers, b.pointer.otherFingers) << i;
        EXPECT_EQ(a.screen, b.screen) << i;
        EXPECT_EQ(a.backgroundChanges, b.backgroundChanges) << i;
        EXPECT_EQ(a.check, b.check) << i;
    }
}

TEST(PlayRecording, ADamagedRecordingIsRefusedAtItsLine)
{
    const std::string start =
        R"({"recording":"breakwall","version":1,"seed":3,"progress":0,"screen":[1080,1920],"paused":false})";
    const std::string frame = R"({"frame":1,"dt":0.0166,"x":1,"y":2,"held":false,"touches":0})";
    struct Case
    {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "play.jsonl: not a recording: it is empty"},
        {R"({"t":1.0,"down":true})", "play.jsonl:1: not a recording of a play"},
        {R"({"recording":"breakwall","version":3,"seed":3,"progress":0,"screen":[1,1]})",
         "play.jsonl:1: the recording is of version 3; this game reads versions 1 to 2"},
        {R"({"recording":"breakwall","version":0,"seed":3,"progress":0,"screen":[1,1]})",
         "play.jsonl:1: the recording is of version 0; this game reads versions 1 to 2"},
        {R"({"recording":"breakwall","version":1,"seed":-3,"progress":0,"screen":[1,1]})",
         "play.jsonl:1: \"seed\" must be"},
        {R"({"recording":"breakwall","version":1,"seed":3,"progress":0,"screen":[0,1]})",
         "play.jsonl:1: \"screen\" must be"},
        {start + "\n" + frame + "\n" + R"({"frame":3,"dt":0.0166,"x":1,"y":2,"held":false,"touches":0})",
         "play.jsonl:3: expected frame 2 here, found 3"},
        {start + "\n" + R"({"frame":1,"dt":0,"x":1,"y":2,"held":false,"touches":0})", "play.jsonl:2: \"dt\" must be"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"held":false,"touches":0})", "play.jsonl:2: \"y\" must be"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"touches":0})", "play.jsonl:2: missing \"held\""},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":-1})",
         "play.jsonl:2: \"touches\" must be"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":2,"fingers":[[0,1,2]]})",
         "play.jsonl:2: \"fingers\" must be a list of at most 9 [id, x, y]"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":2,"fingers":[[1,1]]})",
         "play.jsonl:2: \"fingers\" must be"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":0,"pause":[1]})",
         "play.jsonl:2: \"pause\" must be"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":0,"check":"xyz"})",
         "play.jsonl:2: \"check\" must be 16 hex digits"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":0,"jump":true})",
         "play.jsonl:2: unknown member \"jump\""},
        {start + "\n" + R"({"content":{"a.json":"12"}})", "play.jsonl:2: the hash of \"a.json\" must be"},
        {start + "\nnot json", "play.jsonl:2: expected one JSON object per line"},
        {R"({"recording":"breakwall","version":1,"seed":3,"progress":0,"screen":[1,1],"preferences":{"a":1}})",
         "play.jsonl:1: the preference \"a\" must be a text"},
        // Members of another type than theirs, anywhere.
        {R"({"recording":1})", "play.jsonl:1: not a recording of a play"},
        {R"({"recording":false})", "play.jsonl:1: not a recording of a play"},
        {R"({"recording":["breakwall"]})", "play.jsonl:1: not a recording of a play"},
        {R"({"recording":{"a":1}})", "play.jsonl:1: not a recording of a play"},
        {R"({"recording":"breakwall","version":"1","seed":3,"progress":0,"screen":[1,1]})",
         "play.jsonl:1: \"version\" must be a whole number"},
        {start + "\n" + R"({"frame":"1","dt":0.1,"x":1,"y":2,"held":false,"touches":0})",
         "play.jsonl:2: expected frame 1 here"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":"yes","touches":0})",
         "play.jsonl:2: \"held\" must be true or false"},
        {start + "\n" + R"({"content":[1]})", "play.jsonl:2: \"content\" must map"},
        // Numbers out of range, checked as written, before they are narrowed.
        {R"({"recording":"breakwall","version":4294967297,"seed":3,"progress":0,"screen":[1,1]})",
         "play.jsonl:1: the recording is of version 4294967297"},
        {R"({"recording":"breakwall","version":1,"seed":3,"progress":18446744073709551615,"screen":[1,1]})",
         "play.jsonl:1: \"progress\" must be a whole number from 0 to 2147483647"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1e300,"y":2,"held":false,"touches":0})",
         "play.jsonl:2: \"x\" must be the pointer's position in pixels, from -1000000 to 1000000"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":-1e39,"held":false,"touches":0})",
         "play.jsonl:2: \"y\" must be the pointer's position"},
        {start + "\n" + R"({"frame":1,"dt":1e-300,"x":1,"y":2,"held":false,"touches":0})",
         "play.jsonl:2: \"dt\" must be the frame's seconds, above 0"},
        {start + "\n" + R"({"frame":1,"dt":0.1,"x":1,"y":2,"held":false,"touches":4294967297})",
         "play.jsonl:2: \"touches\" must be a whole number from 0 to 20"},
        // Nesting past the content loader's bound.
        {start + "\n{\"frame\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "play.jsonl:2: column 265: nested deeper than 256 levels"},
    };
    for (const Case& c : cases)
    {
        PlayRecording recording;
        std::string error;
        EXPECT_FALSE(recording.Parse(c.text, "play.jsonl", error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(PlayRecording, AFileHashChangesWithAnyByteAndIsEmptyForNoFile)
{
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("breakwall_hash_" + std::to_string(getpid()));
    std::ofstream(file) << "{\"type\":\"InputConfig\"}";
    std::string before = Breakwall::FileHash(file.string());
    std::ofstream(file) << "{\"type\":\"InputConfig\" }";
    std::string after = Breakwall::FileHash(file.string());
    fs::remove(file);
    EXPECT_EQ(before.size(), 16u);
    EXPECT_NE(before, after);
    EXPECT_EQ(Breakwall::FileHash(file.string()), "");
}
} // namespace
