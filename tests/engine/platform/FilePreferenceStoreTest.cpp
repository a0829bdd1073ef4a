// The file-backed preference store: what survives a failed write, a damaged file, and reloads.
#include "engine/platform/FilePreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class FilePreferenceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("breakwall_preferences_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "preferences.json";
        Engine::Debug::SetConsoleOutput(false);
        listener = Engine::Debug::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogType type)
            {
                if (type == Engine::LogType::Warning)
                    warnings.push_back(message);
            });
    }
    void TearDown() override
    {
        Engine::AtomicFile::SetFaultInjector(nullptr);
        Engine::Debug::RemoveListener(listener);
        Engine::Debug::SetConsoleOutput(true);
        fs::remove_all(folder);
    }

    size_t FilesInFolder() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++count;
        return count;
    }

    fs::path folder;
    fs::path file;
    std::vector<std::string> warnings;
    int listener = 0;
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveSavingAndLoading)
{
    Engine::FilePreferenceStore store(file.string());
    store.Load(); // no file yet: empty, nothing written
    EXPECT_TRUE(store.Values().empty());
    EXPECT_FALSE(fs::exists(file));

    store.SetString("level", "3");
    store.SetString("name", "quote \" and line\nbreak, ü");
    store.SetString("gone", "x");
    store.DeleteKey("gone");
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());

    Engine::FilePreferenceStore again(file.string());
    again.Load();
    EXPECT_EQ(again.Values(), store.Values());
    EXPECT_EQ(again.GetString("name"), "quote \" and line\nbreak, ü");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetString("missing"), "");
    EXPECT_TRUE(warnings.empty());

    // Writing the same value again is no change, so a pause does not rewrite the file.
    again.SetString("level", "3");
    EXPECT_FALSE(again.HasUnsavedChanges());
}

// The file is one member a line in key order; a large store (a damaged or foreign one may be)
// is written whole and reads back the same.
TEST_F(FilePreferenceStoreTest, TheFileListsEveryKeyInOrderHoweverManyThereAre)
{
    Engine::FilePreferenceStore store(file.string());
    store.Load();
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file), "{}\n");
    store.SetString("b", "2");
    store.SetString("a", "1\t\"");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file), "{\n  \"a\": \"1\\t\\\"\",\n  \"b\": \"2\"\n}\n");

    for (int i = 0; i < 100000; ++i)
        store.SetString("key " + std::to_string(i), std::to_string(i));
    ASSERT_TRUE(store.Save());
    Engine::FilePreferenceStore reloaded(file.string());
    reloaded.Load();
    EXPECT_EQ(reloaded.Values(), store.Values());
}

// Text that is not UTF-8 has no JSON form: the save fails with a warning naming the file, and
// the file and the values in memory stay as they were.
TEST_F(FilePreferenceStoreTest, AValueThatIsNotUtf8FailsTheSaveAndKeepsTheFile)
{
    Engine::FilePreferenceStore store(file.string());
    store.Load();
    store.SetString("level", "1");
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(file);
    store.SetString("name", "bad \xff byte");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("name"), "bad \xff byte");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
}

TEST_F(FilePreferenceStoreTest, WriteThatFailsHalfwayKeepsTheOldFile)
{
    Engine::FilePreferenceStore store(file.string());
    store.Load();
    store.SetString("level", "1");
    ASSERT_TRUE(store.Save());
    const std::string saved = ReadFile(file);

    for (Engine::AtomicFile::Step failing :
         {Engine::AtomicFile::Step::Write, Engine::AtomicFile::Step::Sync, Engine::AtomicFile::Step::Rename})
    {
        SCOPED_TRACE(Engine::AtomicFile::StepName(failing));
        Engine::AtomicFile::SetFaultInjector([failing](Engine::AtomicFile::Step step, const std::string&)
                                             { return step == failing ? ENOSPC : 0; });
        store.SetString("level", "2");
        store.SetString("extra", std::string(10000, 'e'));
        EXPECT_FALSE(store.SaveIfChanged());
        EXPECT_EQ(ReadFile(file), saved);
        EXPECT_EQ(FilesInFolder(), 1u); // no temporary file left behind
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(store.GetString("level"), "2"); // still in memory
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.back().find(file.string()), std::string::npos) << warnings.back();
    }

    // The next write that works stores everything.
    Engine::AtomicFile::SetFaultInjector(nullptr);
    EXPECT_TRUE(store.SaveIfChanged());
    Engine::FilePreferenceStore reloaded(file.string());
    reloaded.Load();
    EXPECT_EQ(reloaded.GetString("level"), "2");
    EXPECT_EQ(reloaded.GetString("extra").size(), 10000u);
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsReportedAndKeptAside)
{
    const std::string damaged[] = {"{\"level\": \"3\"", "[\"level\", \"3\"]", "{\"level\": 3}", "", "\xff\xfe garbage"};
    for (const std::string& content : damaged)
    {
        SCOPED_TRACE(content);
        warnings.clear();
        fs::remove(folder / "preferences.json.bad");
        WriteFile(file, content);

        Engine::FilePreferenceStore store(file.string());
        store.Load();
        EXPECT_TRUE(store.Values().empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
        EXPECT_EQ(ReadFile(folder / "preferences.json.bad"), content);

        store.SetString("level", "4");
        ASSERT_TRUE(store.Save());
        Engine::FilePreferenceStore reloaded(file.string());
        reloaded.Load();
        EXPECT_EQ(reloaded.GetString("level"), "4");
        EXPECT_EQ(ReadFile(folder / "preferences.json.bad"), content);
    }
}
} // namespace

// On a full disk every switch of a setting saves again: the failure is warned of once, in one
// line naming the file and the system's words once, until a save succeeds again.
TEST_F(FilePreferenceStoreTest, AFailingSaveIsWarnedOfOnceUntilOneSucceeds)
{
    Engine::FilePreferenceStore store(file.string());
    store.Load();
    Engine::AtomicFile::SetFaultInjector([](Engine::AtomicFile::Step step, const std::string&)
                                         { return step == Engine::AtomicFile::Step::Write ? ENOSPC : 0; });
    for (int i = 0; i < 5; ++i)
    {
        store.SetString("sound", i % 2 ? "on" : "off");
        EXPECT_FALSE(store.Save());
    }
    ASSERT_EQ(warnings.size(), 1u);
    const std::string& warning = warnings.front();
    EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
    size_t words = warning.find("No space left on device");
    ASSERT_NE(words, std::string::npos) << warning;
    EXPECT_EQ(warning.find("No space left on device", words + 1), std::string::npos) << warning;

    Engine::AtomicFile::SetFaultInjector(nullptr);
    EXPECT_TRUE(store.Save());
    Engine::AtomicFile::SetFaultInjector([](Engine::AtomicFile::Step step, const std::string&)
                                         { return step == Engine::AtomicFile::Step::Write ? ENOSPC : 0; });
    store.SetString("sound", "on");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(warnings.size(), 2u);
}
