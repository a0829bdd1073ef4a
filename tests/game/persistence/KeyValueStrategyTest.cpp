// The key-value strategy in both modes.
#include <gtest/gtest.h>

#include <map>

#include "engine/base/DeviceStorageSetup.h"
#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/KeyValueStrategy.h"
#include "game/persistence/NoneEncryption.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using General::KeyValueMode;
using General::SaveLoad::BinaryEncryption;
using General::SaveLoad::IEncryption;
using General::SaveLoad::KeyValueStrategy;
using General::SaveLoad::NoneEncryption;
using TestRecords::Settings;
using Varnello::LevelSaveLoadData;
using Values = std::map<std::string, std::string>;

// Drives the strategy directly, with no save/load system in between, against the in-memory store
// the fixture installs. Field mode keeps one preference per serialised field and leaves the text
// unencoded; JSON mode keeps one encoded text under the file name. The two also fail differently:
// without stored keys a field mode load succeeds and keeps the record, while a JSON mode load
// fails and hands back a new one. The tests therefore look at the result, the record, the store
// and the logged warnings together.
class KeyValueStrategyTest : public PersistenceTest
{
protected:
    // The strategy takes a type description and an untyped pointer. Taking both from the same T
    // keeps them matched; a description of another type would make the strategy reach for fields
    // at the wrong offsets.
    template <class T>
    bool Save(T& record, KeyValueMode mode, IEncryption* encryption, const std::string& fileName = "lrd.slsy")
    {
        return strategy.TrySave(Engine::TypeOf<T>(), &record, fileName, encryption, mode);
    }
    template <class T>
    bool Load(T& record, KeyValueMode mode, IEncryption* encryption, const std::string& fileName = "lrd.slsy")
    {
        return strategy.TryLoad(Engine::TypeOf<T>(), &record, fileName, encryption, mode);
    }

    // GoogleTest builds a new fixture object for each test, so the entries kept by the strategy
    // never carry over from one test to the next.
    KeyValueStrategy strategy;
    NoneEncryption none;
    BinaryEncryption binary;
};

// ---- KeyValue: one preference per field

TEST_F(KeyValueStrategyTest, FieldModeStoresIndex3InPlainTextEvenWhenEncoded)
{
    // The null pointer is part of the list on purpose: field mode has to succeed without an
    // encryption, whereas JSON mode refuses one that is null.
    for (IEncryption* encryption :
         {static_cast<IEncryption*>(&none), static_cast<IEncryption*>(&binary), static_cast<IEncryption*>(nullptr)})
    {
        // Empties the store in place, so the pointer registered in SetUp stays valid and an entry
        // from the previous pass cannot satisfy the check below.
        store = {};
        LevelSaveLoadData data(3);
        EXPECT_TRUE(Save(data, KeyValueMode::KeyValue, encryption));
        // A key is the field's type name, the file name and the field name joined by slashes. An
        // int32_t field currentLevelIndex in lrd.slsy thus gives
        // System.Int32/lrd.slsy/currentLevelIndex.
        EXPECT_EQ(store.Values(), (Values{{"System.Int32/lrd.slsy/currentLevelIndex", "3"}}));
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStrategyTest, FieldModeKeysAndValuesOfEveryKind)
{
    Settings settings;
    ASSERT_TRUE(Save(settings, KeyValueMode::KeyValue, &none, "s"));
    // The whole map is compared, so an entry for the hidden field would fail here as well. A bool
    // is written with a capital letter, as True.
    EXPECT_EQ(store.Values(), (Values{
                                  {"System.Int32/s/count", "7"},
                                  {"System.Int64/s/big", "1234567890123"},
                                  {"System.Single/s/speed", "1.5"},
                                  {"System.Double/s/ratio", "0.25"},
                                  {"System.Boolean/s/flag", "True"},
                                  {"System.String/s/label", "h\xC3\xA9"},
                              }));
    // The entries of the call, in declaration order; the not-serialised field has none.
    const auto& entries = strategy.KeyValueDatas();
    // Settings has seven fields and one is not serialised, which leaves six entries. The store's
    // map is sorted by key and cannot show declaration order, so the order is checked on this list
    // instead.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].kay, "System.Int32/s/count");
    EXPECT_EQ(entries[5].kay, "System.String/s/label");
}

TEST_F(KeyValueStrategyTest, FieldModeLoadTakesTheKeysThatExist)
{
    store.SetString("System.Int32/s/count", "12");
    // Lower case is accepted on loading, although saving writes True with a capital.
    store.SetString("System.Boolean/s/flag", "false");
    // Spaces around a number are ignored, so this loads as 2.5. The string below keeps its spaces,
    // since they are part of its value.
    store.SetString("System.Single/s/speed", " 2.5 ");
    store.SetString("System.String/s/label", " spaced text ");
    store.SetString("System.Int32/s/hidden", "100"); // not serialised: never read
    Settings settings;
    // Differs from the default of 0.25, so a load that reset the record before filling it would be
    // noticed.
    settings.ratio = 0.5;
    EXPECT_TRUE(Load(settings, KeyValueMode::KeyValue, &none, "s"));
    EXPECT_EQ(settings.count, 12);
    EXPECT_FALSE(settings.flag);
    EXPECT_EQ(settings.speed, 2.5f);
    EXPECT_EQ(settings.label, " spaced text ");
    EXPECT_EQ(settings.ratio, 0.5); // no key: keeps its value
    EXPECT_EQ(settings.big, 1234567890123);
    EXPECT_EQ(settings.hidden, 9);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStrategyTest, FieldModeLoadWithoutKeysKeepsTheRecord)
{
    // Any index other than the default 0 would do: the check then tells a kept record from a new
    // one. JSON mode gives 0 in the same situation.
    LevelSaveLoadData data(6);
    EXPECT_TRUE(Load(data, KeyValueMode::KeyValue, &binary));
    EXPECT_EQ(data.currentLevelIndex, 6);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStrategyTest, FieldModeStoredTextThatDoesNotConvert)
{
    struct Case
    {
        const char* name;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"letters for an int", "System.Int32/s/count", "abc"},
        {"empty for an int", "System.Int32/s/count", ""},
        {"too big for an int", "System.Int32/s/count", "2147483648"},
        {"a fraction for a long", "System.Int64/s/big", "1.5"},
        {"a word for a float", "System.Single/s/speed", "fast"},
        {"yes for a bool", "System.Boolean/s/flag", "yes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Store and warnings both start empty in each case; otherwise the bad text of an earlier
        // case would be read again and add its own warning.
        store = {};
        warnings.clear();
        store.SetString(c.key, c.text);
        // A good value next to the bad one. It has to arrive as 0.75 instead of the default 0.25,
        // which shows that one failed conversion does not end the load.
        store.SetString("System.Double/s/ratio", "0.75");
        Settings settings;
        // Text that does not convert is reported through a warning alone; the result stays true,
        // so a caller cannot tell from it that a field was skipped.
        EXPECT_TRUE(Load(settings, KeyValueMode::KeyValue, &none, "s"));
        // An untouched record supplies the expected values, so the test keeps working when the
        // defaults of Settings change.
        Settings fresh;
        EXPECT_EQ(settings.count, fresh.count);
        EXPECT_EQ(settings.big, fresh.big);
        EXPECT_EQ(settings.speed, fresh.speed);
        EXPECT_EQ(settings.flag, fresh.flag);
        EXPECT_EQ(settings.ratio, 0.75); // the other field is still loaded
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].ends_with("General::SaveLoad::KeyValueStrategy::TryParse\n")) << warnings[0];
    }
}

TEST_F(KeyValueStrategyTest, FieldModeEnumerations)
{
    TestRecords::WithEnums record;
    // Set away from the default Json, so the stored name must come from the record's current
    // value.
    record.kind = General::SaveLoadType::Xml;
    ASSERT_TRUE(Save(record, KeyValueMode::KeyValue, &none, "e"));
    EXPECT_EQ(store.Values(), (Values{{"TestRecords.Mood/e/mood", "Angry"}, {"General.SaveLoadType/e/kind", "Xml"}}));

    // The game's enumeration is a type of another module and does not convert; the library's does.
    store.SetString("TestRecords.Mood/e/mood", "Calm");
    store.SetString("General.SaveLoadType/e/kind", "KeyValue");
    TestRecords::WithEnums loaded;
    EXPECT_TRUE(Load(loaded, KeyValueMode::KeyValue, &none, "e"));
    // The stored Calm is passed over and the field keeps its default Angry, with the single
    // warning naming the type.
    EXPECT_EQ(loaded.mood, TestRecords::Mood::Angry);
    EXPECT_EQ(loaded.kind, General::SaveLoadType::KeyValue);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("TestRecords.Mood"), std::string::npos) << warnings[0];

    // Digits are accepted as well as names: 2 is the number of Xml. The field holds KeyValue from
    // the load before, so the change to Xml shows that this text was used.
    store.SetString("General.SaveLoadType/e/kind", "2");
    EXPECT_TRUE(Load(loaded, KeyValueMode::KeyValue, &none, "e"));
    EXPECT_EQ(loaded.kind, General::SaveLoadType::Xml);
}

TEST_F(KeyValueStrategyTest, FieldModeTextThatIsNotUtf8StoresNothing)
{
    Settings settings;
    // These three bytes would encode the surrogate U+D800, which UTF-8 does not allow.
    settings.label = "ok\xED\xA0\x80";
    EXPECT_FALSE(Save(settings, KeyValueMode::KeyValue, &none, "s"));
    // The label is the last serialised field, yet the numbers before it are missing too. The bad
    // text has to be found before the first entry is written, or a failed save would leave half a
    // record.
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(KeyValueStrategyTest, FieldModeFailuresOfTheStoreReachTheCaller)
{
    // Fails on writing alone; the other operations are inherited from the in-memory store.
    struct BrokenStore : Engine::MemoryPreferenceStore
    {
        void SetString(const std::string&, const std::string&) override { throw std::runtime_error("store is full"); }
    } broken;
    Engine::DeviceStorageSetup::SetPreferences(&broken);
    LevelSaveLoadData data(3);
    // Field mode lets the exception through, so code that saves in this mode must be ready for it.
    EXPECT_THROW(Save(data, KeyValueMode::KeyValue, &none), std::runtime_error);
    // The JSON mode catches the same failure.
    EXPECT_FALSE(Save(data, KeyValueMode::KeyValueToJson, &none));
    EXPECT_EQ(warnings.size(), 1u);
}

// ---- KeyValueToJson: the record's JSON under the file name

TEST_F(KeyValueStrategyTest, JsonModeStoresTheEncodedJsonUnderTheFileName)
{
    LevelSaveLoadData data(3);
    ASSERT_TRUE(Save(data, KeyValueMode::KeyValueToJson, &none));
    // The key is the bare file name here, without type or field names.
    EXPECT_EQ(store.Values(), (Values{{"lrd.slsy", "{\"currentLevelIndex\":3}"}}));
    LevelSaveLoadData loaded;
    EXPECT_TRUE(Load(loaded, KeyValueMode::KeyValueToJson, &none));
    EXPECT_EQ(loaded.currentLevelIndex, 3);

    ASSERT_TRUE(Save(data, KeyValueMode::KeyValueToJson, &binary));
    EXPECT_EQ(store.Values(), (Values{{"lrd.slsy", binary.Encod("{\"currentLevelIndex\":3}")}}));
    // The JSON text has 23 characters and the binary encoding writes four hexadecimal digits for
    // each, which gives 23 * 4 = 92.
    EXPECT_EQ(store.GetString("lrd.slsy").size(), 92u);
    // Back to index 0, so the 3 checked below can only come from the encoded text.
    loaded = LevelSaveLoadData();
    EXPECT_TRUE(Load(loaded, KeyValueMode::KeyValueToJson, &binary));
    EXPECT_EQ(loaded.currentLevelIndex, 3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(KeyValueStrategyTest, JsonModeMissingKeyGivesANewRecordAndAWarning)
{
    LevelSaveLoadData data(5);
    // The result is false, but the record is still replaced: the 5 becomes the 0 of a new record.
    // Callers must not expect their old values to survive a failed load in this mode.
    EXPECT_FALSE(Load(data, KeyValueMode::KeyValueToJson, &none));
    EXPECT_EQ(data.currentLevelIndex, 0);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(store.Values().empty());
}

TEST_F(KeyValueStrategyTest, JsonModeUnreadableValues)
{
    struct Case
    {
        const char* name;
        std::string stored;
        IEncryption* encryption;
        // The expected number of warnings differs by case: a text that cannot be decoded logs two,
        // the other failures one.
        size_t warnings;
    };
    const Case cases[] = {
        {"plain JSON read as binary", "{\"currentLevelIndex\":3}", &binary, 2},
        {"not JSON", "3", &none, 1},
        {"no encoding", "{\"currentLevelIndex\":3}", nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        store.SetString("lrd.slsy", c.stored);
        LevelSaveLoadData data(5);
        EXPECT_FALSE(Load(data, KeyValueMode::KeyValueToJson, c.encryption));
        EXPECT_EQ(data.currentLevelIndex, 0);
        EXPECT_EQ(warnings.size(), c.warnings);
        // A load that fails leaves the stored text as it was; nothing is cleared or rewritten.
        EXPECT_EQ(store.GetString("lrd.slsy"), c.stored);
    }
}

TEST_F(KeyValueStrategyTest, JsonModeTextThatIsNotUtf8FailsTheSave)
{
    Settings settings;
    // The first byte of a two-byte character without its second byte, so the text ends in the
    // middle of a character.
    settings.label = "\xC3";
    EXPECT_FALSE(Save(settings, KeyValueMode::KeyValueToJson, &none));
    EXPECT_FALSE(Save(settings, KeyValueMode::KeyValueToJson, &binary));
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(KeyValueStrategyTest, AModeOutsideZeroAndOneTouchesNothing)
{
    // The valid modes are 0 and 1; the list covers a value below, the one just above and one
    // further away.
    for (int mode : {-1, 2, 5})
    {
        LevelSaveLoadData data(3);
        EXPECT_FALSE(Save(data, static_cast<KeyValueMode>(mode), &none));
        EXPECT_FALSE(Load(data, static_cast<KeyValueMode>(mode), &none));
        // With no mode to run, the load returns before it creates a new record, so the 3 survives,
        // unlike after a failed JSON load.
        EXPECT_EQ(data.currentLevelIndex, 3);
    }
    EXPECT_TRUE(store.Values().empty());
    EXPECT_TRUE(warnings.empty());
}
} // namespace PersistenceTests
