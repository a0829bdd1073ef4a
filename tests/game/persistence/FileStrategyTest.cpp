// The two file strategies side by side, JSON and XML: what both do, each in its own format (the
// stored text, a missing file, values the format cannot hold, a missing encoding).
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/JsonStrategy.h"
#include "game/persistence/NoneEncryption.h"
#include "game/persistence/XmlStrategy.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using General::KeyValueMode;
using General::SaveLoad::BinaryEncryption;
using General::SaveLoad::IEncryption;
using General::SaveLoad::ISaveLoad;
using General::SaveLoad::JsonStrategy;
using General::SaveLoad::NoneEncryption;
using General::SaveLoad::XmlStrategy;
using TestRecords::Settings;
using Varnello::LevelSaveLoadData;

namespace
{
// The lines of kIndex3Xml.
const std::vector<std::string> kIndex3XmlLines = {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<LevelSaveLoadData>",
                                                  "  <currentLevelIndex>3</currentLevelIndex>", "</LevelSaveLoadData>"};

// The document of those lines, each encoded by `encoding`.
std::string EncodedXml(const std::vector<std::string>& lines, IEncryption& encoding)
{
    std::string text;
    for (const std::string& line : lines)
        text += encoding.Encod(line) + "\n";
    return text;
}
} // namespace

class FileStrategyTest : public PersistenceTest
{
protected:
    enum class Format
    {
        Json,
        Xml
    };
    ISaveLoad& Strategy(Format format) { return format == Format::Json ? static_cast<ISaveLoad&>(json) : xml; }
    static const char* Name(Format format) { return format == Format::Json ? "JSON" : "XML"; }
    static const char* FileName(Format format) { return format == Format::Json ? "lrd.slsy" : "progress.xml"; }

    template <class T> bool Save(Format format, T& record, const std::string& fileName, IEncryption* encryption)
    {
        return Strategy(format).TrySave(Engine::TypeOf<T>(), &record, fileName, encryption,
                                        KeyValueMode::KeyValueToJson);
    }
    template <class T> bool Load(Format format, T& record, const std::string& fileName, IEncryption* encryption)
    {
        return Strategy(format).TryLoad(Engine::TypeOf<T>(), &record, fileName, encryption,
                                        KeyValueMode::KeyValueToJson);
    }
    std::vector<IEncryption*> Encodings() { return {&none, &binary}; }

    JsonStrategy json;
    XmlStrategy xml;
    NoneEncryption none;
    BinaryEncryption binary;
};

// The stored text exactly, plain and hex-encoded (JSON as one run of UTF-16 hex digits, XML a
// line at a time); it loads back, a load leaves the file as it was, and nothing else is written.
TEST_F(FileStrategyTest, SavesIndex3AsExactlyItsFormatWritesItAndLoadsItBack)
{
    struct Case
    {
        Format format;
        IEncryption* encryption;
        std::string stored;
    };
    const Case cases[] = {
        {Format::Json, &none, kIndex3Json},
        {Format::Json, &binary,
         "7B002200630075007200720065006E0074004C006500760065006C0049006E0064006500780022003A0033007D00"},
        {Format::Xml, &none, kIndex3Xml},
        {Format::Xml, &binary, EncodedXml(kIndex3XmlLines, binary)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(Name(c.format)) + (c.encryption == &none ? " plain" : " hex-encoded"));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        LevelSaveLoadData data(3);
        ASSERT_TRUE(Save(c.format, data, FileName(c.format), c.encryption));
        EXPECT_EQ(ReadFile(FileName(c.format)), c.stored);

        LevelSaveLoadData loaded(-1);
        EXPECT_TRUE(Load(c.format, loaded, FileName(c.format), c.encryption));
        EXPECT_EQ(loaded.currentLevelIndex, 3);
        EXPECT_EQ(ReadFile(FileName(c.format)), c.stored);
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileName(c.format)});
    }
}

// Every kind of field in declaration order, the one not serialised left out: it loads as a new
// record's value.
TEST_F(FileStrategyTest, WritesEveryKindInDeclarationOrderWithoutTheNotSerialisedField)
{
    struct Case
    {
        Format format;
        std::function<void(Settings&)> change; // from the new record's values
        std::string stored;
    };
    const Case cases[] = {
        {Format::Json, [](Settings& s) { s.label = "h\xC3\xA9 \"q\""; },
         "{\"count\":7,\"big\":1234567890123,\"speed\":1.5,\"ratio\":0.25,\"flag\":true,\"label\":\"h\xC3\xA9 "
         "\\\"q\\\"\"}"},
        {Format::Xml, [](Settings& s) { s.flag = false; },
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n  <count>7</count>\n  <big>1234567890123</big>\n"
         "  <speed>1.5</speed>\n  <ratio>0.25</ratio>\n  <flag>false</flag>\n  "
         "<label>h\xC3\xA9</label>\n</Settings>\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Name(c.format));
        Settings settings;
        c.change(settings);
        ASSERT_TRUE(Save(c.format, settings, "settings", &none));
        EXPECT_EQ(ReadFile("settings"), c.stored);

        Settings loaded;
        loaded.count = 0;
        loaded.label = "";
        loaded.hidden = 4;
        EXPECT_TRUE(Load(c.format, loaded, "settings", &none));
        EXPECT_EQ(loaded.count, 7);
        EXPECT_EQ(loaded.label, settings.label);
        EXPECT_EQ(loaded.flag, settings.flag);
        EXPECT_EQ(loaded.hidden, 9); // not stored: a load gives a new record's value
    }
    EXPECT_TRUE(warnings.empty());
}

// A missing file fails the load and writes nothing: JSON gives a new record and says nothing (a
// first run has no file yet), XML leaves the record as it was and warns.
TEST_F(FileStrategyTest, AMissingFileFailsTheLoadAsItsFormatSays)
{
    struct Case
    {
        Format format;
        int32_t index; // after the load, from 5
        const char* warning;
    };
    const Case cases[] = {
        {Format::Json, 0, nullptr},
        {Format::Xml, 5, "General::SaveLoad::XmlStrategy::TryLoad\n"},
    };
    for (const Case& c : cases)
        for (IEncryption* encryption : Encodings())
        {
            SCOPED_TRACE(Name(c.format));
            warnings.clear();
            LevelSaveLoadData data(5);
            EXPECT_FALSE(Load(c.format, data, FileName(c.format), encryption));
            EXPECT_EQ(data.currentLevelIndex, c.index);
            ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
            if (c.warning)
            {
                EXPECT_TRUE(warnings[0].ends_with(c.warning)) << warnings[0];
            }
        }
    EXPECT_TRUE(FolderEntries().empty());
}

// Values a format cannot hold fail the save with one warning naming the field, and the file
// stored before stays as it was: in both, a text that is not UTF-8; in JSON, NaN and infinities
// (written as null, they would fail the next load); in XML, a NUL character (which would cut the
// text short).
TEST_F(FileStrategyTest, ValuesItsFormatCannotHoldFailTheSaveAndKeepTheOldFile)
{
    struct Case
    {
        Format format;
        const char* name;
        std::function<void(Settings&)> damage;
        const char* field;
    };
    const Case cases[] = {
        {Format::Json, "an unpaired surrogate written into the UTF-8 text",
         [](Settings& s) { s.label = "a\xED\xA0\x80"; }, "'label'"},
        {Format::Json, "a float NaN", [](Settings& s) { s.speed = std::numeric_limits<float>::quiet_NaN(); },
         "'speed'"},
        {Format::Json, "a double infinity", [](Settings& s) { s.ratio = -std::numeric_limits<double>::infinity(); },
         "'ratio'"},
        {Format::Xml, "an unpaired surrogate written into the UTF-8 text",
         [](Settings& s) { s.label = "\xED\xB0\x80"; }, "'label'"},
        {Format::Xml, "a NUL character", [](Settings& s) { s.label = std::string("before\0after", 12); }, "'label'"},
    };
    for (const Case& c : cases)
        for (IEncryption* encryption : Encodings())
        {
            SCOPED_TRACE(std::string(Name(c.format)) + ": " + c.name);
            Settings good;
            ASSERT_TRUE(Save(c.format, good, "settings", encryption));
            std::string before = ReadFile("settings");
            warnings.clear();

            Settings bad;
            c.damage(bad);
            EXPECT_FALSE(Save(c.format, bad, "settings", encryption));
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.field), std::string::npos) << warnings[0];
            EXPECT_EQ(ReadFile("settings"), before);
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings"});
        }
}

// Without an encoding (a declared one that does not exist) a save writes nothing and a load
// fails, each with one warning; the stored file stays. JSON's failed load gives a new record,
// XML's leaves the record as it was.
TEST_F(FileStrategyTest, WithoutAnEncodingNothingIsWrittenOrRead)
{
    struct Case
    {
        Format format;
        std::string stored;
        int32_t index; // after the load, from 5
    };
    const Case cases[] = {
        {Format::Json, kIndex3Json, 0},
        {Format::Xml, kIndex3Xml, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Name(c.format));
        warnings.clear();
        LevelSaveLoadData data(3);
        EXPECT_FALSE(Save(c.format, data, FileName(c.format), nullptr));
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_FALSE(Exists(FileName(c.format)));

        WriteFile(FileName(c.format), c.stored);
        LevelSaveLoadData loaded(5);
        EXPECT_FALSE(Load(c.format, loaded, FileName(c.format), nullptr));
        EXPECT_EQ(loaded.currentLevelIndex, c.index);
        EXPECT_EQ(warnings.size(), 2u);
        EXPECT_EQ(ReadFile(FileName(c.format)), c.stored);
    }
}
} // namespace PersistenceTests
