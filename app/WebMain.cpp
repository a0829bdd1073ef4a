// breakwall in the browser: the options of the page's address, the data folder read back from
// the browser's storage, then the game in the page's canvas, one frame per animation frame.
// main returns once the storage is asked for; the rest runs from the browser's event loop.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/PageAddress.h"
#include "engine/backends/web/PagePlatform.h"
#include "engine/backends/web/PageStorage.h"
#include "engine/base/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIInteractable.h"

// clang-format off
EM_JS(char*, PageAddressQuery, (), {
    return allocateUTF8(window.location.search || "");
});

// Shows why the game cannot run, over the page.
EM_JS(void, PageShowError, (const char* text), {
    if (Module.showError) Module.showError(UTF8ToString(text));
});

EM_JS(void, PageSetWidgets, (const char* json), {
    Module.widgets = JSON.parse(UTF8ToString(json));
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

// What the page's tests press with a finger: Module._BreakwallListWidgets() fills
// Module.widgets with every widget that takes the pointer now, by its object's name, with its
// bounds as shares of the canvas from the top-left (so that CSS pixels follow at any pixel
// ratio), what lies on top last; while a dropdown's list is open, its entries ("option").
extern "C" EMSCRIPTEN_KEEPALIVE void BreakwallListWidgets()
{
    nlohmann::json list = nlohmann::json::array();
    Page& page = ThePage();
    if (page.session)
    {
        std::vector<Engine::UIInput::WidgetPlace> places;
        Engine::UIInput::ListWidgets(page.session->World(), places);
        const float width = static_cast<float>(std::max(1, Engine::Screen::Width()));
        const float height = static_cast<float>(std::max(1, Engine::Screen::Height()));
        for (const Engine::UIInput::WidgetPlace& place : places)
        {
            nlohmann::json entry = {{"name", place.widget->Owner().Name()},
                                    {"x", place.bounds.x / width},
                                    {"y", 1.0f - place.bounds.YMax() / height},
                                    {"width", place.bounds.width / width},
                                    {"height", place.bounds.height / height}};
            if (place.option >= 0)
                entry["option"] = place.option;
            list.push_back(entry);
        }
    }
    PageSetWidgets(list.dump().c_str());
}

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
