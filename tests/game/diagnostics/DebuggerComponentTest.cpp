// The log file recorder: the text of an entry, what each pause writes, the earlier runs' log kept
// behind the current one up to a bound, and a write that fails leaving the previous file whole.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>

#include "engine/base/AtomicFile.h"
#include "tests/game/diagnostics/RecorderWorld.h"

using DiagnosticsTests::RecorderWorld;
using General::DebuggerComponent;

namespace
{
// The text with every date and time of an entry replaced by "DATE".
std::string Undated(const std::string& text)
{
    static const std::regex dateTime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    return std::regex_replace(text, dateTime, "DATE");
}

// An entry of an earlier run as the recorder writes it, padded to about `size` bytes.
std::string OldEntry(int number, size_t size)
{
    std::string message = fmt::format("old message {}", number);
    message.resize(size - 27, '.'); // the rest of the entry takes 27 bytes
    return fmt::format("\n2024-01-02 03:04:05 Log\n{}\n\n", message);
}
} // namespace

TEST(LogFileRecorder, AnEntryIsTheDateTheTypeTheMessageAndTheStackTrace)
{
    RecorderWorld run;
    DebuggerComponent& recorder = run.StartRun();
    ASSERT_EQ(recorder.StringBuilder(), "");
    std::time_t before = std::time(nullptr);
    Engine::Debug::Write(Engine::LogType::Warning, "x", "");
    // A line break, the date and time, a blank, "Warning", a line break, "x", a line break, the
    // (empty) stack trace and a line break.
    const std::string& text = recorder.StringBuilder();
    ASSERT_EQ(Undated(text), "\nDATE Warning\nx\n\n");
    std::tm written{};
    ASSERT_NE(strptime(text.c_str() + 1, "%Y-%m-%d %H:%M:%S", &written), nullptr);
    written.tm_isdst = -1;
    EXPECT_LE(std::abs(std::difftime(std::mktime(&written), before)), 2.0) << text;

    // Every type by its name; a stack trace keeps its own lines.
    Engine::Debug::Write(Engine::LogType::Log, "l", "at A\nat B\n");
    Engine::Debug::Write(Engine::LogType::Error, "e", "");
    Engine::Debug::Write(Engine::LogType::Assert, "a", "");
    Engine::Debug::Write(Engine::LogType::Exception, "two\nlines", "");
    EXPECT_EQ(Undated(recorder.StringBuilder()), "\nDATE Warning\nx\n\n"
                                                 "\nDATE Log\nl\nat A\nat B\n\n"
                                                 "\nDATE Error\ne\n\n"
                                                 "\nDATE Assert\na\n\n"
                                                 "\nDATE Exception\ntwo\nlines\n\n");
}

TEST(LogFileRecorder, EachPauseAfterTheFirstFrameWritesTheRunSoFar)
{
    RecorderWorld run;
    DebuggerComponent& recorder = run.StartRun();
    EXPECT_EQ(recorder.Path(), (run.root / "data" / "Debugger.txt").string());

    // Nothing before the first frame, nothing on a resume.
    Engine::Debug::LogWarning("before the first frame");
    run.Pause(true);
    EXPECT_FALSE(run.HasLogFile());
    run.Pause(false);
    run.RunFrames(1);
    EXPECT_TRUE(recorder.State());
    run.Pause(false);
    EXPECT_FALSE(run.HasLogFile());

    // A first run (no file yet) paused twice: each time the run so far and a line break.
    run.Pause(true);
    EXPECT_EQ(run.ReadLogFile(), recorder.StringBuilder() + "\n");
    run.Pause(false);
    Engine::Debug::LogWarning("after the first pause");
    run.Pause(true);
    std::string file = run.ReadLogFile();
    EXPECT_EQ(file, recorder.StringBuilder() + "\n");
    EXPECT_NE(file.find("Warning\nbefore the first frame\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Warning\nafter the first pause\n"), std::string::npos) << file;
}

TEST(LogFileRecorder, ASecondRunPutsItsLogInFrontOfTheEarlierFile)
{
    for (bool keepOldVersion : {true, false})
    {
        SCOPED_TRACE(keepOldVersion ? "keeping the old version" : "not keeping it");
        RecorderWorld run;
        run.StartRun();
        run.RunFrames(1);
        Engine::Debug::LogWarning("first run");
        run.Pause(true);
        const std::string firstRun = run.ReadLogFile();

        DebuggerComponent& recorder = run.StartRun(keepOldVersion);
        EXPECT_EQ(recorder.OldVersion().has_value(), keepOldVersion);
        run.RunFrames(1);
        Engine::Debug::LogWarning("second run");
        run.Pause(true);
        EXPECT_EQ(run.ReadLogFile(), recorder.StringBuilder() + "\n" + (keepOldVersion ? firstRun : ""));
        // A run that is never paused after its first frame leaves the file as it was.
        std::string before = run.ReadLogFile();
        run.StartRun(keepOldVersion);
        Engine::Debug::LogWarning("a run without a pause");
        run.world.reset();
        EXPECT_EQ(run.ReadLogFile(), before);
    }
}

TEST(LogFileRecorder, ReenablingDoesNotReadTheRunsOwnLogBackIn)
{
    RecorderWorld run;
    run.WriteLogFile("\n2024-01-02 03:04:05 Log\nearlier\n\n");
    DebuggerComponent& recorder = run.StartRun();
    run.RunFrames(1);
    Engine::Debug::LogWarning("once");
    run.Pause(true);
    recorder.SetEnabled(false);
    Engine::Debug::LogWarning("while disabled");
    recorder.SetEnabled(true);
    run.Pause(false);
    run.Pause(true);
    std::string file = run.ReadLogFile();
    EXPECT_EQ(file, recorder.StringBuilder() + "\n\n2024-01-02 03:04:05 Log\nearlier\n\n");
    EXPECT_EQ(file.find("once"), file.rfind("once")) << file;
    EXPECT_EQ(file.find("while disabled"), std::string::npos) << file;
}

// The earlier runs' log is kept to its newest OldVersionLimit bytes, cut where an entry begins;
// the current run is kept whole however long it is.
TEST(LogFileRecorder, TheEarlierLogIsBoundedAndTheCurrentRunKeptWhole)
{
    constexpr size_t Limit = DebuggerComponent::OldVersionLimit;
    constexpr size_t EntrySize = 1000;
    std::string entries;
    for (int i = 0; entries.size() < 3 * Limit; ++i)
        entries += OldEntry(i, EntrySize);
    std::string lines; // earlier content that is not the recorder's entries
    while (lines.size() < 2 * Limit)
        lines += "a line of someone else's log\n";
    struct Case
    {
        const char* what;
        std::string old;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"entries", entries, entries.substr(0, Limit / EntrySize * EntrySize)},
        {"lines without entries", lines, lines.substr(0, lines.rfind('\n', Limit - 1) + 1)},
        {"an earlier file within the bound", entries.substr(0, 100 * EntrySize), entries.substr(0, 100 * EntrySize)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.kept.size(), Limit);
        RecorderWorld run;
        run.WriteLogFile(c.old);
        DebuggerComponent& recorder = run.StartRun();
        ASSERT_TRUE(recorder.OldVersion().has_value());
        EXPECT_EQ(recorder.OldVersion()->size(), c.kept.size());
        EXPECT_TRUE(*recorder.OldVersion() == c.kept);
        run.RunFrames(1);
        std::string longMessage(Limit + Limit / 2, 'm');
        Engine::Debug::Write(Engine::LogType::Log, longMessage, "");
        run.Pause(true);
        std::string file = run.ReadLogFile();
        EXPECT_EQ(file.size(), recorder.StringBuilder().size() + 1 + c.kept.size());
        EXPECT_TRUE(file == recorder.StringBuilder() + "\n" + c.kept);
        EXPECT_NE(file.find(longMessage), std::string::npos);
    }
}

// A write that fails leaves the previous file whole; the failure is logged once however many
// pauses fail, and the next pause that can write writes everything.
TEST(LogFileRecorder, AFailedWriteKeepsTheFileAndTheNextPauseTriesAgain)
{
    RecorderWorld run;
    const std::string earlier = "\n2024-01-02 03:04:05 Log\nearlier\n\n";
    run.WriteLogFile(earlier);
    DebuggerComponent& recorder = run.StartRun();
    run.RunFrames(1);
    Engine::Debug::LogWarning("logged before the failure");

    for (Engine::AtomicFile::Step failing : {Engine::AtomicFile::Step::Write, Engine::AtomicFile::Step::Rename})
    {
        SCOPED_TRACE(Engine::AtomicFile::StepName(failing));
        run.warnings.clear();
        const std::string before = run.ReadLogFile();
        Engine::AtomicFile::SetFaultInjector(
            [failing](Engine::AtomicFile::Step step, const std::string& path)
            { return step == failing && path.ends_with("Debugger.txt") ? ENOSPC : 0; });
        for (int pause = 0; pause < 3; ++pause)
        {
            run.Pause(true);
            run.Pause(false);
        }
        Engine::AtomicFile::SetFaultInjector(nullptr);
        EXPECT_EQ(run.ReadLogFile(), before);
        ASSERT_EQ(run.warnings.size(), 1u);
        EXPECT_NE(run.warnings[0].find("Debugger.txt"), std::string::npos) << run.warnings[0];
        EXPECT_NE(run.warnings[0].find(Engine::AtomicFile::StepName(failing)), std::string::npos) << run.warnings[0];

        run.Pause(true);
        std::string file = run.ReadLogFile();
        EXPECT_EQ(file, recorder.StringBuilder() + "\n" + earlier);
        EXPECT_NE(file.find("logged before the failure"), std::string::npos);
        // The failure itself is in the log that reached the file.
        EXPECT_NE(file.find(run.warnings[0]), std::string::npos);
        run.Pause(false);
    }
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.root / "data"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// The file is UTF-8 whatever the messages carry: bytes of another encoding (a progress file in
// UTF-16, a folder's Latin-1 name) become U+FFFD, in this run's entries and in what an earlier
// file written with them carries over.
TEST(LogFileRecorder, TheFileIsUtf8WhateverTheMessagesCarry)
{
    struct Case
    {
        const char* name;
        std::string message; // as logged
        std::string written; // as it stands in the file
    };
    const Case cases[] = {
        {"UTF-16", std::string("\xFF\xFE{\0", 4), std::string("\xEF\xBF\xBD\xEF\xBF\xBD{\0", 8)},
        {"Latin-1", "/data/caf\xE9/lrd.slsy", "/data/caf\xEF\xBF\xBD/lrd.slsy"},
        {"a broken sequence", "a\xE2\x82 b", "a\xEF\xBF\xBD\xEF\xBF\xBD b"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"well-formed", "caf\xC3\xA9 \xF0\x9F\x8E\xAF", "caf\xC3\xA9 \xF0\x9F\x8E\xAF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecorderWorld run;
        DebuggerComponent& recorder = run.StartRun();
        run.RunFrames(1);
        Engine::Debug::Write(Engine::LogType::Warning, c.message, "at " + c.message);
        EXPECT_EQ(Undated(recorder.StringBuilder()), "\nDATE Warning\n" + c.written + "\nat " + c.written + "\n");
        run.Pause(true);
        EXPECT_EQ(run.ReadLogFile(), recorder.StringBuilder() + "\n");
    }

    // A file written by an earlier version with raw bytes in it is carried over repaired.
    RecorderWorld run;
    run.WriteLogFile("\n2024-01-02 03:04:05 Log\ncaf\xE9\n\n");
    DebuggerComponent& recorder = run.StartRun();
    ASSERT_TRUE(recorder.OldVersion().has_value());
    EXPECT_EQ(*recorder.OldVersion(), "\n2024-01-02 03:04:05 Log\ncaf\xEF\xBF\xBD\n\n");
}
