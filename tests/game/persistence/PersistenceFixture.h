// What every persistence test stands on: a temporary persistent data folder, an in-memory
// preference store, the warnings logged during the test, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace PersistenceTests
{
// The progress record at index 3 as the JSON and the XML strategies store it, plainly.
inline const std::string kIndex3Json = "{\"currentLevelIndex\":3}";
inline const std::string kIndex3Xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                      "<LevelSaveLoadData>\n"
                                      "  <currentLevelIndex>3</currentLevelIndex>\n"
                                      "</LevelSaveLoadData>\n";

class PersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleOutput(false);
        Engine::DeviceStorageSetup::SetPersistentDataPath(folder);
        Engine::DeviceStorageSetup::SetPreferences(&store);
        listener = Engine::Debug::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogType type)
            {
                if (type == Engine::LogType::Warning)
                    warnings.push_back(message);
            });
    }

    void TearDown() override
    {
        Engine::Debug::RemoveListener(listener);
        Engine::AtomicFile::SetFaultInjector(nullptr);
        Engine::DeviceStorageSetup::SetPreferences(nullptr);
        Engine::DeviceStorageSetup::SetPersistentDataPath(".");
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    std::string ReadFile(const std::string& name) const
    {
        // Binary mode keeps line endings as they are, so tests can compare exact bytes.
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << content;
    }

    // The names in the folder, sorted; a temporary file left behind would show here.
    std::vector<std::string> FolderEntries() const
    {
        // Directory iteration has no fixed order, hence the sort before returning.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::TempFolder scratch{"breakwall-persistence"};
    std::string folder = scratch.path.string();
    Engine::MemoryPreferenceStore store;
    std::vector<std::string> warnings;
    int listener = 0;
};
} // namespace PersistenceTests
