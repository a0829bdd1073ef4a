// The game's moments in the trace: its states, clicks and results, each level made with the index
// of its configuration, the tutorial's settled time scales and hints, every widget clicked, the
// game's pause and the developer overlay. It writes what the game tells (the play's events, the
// state machine's, the levels controller's, the world's pause, the UI's clicks) and reads
// nothing else of it.
//
// A level made is written before the next state or result, or at the end of its frame, so that
// it stands before the state it is played in; the pause and the overlay are written at the end
// of a frame in which they changed, as the frame leaves them.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Trace.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class UIInput;
class World;
} // namespace Engine

namespace Varnello
{
class Level;
class Mediator;
class TutorialController;
} // namespace Varnello

namespace Breakwall
{
class GameTrace
{
public:
    // Listens to `game` (none: only the world's pause is traced, with a warning), `world` and `ui`
    // for as long as it lives; `trace` outlives it.
    GameTrace(Trace& trace, Engine::World& world, Engine::UIInput& ui, Varnello::Mediator* game);
    GameTrace(const GameTrace&) = delete;
    GameTrace& operator=(const GameTrace&) = delete;

    // The level made since the last line about one, if it is still there.
    void WriteLevelMade();
    // The pause and the overlay as the frame leaves them, when they changed.
    void EndFrame();

private:
    // An event `name` with `member` = `value` when `value` is not the one last `written`.
    void WriteIfChanged(const char* name, const char* member, bool value, bool& written);
    void ListenToTutorial(Varnello::TutorialController& tutorial);
    void StopListeningToTutorial(Varnello::TutorialController& tutorial);

    Trace& trace_;
    Engine::Subscriptions subscriptions_;
    struct ListenedTutorial
    {
        const Varnello::TutorialController* tutorial;
        Engine::Subscriptions subscriptions;
    };
    std::vector<ListenedTutorial> tutorials_;
    Engine::Ref<Varnello::Level> levelMade_;
    int32_t levelMadeIndex_ = -1;
    bool paused_ = false;
    bool pausedWritten_ = false;
    bool overlayShown_ = false;
    bool overlayWritten_ = false;
};
} // namespace Breakwall
