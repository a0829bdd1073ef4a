// The save/load system, its registration of record types and SaveLoadComponent.
#include <gtest/gtest.h>

#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/SaveLoadComponent.h"
#include "game/persistence/SaveLoadSystem.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using General::EncryptionType;
using General::KeyValueMode;
using General::SaveLoadType;
using General::SaveLoad::SaveLoadSystem;
using Varnello::LevelSaveLoadData;
using Values = std::map<std::string, std::string>;

// Tests the path from a record type's storage declaration to the file or preference it ends up in.
// The first call for a type reads its declaration and registers it; the system then picks the
// strategy and the encryption the declaration names and passes the record on. Each test has its
// own system, so registrations start empty, while files and preferences go to the temporary places
// set up by the fixture. The last test goes through the shared instance of SaveLoadComponent
// instead.
class SaveLoadSystemTest : public PersistenceTest
{
protected:
    SaveLoadSystem system;
};

TEST_F(SaveLoadSystemTest, LevelSaveLoadDataDeclaresTheProgressFile)
{
    constexpr const General::DataAttribute& declaration = LevelSaveLoadData::SaveLoadDeclaration;
    // These checks run at compile time, so a changed declaration stops the build. A different file
    // name or format would leave progress that players have already saved unread.
    static_assert(declaration.fileName == "lrd.slsy");
    static_assert(declaration.saveLoadType == SaveLoadType::Json);
    static_assert(declaration.encryptionType == EncryptionType::None);
    static_assert(declaration.keyValueMode == KeyValueMode::KeyValueToJson);
    static_assert(declaration.ConstructorID() == 1);
    EXPECT_EQ(LevelSaveLoadData().currentLevelIndex, 0);
    EXPECT_EQ(LevelSaveLoadData(7).currentLevelIndex, 7);
}

TEST_F(SaveLoadSystemTest, FirstLoadOnAFreshInstallRegistersTheTypeAndGivesIndex0)
{
    LevelSaveLoadData data(5);
    // A missing file is the normal state of a new install: the result is false and the record
    // becomes a new one with index 0, but no warning is logged.
    EXPECT_FALSE(system.TryLoad(data));
    EXPECT_EQ(data.currentLevelIndex, 0);
    EXPECT_TRUE(warnings.empty());

    // The type is registered even though the load found nothing, because registration comes before
    // the file is looked for.
    const General::SaveLoad::Data* registered = system.RegisteredData(typeid(LevelSaveLoadData));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->fileName, "lrd.slsy");
    EXPECT_EQ(registered->saveLoadType, SaveLoadType::Json);
    EXPECT_EQ(registered->encryptionType, EncryptionType::None);
    EXPECT_EQ(registered->keyValueMode, KeyValueMode::KeyValueToJson);
    EXPECT_EQ(registered->constructorID, 1);
    EXPECT_TRUE(system.HasEncryption(EncryptionType::None));
    // Encryptions and strategies are made when a declaration first needs them. This type asks for
    // None and Json, so the others do not exist yet.
    EXPECT_FALSE(system.HasEncryption(EncryptionType::Binary));
    EXPECT_TRUE(system.HasStrategy(SaveLoadType::Json));
    EXPECT_FALSE(system.HasStrategy(SaveLoadType::Xml));
    EXPECT_FALSE(system.HasStrategy(SaveLoadType::KeyValue));
}

TEST_F(SaveLoadSystemTest, SaveThenLoadTheProgress)
{
    LevelSaveLoadData data(4);
    EXPECT_TRUE(system.TrySave(data));
    EXPECT_EQ(ReadFile("lrd.slsy"), "{\"currentLevelIndex\":4}");
    LevelSaveLoadData loaded;
    EXPECT_TRUE(system.TryLoad(loaded));
    EXPECT_EQ(loaded.currentLevelIndex, 4);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveLoadSystemTest, TheDeclarationIsReadOnceAtRegistration)
{
    // The counter is static and outlives a test, so it has to start from zero here.
    TestRecords::Counted::lookups = 0;
    TestRecords::Counted record;
    record.value = 4;
    EXPECT_TRUE(system.TrySave(record));
    EXPECT_TRUE(system.TryLoad(record));
    EXPECT_TRUE(system.TrySave(record));
    // Three calls and one lookup: the later two use the registered copy of the declaration.
    EXPECT_EQ(TestRecords::Counted::lookups, 1);
    EXPECT_EQ(ReadFile("counted.json"), "{\"value\":4}");
}

TEST_F(SaveLoadSystemTest, EveryDeclaredKindAndEncoding)
{
    TestRecords::BinaryJson binaryJson;
    ASSERT_TRUE(system.TrySave(binaryJson));
    // The expected text is encoded by a separate BinaryEncryption object, which shows that the
    // system adds nothing of its own around the encoded JSON.
    EXPECT_EQ(ReadFile("binary.json"), General::SaveLoad::BinaryEncryption().Encod("{\"value\":1,\"text\":\"t\"}"));

    TestRecords::PlainXml plainXml;
    ASSERT_TRUE(system.TrySave(plainXml));
    EXPECT_EQ(ReadFile("plain.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PlainXml>\n  <value>1</value>\n  "
                                     "<text>t</text>\n</PlainXml>\n");

    TestRecords::BinaryXml binaryXml;
    ASSERT_TRUE(system.TrySave(binaryXml));
    // The XML starts with <?, whose codes are 3C and 3F. Each character becomes two bytes, low
    // byte first, written as hexadecimal digits: 3C00 and 3F00.
    EXPECT_TRUE(ReadFile("binary.xml").starts_with("3C003F00"));

    TestRecords::KeyValueJson keyValueJson;
    ASSERT_TRUE(system.TrySave(keyValueJson));
    TestRecords::KeyValueFields keyValueFields;
    ASSERT_TRUE(system.TrySave(keyValueFields));
    // The declaration of KeyValueFields asks for the binary encoding, yet its entries are plain
    // text, because field mode does not encode.
    EXPECT_EQ(store.Values(), (Values{{"kv.json", "{\"value\":1,\"text\":\"t\"}"},
                                      {"System.Int32/kv.fields/value", "1"},
                                      {"System.String/kv.fields/text", "t"}}));

    EXPECT_TRUE(system.HasStrategy(SaveLoadType::KeyValue));
    EXPECT_TRUE(system.HasStrategy(SaveLoadType::Json));
    EXPECT_TRUE(system.HasStrategy(SaveLoadType::Xml));
    EXPECT_TRUE(system.HasEncryption(EncryptionType::Binary));

    // Each loads back what it saved.
    binaryJson.value = plainXml.value = binaryXml.value = keyValueJson.value = keyValueFields.value = 0;
    // The values were set to 0 above, so the 1 checked afterwards has to come from storage and not
    // from the defaults.
    EXPECT_TRUE(system.TryLoad(binaryJson));
    EXPECT_TRUE(system.TryLoad(plainXml));
    EXPECT_TRUE(system.TryLoad(binaryXml));
    EXPECT_TRUE(system.TryLoad(keyValueJson));
    EXPECT_TRUE(system.TryLoad(keyValueFields));
    for (int value : {binaryJson.value, plainXml.value, binaryXml.value, keyValueJson.value, keyValueFields.value})
        EXPECT_EQ(value, 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveLoadSystemTest, ATypeWithoutDeclarationWarnsOnEveryCall)
{
    TestRecords::Undeclared record;
    record.value = 6;
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_FALSE(system.TrySave(record));
        EXPECT_FALSE(system.TryLoad(record));
    }
    // Three rounds of one save and one load give six warnings. A missing declaration is not
    // remembered as a result, so each call reports it again.
    EXPECT_EQ(warnings, std::vector<std::string>(6, "The attribute was not found."));
    // The load gives up before it reaches a strategy, so the record keeps its 6 instead of
    // becoming a new one.
    EXPECT_EQ(record.value, 6);
    EXPECT_EQ(system.RegisteredData(typeid(TestRecords::Undeclared)), nullptr);
    EXPECT_TRUE(FolderEntries().empty());
    EXPECT_TRUE(store.Values().empty());
}

TEST_F(SaveLoadSystemTest, ADeclarationOnABaseTypeCounts)
{
    TestRecords::InheritsDeclaration record;
    record.ownValue = 5;
    ASSERT_TRUE(system.TrySave(record));
    // The members of the base type come first, followed by those of the derived type.
    EXPECT_EQ(ReadFile("inherited.json"), "{\"baseValue\":1,\"ownValue\":5}");
}

TEST_F(SaveLoadSystemTest, AnEncodingOutsideZeroAndOneFailsEveryEncodingPath)
{
    TestRecords::UnknownEncryption record;
    // The encoding number 7 has no encryption behind it. The save fails with a warning and leaves
    // no file, not even an empty one.
    EXPECT_FALSE(system.TrySave(record));
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(Exists("unknown.enc"));
    EXPECT_FALSE(system.HasEncryption(static_cast<EncryptionType>(7)));

    // A missing file is found before anything is decoded: no warning.
    record.value = 3;
    EXPECT_FALSE(system.TryLoad(record));
    // The failed load still replaces the record: the 3 becomes the default 1.
    EXPECT_EQ(record.value, 1);
    EXPECT_EQ(warnings.size(), 1u);

    // Now the file exists, so the load gets as far as decoding and logs the second warning.
    WriteFile("unknown.enc", "{\"value\":3}");
    record.value = 3;
    EXPECT_FALSE(system.TryLoad(record));
    EXPECT_EQ(record.value, 1);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(SaveLoadSystemTest, AKindOutsideTheStrategiesFailsQuietly)
{
    TestRecords::UnknownKind record;
    record.value = 3;
    EXPECT_FALSE(system.TrySave(record));
    EXPECT_FALSE(system.TryLoad(record));
    // No strategy takes the call, so nothing replaces the record and the 3 stays. Compare the
    // unknown encoding above, where the strategy runs and resets the value.
    EXPECT_EQ(record.value, 3);
    EXPECT_TRUE(warnings.empty());
    // The type has a declaration and is registered, although nothing can be done with the kind it
    // names.
    EXPECT_NE(system.RegisteredData(typeid(TestRecords::UnknownKind)), nullptr);
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SaveLoadSystemTest, AKeyValueModeOutsideZeroAndOneFailsQuietly)
{
    TestRecords::UnknownMode record;
    record.value = 3;
    EXPECT_FALSE(system.TrySave(record));
    EXPECT_FALSE(system.TryLoad(record));
    // Here a strategy does exist, but it turns the unknown mode away before touching the record or
    // the store.
    EXPECT_EQ(record.value, 3);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(store.Values().empty());
}

TEST_F(SaveLoadSystemTest, TwoTypesSharingAFileNameWriteTheSameFile)
{
    TestRecords::SharedFirst first;
    first.value = 10;
    TestRecords::SharedSecond second;
    second.other = 20;
    ASSERT_TRUE(system.TrySave(first));
    EXPECT_EQ(ReadFile("shared.json"), "{\"value\":10,\"text\":\"t\"}");
    ASSERT_TRUE(system.TrySave(second));
    EXPECT_EQ(ReadFile("shared.json"), "{\"other\":20}"); // the later save wins
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"shared.json"});

    // The first type reads the second's file: no member of its own, so a new record.
    first.value = 99;
    // The file holds {"other":20}, which is a readable object, so the load succeeds. Without a
    // value member the field gets its default: the 99 becomes 1 and does not survive.
    EXPECT_TRUE(system.TryLoad(first));
    EXPECT_EQ(first.value, 1);
    second.other = 0;
    EXPECT_TRUE(system.TryLoad(second));
    EXPECT_EQ(second.other, 20);
}

TEST_F(SaveLoadSystemTest, ComponentHandsOutOneSystemMadeOnFirstUse)
{
    // The instance is shared by the whole process; dropping it first makes sure this test sees a
    // new one.
    General::SaveLoadComponent::ResetForTests();
    General::SaveLoad::ISaveLoadSystem& instance = General::SaveLoadComponent::Instance();
    EXPECT_EQ(&instance, &General::SaveLoadComponent::Instance());
    // The interface hides the concrete type, so the cast checks that a SaveLoadSystem is behind
    // it.
    EXPECT_NE(dynamic_cast<SaveLoadSystem*>(&instance), nullptr);

    LevelSaveLoadData data(2);
    EXPECT_TRUE(General::SaveLoadComponent::Instance().TrySave(data));
    LevelSaveLoadData loaded;
    EXPECT_TRUE(General::SaveLoadComponent::Instance().TryLoad(loaded));
    EXPECT_EQ(loaded.currentLevelIndex, 2);
    // Leaves no registrations behind for tests that use the component later.
    General::SaveLoadComponent::ResetForTests();
}
} // namespace PersistenceTests
