// Fuzz target: the persistence library's readers, on any bytes as a stored file or preference:
// the JSON and XML files (plain and hex-encoded), the key-value strategy's two modes and the hex
// decoding itself. A load must succeed or fail with a warning, never crash; and a record that
// loaded, once saved, must load again to the same record.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/DeviceStorage.h"
#include "engine/base/DeviceStorageSetup.h"
#include "game/persistence/BinaryEncryption.h"
#include "game/persistence/DataAttribute.h"
#include "game/persistence/SaveLoadSystem.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/game/persistence/TestRecords.h"

#include <nlohmann/json.hpp>

namespace
{
using General::DataAttribute;
using General::EncryptionType;
using General::KeyValueMode;
using General::SaveLoadType;

struct Inner
{
    int32_t count = 0;
    std::string label;
    static void Reflect(Engine::TypeBuilder<Inner>& b)
    {
        b.Name("Fuzz.Inner").Field("count", &Inner::count).Field("label", &Inner::label);
    }
};

// Every kind a record may hold, stored as the declaration `Stored` says.
constexpr DataAttribute Storages[] = {
    DataAttribute("record.json"),
    DataAttribute("record.hex.json").WithEncryptionType(EncryptionType::Binary),
    DataAttribute("record.xml").WithSaveLoadType(SaveLoadType::Xml),
    DataAttribute("record.hex.xml").WithSaveLoadType(SaveLoadType::Xml).WithEncryptionType(EncryptionType::Binary),
    DataAttribute("record.pref").WithSaveLoadType(SaveLoadType::KeyValue),
    DataAttribute("record.fields").WithSaveLoadType(SaveLoadType::KeyValue).WithKeyValueMode(KeyValueMode::KeyValue),
};
constexpr const char* Names[] = {"Fuzz.Json", "Fuzz.HexJson", "Fuzz.Xml", "Fuzz.HexXml", "Fuzz.Pref", "Fuzz.Fields"};

template <int Stored> struct Record
{
    int32_t small = 1;
    int64_t big = 2;
    float ratio = 0.5f;
    double precise = 0.25;
    bool flag = true;
    std::string text = "t";
    TestRecords::Mood mood = TestRecords::Mood::Angry; // an enumeration of the game
    Engine::Vector3 position{1, 2, 3};
    std::vector<int32_t> numbers{4, 5};
    std::vector<std::string> names{"a"};
    Inner inner;
    std::vector<Inner> inners;

    static constexpr DataAttribute SaveLoadDeclaration = Storages[Stored];
    static void Reflect(Engine::TypeBuilder<Record>& b)
    {
        b.Name(Names[Stored])
            .Field("small", &Record::small)
            .Field("big", &Record::big)
            .Field("ratio", &Record::ratio)
            .Field("precise", &Record::precise)
            .Field("flag", &Record::flag)
            .Field("text", &Record::text)
            .Field("mood", &Record::mood)
            .Field("position", &Record::position)
            .Field("numbers", &Record::numbers)
            .Field("names", &Record::names)
            .Field("inner", &Record::inner)
            .Field("inners", &Record::inners);
    }
};

std::string Form(const Engine::TypeInfo& type, const void* record)
{
    return Engine::ToJson(type, record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Stores `bytes` where the record type keeps its record, loads it, and when that works saves and
// loads the record again.
template <int Stored>
void LoadSaveLoad(General::SaveLoad::SaveLoadSystem& system, Engine::MemoryPreferenceStore& preferences,
                  const Fuzz::FuzzFolder& folder, std::string_view bytes)
{
    const DataAttribute& declaration = Storages[Stored];
    if (declaration.saveLoadType == SaveLoadType::KeyValue)
    {
        if (declaration.keyValueMode == KeyValueMode::KeyValueToJson)
            preferences.SetString(std::string(declaration.fileName), std::string(bytes));
        else
            // Every field's key gets its share of the bytes, split at line feeds.
            for (const Engine::FieldInfo& field : Engine::TypeOf<Record<Stored>>().fields)
            {
                size_t end = bytes.find('\n');
                preferences.SetString(field.type->fullName + "/" + std::string(declaration.fileName) + "/" + field.name,
                                      std::string(bytes.substr(0, end)));
                bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
            }
    }
    else
        folder.Write(std::string(declaration.fileName), bytes);

    Record<Stored> loaded;
    if (!system.TryLoad(loaded) || !system.TrySave(loaded))
        return;
    Record<Stored> again;
    if (!system.TryLoad(again))
        Fuzz::Broken("a record that was loaded and saved does not load again");
    const Engine::TypeInfo& type = Engine::TypeOf<Record<Stored>>();
    if (Form(type, &again) != Form(type, &loaded))
        Fuzz::Broken("a record that was loaded and saved loads again as another record");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::FuzzFolder folder("breakwall-fuzz-persistence");
    static Engine::MemoryPreferenceStore preferences;
    static bool installed = false;
    if (!installed)
    {
        installed = true;
        Engine::DeviceStorageSetup::SetPersistentDataPath(folder.path.string());
        Engine::DeviceStorageSetup::SetPreferences(&preferences);
    }
    std::string_view bytes = Fuzz::Bytes(data, size);

    // The hex decoding on its own, as one text and as lines.
    General::SaveLoad::BinaryEncryption binary;
    std::string decoded;
    binary.Decode(std::string(bytes), decoded);
    std::vector<std::string> lines{std::string(bytes), std::string(bytes.substr(0, size / 2))};
    binary.Decode(lines, lines);

    General::SaveLoad::SaveLoadSystem system;
    LoadSaveLoad<0>(system, preferences, folder, bytes);
    LoadSaveLoad<1>(system, preferences, folder, bytes);
    LoadSaveLoad<2>(system, preferences, folder, bytes);
    LoadSaveLoad<3>(system, preferences, folder, bytes);
    LoadSaveLoad<4>(system, preferences, folder, bytes);
    LoadSaveLoad<5>(system, preferences, folder, bytes);
    return 0;
}
