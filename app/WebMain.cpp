// breakwall in the browser: the options of the page's address, the data folder read back from
// the browser's storage, then the game in the page's canvas, one frame per animation frame.
// main returns once the storage is asked for; the rest runs from the browser's event loop.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/PageAddress.h"
#include "engine/base/Log.h"
#include "engine/platform/web/PagePlatform.h"
#include "engine/platform/web/PageStorage.h"

// clang-format off
EM_JS(char*, PageAddressQuery, (), {
    return allocateUTF8(window.location.search || "");
});

// Shows why the game cannot run, over the page.
EM_JS(void, PageShowError, (const char* text), {
    if (Module.showError) Module.showError(UTF8ToString(text));
});
// clang-format on

namespace
{
// What lives as long as the page.
struct Page
{
    Breakwall::Options options;
    std::unique_ptr<Breakwall::GameSession> session;
    Engine::PagePlatform* platform = nullptr; // the session's
};

Page& ThePage()
{
    static Page page;
    return page;
}

void Fail(const std::string& message)
{
    std::fprintf(stderr, "breakwall: %s\n", message.c_str());
    PageShowError(message.c_str());
}

void StartGame()
{
    Page& page = ThePage();
    auto platform = std::make_unique<Engine::PagePlatform>();
    page.platform = platform.get();
    page.session = std::make_unique<Breakwall::GameSession>(page.options, std::move(platform));
    std::string error;
    if (!page.session->Start(error))
        return Fail(error);
    page.platform->StartRun(page.session->RunSetup());
}
} // namespace

int main()
{
    Page& page = ThePage();
    char* query = PageAddressQuery();
    std::vector<std::string> arguments, ignored;
    std::string error;
    bool read = Breakwall::ArgumentsFromPageAddress(query, arguments, ignored, error);
    std::free(query);
    if (!read || !Breakwall::ParseOptions(arguments, page.options, error))
    {
        Fail(error);
        return 1;
    }
    for (const std::string& name : ignored)
        Engine::Debug::LogWarning("The page option '" + name + "' is not one of the game's; it is left alone.");
    // The stored files first: the preference store and the progress are read from them.
    Engine::PageStorage::Open(Engine::PagePlatform::DataFolder,
                              [](const std::string& warning)
                              {
                                  if (!warning.empty())
                                      Engine::Debug::LogWarning(
                                          "Progress is kept only while the page is open: " + warning + ".");
                                  StartGame();
                              });
    return 0;
}
