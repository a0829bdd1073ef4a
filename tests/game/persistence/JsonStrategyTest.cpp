// The JSON file strategy: how it reads what it finds, nested kinds, and its file and folder (what
// it shares with the XML strategy is in FileStrategyTest.cpp).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/DeviceStorageSetup.h"
#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/JsonStrategy.h"
#include "game/persistence/NoneEncryption.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using General::KeyValueMode;
using General::SaveLoad::BinaryEncryption;
using General::SaveLoad::IEncryption;
using General::SaveLoad::JsonStrategy;
using General::SaveLoad::NoneEncryption;
using TestRecords::Settings;
using Varnello::LevelSaveLoadData;

class JsonStrategyTest : public PersistenceTest
{
protected:
    template <class T> bool Save(T& record, const std::string& fileName, IEncryption* encryption)
    {
        return strategy.TrySave(Engine::TypeOf<T>(), &record, fileName, encryption, KeyValueMode::KeyValueToJson);
    }
    template <class T> bool Load(T& record, const std::string& fileName, IEncryption* encryption)
    {
        return strategy.TryLoad(Engine::TypeOf<T>(), &record, fileName, encryption, KeyValueMode::KeyValueToJson);
    }

    JsonStrategy strategy;
    NoneEncryption none;
    BinaryEncryption binary;
};

TEST_F(JsonStrategyTest, PlainJsonReadWithBinaryEncodingFailsTwiceAndGivesANewRecord)
{
    WriteFile("lrd.slsy", kIndex3Json);
    LevelSaveLoadData data(9);
    EXPECT_FALSE(Load(data, "lrd.slsy", &binary));
    EXPECT_EQ(data.currentLevelIndex, 0);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].ends_with("General::SaveLoad::BinaryEncryption::Decode\n")) << warnings[0];
    EXPECT_TRUE(warnings[1].ends_with("General::SaveLoad::JsonStrategy::TryLoad\n")) << warnings[1];
    EXPECT_EQ(ReadFile("lrd.slsy"), kIndex3Json);
}

TEST_F(JsonStrategyTest, ReadingJsonTable)
{
    struct Case
    {
        const char* name;
        std::string stored;
        bool ok;
        int32_t index; // after the load
    };
    const Case cases[] = {
        {"the record", "{\"currentLevelIndex\":4}", true, 4},
        {"with spaces and line breaks", " {\n \"currentLevelIndex\" : 4 }\n", true, 4},
        {"a byte-order mark first", "\xEF\xBB\xBF{\"currentLevelIndex\":4}", true, 4},
        {"an unknown member is ignored", "{\"currentLevelIndex\":4,\"stars\":[1,2]}", true, 4},
        {"a missing member keeps the initial value", "{}", true, 0},
        {"empty file", "", false, 0},
        {"not JSON", "currentLevelIndex=4", false, 0},
        {"trailing text", "{\"currentLevelIndex\":4} x", false, 0},
        {"not an object", "[4]", false, 0},
        {"a text for an integer", "{\"currentLevelIndex\":\"4\"}", false, 0},
        {"out of range", "{\"currentLevelIndex\":4294967296}", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        WriteFile("lrd.slsy", c.stored);
        LevelSaveLoadData data(8);
        EXPECT_EQ(Load(data, "lrd.slsy", &none), c.ok);
        EXPECT_EQ(data.currentLevelIndex, c.index);
        ASSERT_EQ(warnings.size(), c.ok ? 0u : 1u);
        if (!c.ok)
        {
            EXPECT_TRUE(warnings[0].starts_with(PathOf("lrd.slsy") + ": ")) << "names the file: " << warnings[0];
        }
        EXPECT_EQ(ReadFile("lrd.slsy"), c.stored);
    }
}

TEST_F(JsonStrategyTest, NestedKindsRoundTripAndAreCheckedForUtf8)
{
    TestRecords::Composite composite;
    composite.names = {"a", "b"};
    composite.point = {3, 4};
    ASSERT_TRUE(Save(composite, "composite.json", &binary));
    TestRecords::Composite loaded;
    loaded.names.clear();
    ASSERT_TRUE(Load(loaded, "composite.json", &binary));
    EXPECT_EQ(loaded.names, composite.names);
    EXPECT_EQ(loaded.point.y, 4);
    std::string before = ReadFile("composite.json");

    composite.names = {"ok", "\xED\xA0\x80"};
    EXPECT_FALSE(Save(composite, "composite.json", &none));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'names/1'"), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadFile("composite.json"), before);
}

TEST_F(JsonStrategyTest, EachCallWorksOnTheFileItNamesAlsoAfterAFailure)
{
    Settings bad;
    bad.label = "\xFF";
    EXPECT_FALSE(Save(bad, "a", &none));
    LevelSaveLoadData data(2);
    EXPECT_TRUE(Save(data, "b", &none));
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(ReadFile("b"), "{\"currentLevelIndex\":2}");

    Settings good;
    EXPECT_TRUE(Save(good, "a", &none));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(JsonStrategyTest, PathIsBuiltPerCallFromTheDataFolder)
{
    LevelSaveLoadData data(1);
    ASSERT_TRUE(Save(data, "lrd.slsy", &none));
    EXPECT_EQ(strategy.Path(), PathOf("lrd.slsy")); // rebuilt from the last file name

    // A call after the folder changed writes into the new folder.
    std::string second = folder + "/second";
    std::filesystem::create_directory(second);
    Engine::DeviceStorageSetup::SetPersistentDataPath(second);
    ASSERT_TRUE(Save(data, "lrd.slsy", &none));
    EXPECT_TRUE(std::filesystem::exists(second + "/lrd.slsy"));
}

TEST_F(JsonStrategyTest, AFolderThatCannotBeWrittenFailsTheSave)
{
    // A data folder under a file can be neither written nor made.
    std::ofstream(folder + "/a-file") << "";
    Engine::DeviceStorageSetup::SetPersistentDataPath(folder + "/a-file/data");
    LevelSaveLoadData data(1);
    EXPECT_FALSE(Save(data, "lrd.slsy", &none));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("create"), std::string::npos) << warnings[0];
}
} // namespace PersistenceTests
