// Fuzz target: the preference store's file (`preferences.json`), on any bytes. Loading must give
// the stored values or an empty store with the damaged file kept aside; and a store that loaded,
// once saved, must load again to the same values.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/FilePreferenceStore.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::FuzzFolder folder("breakwall-fuzz-preferences");
    std::filesystem::remove(folder.path / "preferences.json.bad");
    std::string file = folder.Write("preferences.json", Fuzz::Bytes(data, size));
    Engine::FilePreferenceStore store(file);
    store.Load();
    bool damaged = std::filesystem::exists(file + ".bad");
    store.SetString("fuzz.touched", "1");
    if (!store.Save())
        return 0; // a value that is no UTF-8 cannot be written; the store says so
    Engine::FilePreferenceStore reloaded(file);
    reloaded.Load();
    if (std::filesystem::exists(file + ".bad") != damaged)
        Fuzz::Broken("a store the game saved does not load again");
    if (reloaded.Values() != store.Values())
        Fuzz::Broken("the values saved are not the values read back");
    return 0;
}
