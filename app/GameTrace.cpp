#include "app/GameTrace.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIInteractable.h"
#include "engine/ui/UIToggle.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/tutorial/TutorialController.h"

namespace Breakwall
{
GameTrace::GameTrace(Trace& trace, Engine::World& world, Engine::UIInput& ui, Varnello::Mediator* game) : trace_(trace)
{
    subscriptions_ += world.GamePausedCallback().Subscribe([this](bool paused) { paused_ = paused; });
    Varnello::StateMachine* machine = game ? game->StateMachine() : nullptr;
    if (!machine)
    {
        Engine::Debug::LogWarning("The scene has no state machine to trace.");
        return;
    }
    subscriptions_ += machine->GameStateChangedCallback().Subscribe(
        [this](Varnello::GameState state)
        {
            WriteLevelMade(); // a level made earlier in the frame comes first, as the game made it first
            nlohmann::ordered_json event;
            event["event"] = "state";
            event["state"] = Varnello::ToString(state);
            trace_.Write(event);
        });
    if (Varnello::LevelsController* levels = game->LevelsController())
        subscriptions_ += levels->LevelEndedCallback().Subscribe(
            [this](Varnello::LevelResult result)
            {
                WriteLevelMade();
                nlohmann::ordered_json event;
                event["event"] = "result";
                event["result"] = Varnello::ToString(result);
                trace_.Write(event);
            });
    // Every widget clicked, by any finger or the mouse, with a switch's new position.
    subscriptions_ += ui.WidgetClickedCallback().Subscribe(
        [this](Engine::UIInteractable& widget)
        {
            nlohmann::ordered_json event;
            event["event"] = "widget";
            event["widget"] = widget.Owner().Name();
            if (auto* toggle = dynamic_cast<Engine::UIToggle*>(&widget))
                event["on"] = toggle->IsOn();
            trace_.Write(event);
        });
    subscriptions_ += machine->ClickedCallback().Subscribe(
        [this](Varnello::ClickType click)
        {
            nlohmann::ordered_json event;
            event["event"] = "click";
            event["click"] = Varnello::ToString(click);
            trace_.Write(event);
        });
    Varnello::PlayEvents& play = game->PlayEvents();
    subscriptions_ += play.LevelCreatedCallback().Subscribe(
        [this](Varnello::Level& level, int32_t index)
        {
            levelMade_ = &level;
            levelMadeIndex_ = index;
        });
    subscriptions_ += play.TutorialStartedCallback().Subscribe([this](Varnello::TutorialController& tutorial)
                                                               { ListenToTutorial(tutorial); });
    subscriptions_ += play.TutorialEndedCallback().Subscribe([this](Varnello::TutorialController& tutorial)
                                                             { StopListeningToTutorial(tutorial); });
    subscriptions_ += play.OverlayShownCallback().Subscribe([this](bool shown) { overlayShown_ = shown; });
}

void GameTrace::WriteLevelMade()
{
    // A level removed before its line (made again within its frame) is not written.
    Varnello::Level* level = levelMade_.Get();
    levelMade_ = nullptr;
    if (!level)
        return;
    nlohmann::ordered_json event;
    event["event"] = "level";
    event["name"] = level->Owner().Name();
    event["index"] = levelMadeIndex_;
    trace_.Write(event);
}

void GameTrace::EndFrame()
{
    WriteIfChanged("overlay", "shown", overlayShown_, overlayWritten_);
    WriteIfChanged("pause", "paused", paused_, pausedWritten_);
}

void GameTrace::WriteIfChanged(const char* name, const char* member, bool value, bool& written)
{
    if (value == written)
        return;
    written = value;
    nlohmann::ordered_json event;
    event["event"] = name;
    event[member] = value;
    trace_.Write(event);
}

void GameTrace::ListenToTutorial(Varnello::TutorialController& tutorial)
{
    ListenedTutorial& listened = tutorials_.emplace_back(ListenedTutorial{&tutorial, {}});
    listened.subscriptions += tutorial.TimeScaleSettledCallback().Subscribe(
        [this](float value)
        {
            nlohmann::ordered_json event;
            event["event"] = "timescale";
            event["value"] = Trace::Rounded(value);
            trace_.Write(event);
        },
        &tutorial);
    listened.subscriptions += tutorial.HintChangedCallback().Subscribe(
        [this](Varnello::TutorialHintKind hint, bool shown)
        {
            nlohmann::ordered_json event;
            event["event"] = "hint";
            event["hint"] = hint == Varnello::TutorialHintKind::Shoot   ? "shoot"
                            : hint == Varnello::TutorialHintKind::Swipe ? "swipe"
                                                                        : "hold";
            event["shown"] = shown;
            trace_.Write(event);
        },
        &tutorial);
}

void GameTrace::StopListeningToTutorial(Varnello::TutorialController& tutorial)
{
    std::erase_if(tutorials_, [&](const ListenedTutorial& listened) { return listened.tutorial == &tutorial; });
}
} // namespace Breakwall
