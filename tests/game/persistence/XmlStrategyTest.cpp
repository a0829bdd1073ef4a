// The XML file strategy: nested kinds, round trips, line ends, and loads that fail without touching
// the stored file (what it shares with the JSON strategy is in FileStrategyTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/levels/LevelSaveLoadData.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/NoneEncryption.h"
#include "game/persistence/XmlStrategy.h"
#include "tests/game/persistence/PersistenceFixture.h"
#include "tests/game/persistence/TestRecords.h"

namespace PersistenceTests
{
using General::KeyValueMode;
using General::SaveLoad::BinaryEncryption;
using General::SaveLoad::IEncryption;
using General::SaveLoad::NoneEncryption;
using General::SaveLoad::XmlStrategy;
using TestRecords::Settings;
using Varnello::LevelSaveLoadData;

class XmlStrategyTest : public PersistenceTest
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

    XmlStrategy strategy;
    NoneEncryption none;
    BinaryEncryption binary;
};

TEST_F(XmlStrategyTest, NestedKindsNestTheirElements)
{
    TestRecords::Composite composite;
    ASSERT_TRUE(Save(composite, "composite.xml", &none));
    EXPECT_EQ(ReadFile("composite.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<Composite>\n"
                                         "  <position>\n"
                                         "    <x>1</x>\n"
                                         "    <y>2</y>\n"
                                         "    <z>3</z>\n"
                                         "  </position>\n"
                                         "  <numbers>\n"
                                         "    <int>4</int>\n"
                                         "    <int>5</int>\n"
                                         "  </numbers>\n"
                                         "  <names>\n"
                                         "    <string>a</string>\n"
                                         "  </names>\n"
                                         "  <point>\n"
                                         "    <x>0</x>\n"
                                         "    <y>0</y>\n"
                                         "  </point>\n"
                                         "  <mood>Calm</mood>\n"
                                         "</Composite>\n");

    for (IEncryption* encryption : {static_cast<IEncryption*>(&none), static_cast<IEncryption*>(&binary)})
    {
        TestRecords::Composite changed;
        changed.position = {-1.5f, 0, 7};
        changed.numbers = {};
        changed.names = {"x", "", "z"};
        changed.point = {3, -4};
        changed.mood = TestRecords::Mood::Angry;
        ASSERT_TRUE(Save(changed, "composite.xml", encryption));
        TestRecords::Composite loaded;
        ASSERT_TRUE(Load(loaded, "composite.xml", encryption));
        EXPECT_EQ(loaded.position.x, -1.5f);
        EXPECT_EQ(loaded.position.z, 7.0f);
        EXPECT_TRUE(loaded.numbers.empty());
        EXPECT_EQ(loaded.names, (std::vector<std::string>{"x", "", "z"}));
        EXPECT_EQ(loaded.point.x, 3);
        EXPECT_EQ(loaded.point.y, -4);
        EXPECT_EQ(loaded.mood, TestRecords::Mood::Angry);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(XmlStrategyTest, RoundTripTable)
{
    struct Case
    {
        const char* name;
        std::string label;
    };
    const Case cases[] = {
        {"plain", "abc"},
        {"empty", ""},
        {"markup characters", "a <b> & \"c\" 'd'"},
        {"line breaks", "one\ntwo\r\nthree\r"},
        {"only spaces", "   "},
        {"outside the basic plane", "\xF0\x9F\x98\x80"},
        {"a control character", "bell\x07"},
    };
    for (IEncryption* encryption : {static_cast<IEncryption*>(&none), static_cast<IEncryption*>(&binary)})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Settings settings;
            settings.count = -12;
            settings.big = -9000000000;
            settings.speed = 0.1f;
            settings.ratio = 1.0 / 3.0;
            settings.flag = false;
            settings.label = c.label;
            ASSERT_TRUE(Save(settings, "settings.xml", encryption));
            Settings loaded;
            loaded.hidden = 3;
            ASSERT_TRUE(Load(loaded, "settings.xml", encryption));
            EXPECT_EQ(loaded.count, -12);
            EXPECT_EQ(loaded.big, -9000000000);
            EXPECT_EQ(loaded.speed, 0.1f);
            EXPECT_EQ(loaded.ratio, 1.0 / 3.0);
            EXPECT_FALSE(loaded.flag);
            EXPECT_EQ(loaded.label, c.label);
            EXPECT_EQ(loaded.hidden, 9); // not stored: a new record's value
        }
    EXPECT_TRUE(warnings.empty());
}

// Line ends and carriage returns: a stored document with CRLF line ends (a file that went through
// another system's editor or copier) loads as its LF form does, hex-encoded or plain; and a
// carriage return inside a text is written as a character reference, so that any XML reader,
// which turns a raw one into a line feed, reads it back as it was.
TEST_F(XmlStrategyTest, CrlfLineEndsLoadAndCarriageReturnsAreWrittenAsReferences)
{
    auto crlf = [](const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    for (IEncryption* encryption : {static_cast<IEncryption*>(&none), static_cast<IEncryption*>(&binary)})
    {
        SCOPED_TRACE(encryption == &none ? "plain" : "hex-encoded");
        LevelSaveLoadData data(3);
        ASSERT_TRUE(Save(data, "progress.xml", encryption));
        WriteFile("progress.xml", crlf(ReadFile("progress.xml")));
        LevelSaveLoadData loaded;
        EXPECT_TRUE(Load(loaded, "progress.xml", encryption));
        EXPECT_EQ(loaded.currentLevelIndex, 3);
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    Settings settings;
    settings.label = "one\rtwo\r\nthree";
    ASSERT_TRUE(Save(settings, "settings.xml", &none));
    std::string stored = ReadFile("settings.xml");
    EXPECT_EQ(stored.find('\r'), std::string::npos) << stored;
    EXPECT_NE(stored.find("<label>one&#13;two&#13;\nthree</label>"), std::string::npos) << stored;
    Settings loaded;
    ASSERT_TRUE(Load(loaded, "settings.xml", &none));
    EXPECT_EQ(loaded.label, settings.label);
}

TEST_F(XmlStrategyTest, AFailedLoadLeavesTheFileByteForByte)
{
    BinaryEncryption encoder;
    struct Case
    {
        const char* name;
        std::string stored;
        IEncryption* encryption;
        size_t warnings;
    };
    const Case cases[] = {
        {"plain document read as binary: the decoding fails", kIndex3Xml, &binary, 2},
        {"hex lines read as plain text", encoder.Encod("<LevelSaveLoadData>") + "\n", &none, 1},
        {"a document of another type", "<Other>\n  <currentLevelIndex>3</currentLevelIndex>\n</Other>\n", &none, 1},
        {"a value that is no integer",
         "<LevelSaveLoadData><currentLevelIndex>x</currentLevelIndex></LevelSaveLoadData>", &none, 1},
        {"a broken document", "<LevelSaveLoadData>\n  <currentLevelIndex>3", &none, 1},
        {"an empty file", "", &binary, 1},
        {"the second line is not hex",
         encoder.Encod("<LevelSaveLoadData>") + "\n<currentLevelIndex>3</currentLevelIndex>\n" +
             encoder.Encod("</LevelSaveLoadData>") + "\n",
         &binary, 2},
        {"no encoding", kIndex3Xml, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        WriteFile("progress.xml", c.stored);
        LevelSaveLoadData data(5);
        EXPECT_FALSE(Load(data, "progress.xml", c.encryption));
        EXPECT_EQ(data.currentLevelIndex, 5);
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_EQ(ReadFile("progress.xml"), c.stored);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"progress.xml"});
    }
}

TEST_F(XmlStrategyTest, ReadingIgnoresUnknownElementsAndKeepsMissingOnesNew)
{
    WriteFile("settings.xml", "<Settings>\n  <stars>3</stars>\n  <count>11</count>\n  <flag>1</flag>\n</Settings>\n");
    Settings loaded;
    loaded.label = "changed";
    ASSERT_TRUE(Load(loaded, "settings.xml", &none));
    EXPECT_EQ(loaded.count, 11);
    EXPECT_TRUE(loaded.flag);
    EXPECT_EQ(loaded.label, "h\xC3\xA9"); // missing: the new record's value
}

// NaN and infinities have an XML form and round-trip.
TEST_F(XmlStrategyTest, NaNAndInfinitiesRoundTrip)
{
    Settings odd;
    odd.speed = std::numeric_limits<float>::infinity();
    odd.ratio = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(Save(odd, "settings.xml", &none));
    Settings loaded;
    ASSERT_TRUE(Load(loaded, "settings.xml", &none));
    EXPECT_EQ(loaded.speed, odd.speed);
    EXPECT_TRUE(std::isnan(loaded.ratio));
}
} // namespace PersistenceTests
