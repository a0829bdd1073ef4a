// breakwall in the browser: the options of the page's address, the data folder read back from
// the browser's storage, then the game in the page's canvas, one frame per animation frame.
// main returns once the storage is asked for; the rest runs from the browser's event loop: the
// start in short steps (the device prepared, the session's start with its content loaded a file
// at a time), then the frames.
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
#include "engine/audio/AudioClip.h"
#include "engine/backends/web/PagePlatform.h"
#include "engine/backends/web/PageStorage.h"
#include "engine/base/Log.h"
#include "engine/base/StepSequence.h"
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

// Runs the next steps of the start on a turn of their own of the browser's event loop, after
// whatever came in meanwhile (a message through a channel: no timer's minimum delay).
EM_JS(void, PageNextStartTurn, (), {
    var turn = Module.startTurn;
    if (!turn) {
        turn = Module.startTurn = new MessageChannel();
        turn.port1.onmessage = function () { _BreakwallRunStartSteps(); };
    }
    turn.port2.postMessage(0);
});
// clang-format on

namespace
{
// The start runs in steps, as many a turn of the event loop as fit in this many milliseconds,
// so that the page answers the player (and the browser) while the game starts.
constexpr double StartTurnMilliseconds = 4.0;

// What lives as long as the page.
struct Page
{
    Breakwall::Options options;
    std::unique_ptr<Breakwall::GameSession> session;
    Engine::PagePlatform* platform = nullptr;        // the session's
    std::unique_ptr<Engine::PagePlatform> preparing; // the platform until the session takes it
    Engine::StepSequence start;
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
    page.preparing = std::make_unique<Engine::PagePlatform>();
    page.platform = page.preparing.get();
    page.platform->AddPreparingSteps(page.start);
    page.start.Add(
        [&page](std::string&)
        {
            page.session = std::make_unique<Breakwall::GameSession>(page.options, std::move(page.preparing));
            page.session->AddStartSteps(page.start, true);
            page.start.Add(
                [&page](std::string&)
                {
                    page.platform->StartRun(page.session->RunSetup());
                    return true;
                });
            // The sounds are decoded between the first frames, before the player's first touch
            // can ask for them.
            page.start.AddUntilDone(&Engine::AudioClip::DecodeAheadStep);
            return true;
        });
    PageNextStartTurn();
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

extern "C" EMSCRIPTEN_KEEPALIVE void BreakwallRunStartSteps()
{
    Page& page = ThePage();
    const double began = emscripten_get_now();
    std::string error;
    do
    {
        if (!page.start.RunNext(error))
            return Fail(error);
    } while (!page.start.Done() && emscripten_get_now() - began < StartTurnMilliseconds);
    if (!page.start.Done())
        PageNextStartTurn();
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
