// The atomic whole-file replacement, alone and under the file strategies: a failure at any step
// of a save leaves the old file whole.
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/DeviceStorageSetup.h"
#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/SaveLoadSystem.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using Engine::AtomicFile;
using Step = Engine::AtomicFile::Step;

// Replaces files through the two entry points, Replace, which throws std::system_error, and
// TryReplace, which returns false and can fill a message, and checks what is left on disk.
// Failures come from an injector that AtomicFile asks at its steps; it is shared static state and
// stays set until it is replaced or cleared with nullptr, so a test that needs a success
// afterwards must clear it first. The later tests run the same failures through SaveLoadSystem,
// where they surface as a false result and, for the JSON record, a logged warning.
const Step kSteps[] = {Step::Create, Step::Write, Step::Sync, Step::Rename};

// Makes `step` fail with `error` for every replacement until the test ends.
void FailAt(Step failing, int error)
{
    // The lambda outlives this call, so it captures by value. It returns 0 to let a step go on, or
    // the errno value that the step should fail with.
    AtomicFile::SetFaultInjector([failing, error](Step step, const std::string&)
                                 { return step == failing ? error : 0; });
}

class AtomicFileTest : public PersistenceTest
{
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles)
{
    AtomicFile::Replace(PathOf("file"), "first content");
    EXPECT_EQ(ReadFile("file"), "first content");
    AtomicFile::Replace(PathOf("file"), "2nd");
    EXPECT_EQ(ReadFile("file"), "2nd");
    AtomicFile::Replace(PathOf("file"), "");
    EXPECT_EQ(ReadFile("file"), "");
    // The explicit length keeps the NUL byte and what follows it; built from the pointer alone,
    // the string would end after "a".
    std::string binary("a\0b\n", 4);
    EXPECT_TRUE(AtomicFile::TryReplace(PathOf("file"), binary));
    EXPECT_EQ(ReadFile("file"), binary);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"file"});
}

// The browser's storage is written through when told of a replacement; a failed one has changed
// nothing and tells nothing.
TEST_F(AtomicFileTest, TellsTheDeviceStorageOfEveryReplacementThatSucceeded)
{
    std::vector<std::string> told;
    Engine::DeviceStorageSetup::SetFileListener([&told](const std::string& path) { told.push_back(path); });
    AtomicFile::Replace(PathOf("a"), "1");
    EXPECT_TRUE(AtomicFile::TryReplace(PathOf("b"), "2"));
    // The injected error hits both entry points below, and neither path may reach the listener.
    FailAt(Step::Rename, EIO);
    EXPECT_FALSE(AtomicFile::TryReplace(PathOf("a"), "3"));
    EXPECT_THROW(AtomicFile::Replace(PathOf("b"), "4"), std::system_error);
    AtomicFile::SetFaultInjector(nullptr);
    // The listener holds a reference to the local `told`, so it has to go before the test returns.
    // The injector is cleared as well, or the last Replace would throw; that one succeeds with
    // nobody listening, which is why "a" appears only once in `told`.
    Engine::DeviceStorageSetup::SetFileListener(nullptr);
    AtomicFile::Replace(PathOf("a"), "5");
    EXPECT_EQ(told, (std::vector<std::string>{PathOf("a"), PathOf("b")}));
}

TEST_F(AtomicFileTest, AFailureAtAnyStepLeavesTheOldFileWhole)
{
    // Old and new content differ in letter and in length, so a truncated, mixed or partly
    // overwritten file cannot compare equal to the old one.
    std::string old(100000, 'o');
    for (Step step : kSteps)
    {
        SCOPED_TRACE(AtomicFile::StepName(step));
        WriteFile("file", old);
        // The write step gets a different errno from the others, so the code check below proves
        // that the injected value itself reaches the exception, not some fixed one.
        FailAt(step, step == Step::Write ? ENOSPC : EIO);
        try
        {
            AtomicFile::Replace(PathOf("file"), std::string(200000, 'n'));
            ADD_FAILURE() << "no failure reported";
        }
        catch (const std::system_error& error)
        {
            // The message has to name the failed step in words, for example "the create step".
            EXPECT_NE(std::string(error.what()).find(std::string("the ") + AtomicFile::StepName(step) + " step"),
                      std::string::npos)
                << error.what();
            EXPECT_EQ(error.code().value(), step == Step::Write ? ENOSPC : EIO);
        }
        EXPECT_EQ(ReadFile("file"), old);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"file"}); // no temporary file left

        std::string message;
        // The injector is still set, so the non-throwing call fails at the same step; it must
        // return the reason with the full path in `message`.
        EXPECT_FALSE(AtomicFile::TryReplace(PathOf("file"), "new", &message));
        EXPECT_NE(message.find(PathOf("file")), std::string::npos) << message;
        EXPECT_EQ(ReadFile("file"), old);
    }
}

// With no earlier file to keep, a failure must leave the folder empty: neither the target nor a
// temporary may remain. Each round's FailAt replaces the injector of the round before.
TEST_F(AtomicFileTest, AFailedFirstSaveLeavesNoFile)
{
    for (Step step : kSteps)
    {
        FailAt(step, EIO);
        EXPECT_FALSE(AtomicFile::TryReplace(PathOf("new"), "content"));
        EXPECT_TRUE(FolderEntries().empty());
    }
}

TEST_F(AtomicFileTest, AFolderThatDoesNotExistFailsAtCreate)
{
    // Nothing is injected here: the error comes from the file system, because the parent folder is
    // not there, and it must be reported with the same step wording.
    std::string message;
    EXPECT_FALSE(AtomicFile::TryReplace(PathOf("missing/file"), "content", &message));
    EXPECT_NE(message.find("the create step"), std::string::npos) << message;
}

// A run killed during a save leaves its temporary file; the next start removes those of
// processes that no longer run, and nothing else.
TEST_F(AtomicFileTest, StaleTemporaryFilesOfEndedProcessesAreRemoved)
{
    // This yields a process id that has just been in use and no longer is. The child leaves by
    // _exit, so it runs neither the remaining tests nor the exit handlers copied from the parent.
    // The waitpid matters: an unreaped child would still hold its id and could pass for a running
    // process.
    pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::string alive = std::to_string(::getpid());
    // Only the first two names qualify: a leading dot, the id of an ended process, two numbers and
    // ".tmp". The others each miss one condition: a running process, no leading dot, no process
    // id, or "x" where a number belongs.
    for (const std::string& name :
         {".lrd.slsy." + gone + ".0.0.tmp", ".preferences.json." + gone + ".12.3.tmp",
          ".lrd.slsy." + alive + ".0.0.tmp", std::string("lrd.slsy"), std::string(".lrd.slsy.tmp"),
          ".notes." + gone + ".x.0.tmp", "lrd.slsy." + gone + ".0.0.tmp"})
        WriteFile(name, "content");
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(folder), 2);
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{".lrd.slsy." + alive + ".0.0.tmp", ".lrd.slsy.tmp",
                                        ".notes." + gone + ".x.0.tmp", "lrd.slsy", "lrd.slsy." + gone + ".0.0.tmp"}));
}

// ---- under the strategies

TEST_F(AtomicFileTest, AFailedSaveKeepsTheStoredProgress)
{
    General::SaveLoad::SaveLoadSystem system;
    Varnello::LevelSaveLoadData data(3);
    ASSERT_TRUE(system.TrySave(data));
    for (Step step : kSteps)
    {
        SCOPED_TRACE(AtomicFile::StepName(step));
        warnings.clear();
        FailAt(step, step == Step::Write ? ENOSPC : EIO);
        Varnello::LevelSaveLoadData next(7);
        EXPECT_FALSE(system.TrySave(next));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(AtomicFile::StepName(step)), std::string::npos) << warnings[0];
        EXPECT_TRUE(warnings[0].ends_with("General::SaveLoad::JsonStrategy::TrySave\n")) << warnings[0];
        EXPECT_EQ(ReadFile("lrd.slsy"), "{\"currentLevelIndex\":3}");
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"lrd.slsy"});

        AtomicFile::SetFaultInjector(nullptr);
        Varnello::LevelSaveLoadData loaded;
        EXPECT_TRUE(system.TryLoad(loaded));
        EXPECT_EQ(loaded.currentLevelIndex, 3);
        // A save that succeeds ends the spell of failures: the next failure is warned of again.
        ASSERT_TRUE(system.TrySave(data));
    }
}

// What a save meets on a device that goes wrong: a stored file that cannot be read is kept aside
// as ".bad" before the first save replaces it, the data folder removed while the game runs is
// made again, and a save that keeps failing is warned of once (one line naming the file, the
// system's words once) until one succeeds.
TEST_F(AtomicFileTest, SavesKeepDamagedFilesRemakeTheFolderAndWarnOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;     // what happened to the device
        int failingSaves;                 // saves of index 1 that fail
        std::vector<std::string> entries; // the folder after a save that works
        std::vector<std::string> warned;  // the warnings, by what each names
    };
    const Case cases[] = {
        {"a damaged progress file",
         [this] { WriteFile("lrd.slsy", "{\"currentLevelIndex\":7"); },
         0,
         {"lrd.slsy", "lrd.slsy.bad"},
         {"lrd.slsy", "General::SaveLoad::JsonStrategy::TryLoad", "kept as '" + PathOf("lrd.slsy.bad") + "'"}},
        {"the data folder removed", [this] { std::filesystem::remove_all(folder); }, 0, {"lrd.slsy"}, {}},
        {"a full disk", [] {}, 5, {"lrd.slsy"}, {"write step failed: No space left on device\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        warnings.clear();
        General::SaveLoad::SaveLoadSystem system;
        c.before();
        Varnello::LevelSaveLoadData loaded;
        system.TryLoad(loaded);
        Varnello::LevelSaveLoadData won(1);
        for (int i = 0; i < c.failingSaves; ++i)
        {
            FailAt(Step::Write, ENOSPC);
            EXPECT_FALSE(system.TrySave(won));
        }
        AtomicFile::SetFaultInjector(nullptr);
        ASSERT_TRUE(system.TrySave(won));
        EXPECT_EQ(ReadFile("lrd.slsy"), "{\"currentLevelIndex\":1}");
        EXPECT_EQ(FolderEntries(), c.entries);
        if (Exists("lrd.slsy.bad"))
        {
            EXPECT_EQ(ReadFile("lrd.slsy.bad"), "{\"currentLevelIndex\":7");
        }
        ASSERT_EQ(warnings.size(), c.warned.empty() ? 0u : c.warned.size() == 3 ? 2u : 1u);
        std::string all;
        for (const std::string& warning : warnings)
            all += warning;
        for (const std::string& text : c.warned)
            EXPECT_NE(all.find(text), std::string::npos) << all;
        if (c.failingSaves)
        {
            // The first line names the file and the system's words, once.
            std::string first = warnings.front().substr(0, warnings.front().find('\n'));
            EXPECT_EQ(first, "Could not replace the file '" + PathOf("lrd.slsy") +
                                 "': the write step failed: No space left on device");
            // A failure after the success is warned of again.
            FailAt(Step::Write, ENOSPC);
            EXPECT_FALSE(system.TrySave(won));
            EXPECT_EQ(warnings.size(), 2u);
        }
    }
}

TEST_F(AtomicFileTest, AFailedXmlSaveKeepsTheStoredDocument)
{
    General::SaveLoad::SaveLoadSystem system;
    for (bool binary : {false, true})
    {
        TestRecords::PlainXml plain;
        TestRecords::BinaryXml encoded;
        ASSERT_TRUE(binary ? system.TrySave(encoded) : system.TrySave(plain));
        std::string name = binary ? "binary.xml" : "plain.xml";
        std::string before = ReadFile(name);
        for (Step step : kSteps)
        {
            SCOPED_TRACE(AtomicFile::StepName(step));
            FailAt(step, EIO);
            // Both records change, so a replacement that slipped through would alter the file's
            // text.
            plain.value = encoded.value = 42;
            EXPECT_FALSE(binary ? system.TrySave(encoded) : system.TrySave(plain));
            EXPECT_EQ(ReadFile(name), before);
            // Cleared inside the loop because the next round of the outer loop begins with a save
            // that must succeed.
            AtomicFile::SetFaultInjector(nullptr);
        }
    }
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"binary.xml", "plain.xml"}));
}
} // namespace PersistenceTests
