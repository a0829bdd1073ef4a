// Fuzz target: the content loader, on any bytes as a content file among the real content (so
// that the file may place real templates and name real assets, and their checks run on what it
// makes of them). Loading must give what the file holds or a ContentError naming the file, with
// the content check's authoring checks on; nothing else may escape.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/TypeRegistration.h"
#include "engine/content/Resources.h"
#include "tests/fuzz/FuzzFolder.h"

namespace
{
// The real content, copied once into the scratch folder, where the fuzzed file joins it.
const Fuzz::FuzzFolder& ContentFolder()
{
    static Fuzz::FuzzFolder folder("breakwall-fuzz-content");
    static bool made = false;
    if (!made)
    {
        made = true;
        const char* root = std::getenv("BREAKWALL_ROOT");
        std::filesystem::path assets = std::filesystem::path(root ? root : ".") / "assets";
        std::filesystem::copy(assets, folder.path, std::filesystem::copy_options::recursive);
        Breakwall::RegisterAllTypes();
        Engine::Resources::SetRoot(folder.path.string());
        Engine::Resources::SetAuthoringChecks(true);
    }
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::FuzzFolder& folder = ContentFolder();
    std::string file = folder.Write("Fuzzed.json", Fuzz::Bytes(data, size));
    try
    {
        Engine::Resources::LoadAny("Fuzzed");
    }
    catch (const Engine::ContentError& error)
    {
        if (std::string(error.what()).find(file) == std::string::npos)
            Fuzz::Broken("a content error that does not name the file");
    }
    // The next input is read from its file again; the real content stays loaded.
    Engine::Resources::Forget({"Fuzzed"});
    return 0;
}
