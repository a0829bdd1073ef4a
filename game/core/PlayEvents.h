// What the program around the game observes of a play beside the game's states and clicks (the
// state machine's events) and its results (the levels controller's): each level made, with the
// index of the configuration it was made from; each tutorial as it starts and once it has ended;
// the developer overlay shown or hidden. The program (its trace) subscribes here and reads
// nothing of the game's insides. The registry holds it (Mediator::PlayEvents); the parts of the
// game that make these moments tell them, and nobody else can.
#pragma once

#include <cstdint>

#include "engine/scene/Event.h"

namespace Varnello
{
class DebugOverlayToggle;
class Level;
class LevelsController;
class TutorialController;

class PlayEvents
{
public:
    // A level made and initialised (its character stands at the start), with the index of the
    // configuration it was made from: the one played when another was played in its place.
    Engine::EventSink<Level&, int32_t> LevelCreatedCallback() { return levelCreatedCallback.Sink(); }
    // A tutorial on its first frame, before it tells anything else.
    Engine::EventSink<TutorialController&> TutorialStartedCallback() { return tutorialStartedCallback.Sink(); }
    // A tutorial gone, however it ended, after the last thing it tells (the time scale it
    // leaves at 1).
    Engine::EventSink<TutorialController&> TutorialEndedCallback() { return tutorialEndedCallback.Sink(); }
    // The developer overlay as its toggle leaves it (true: shown), on the toggle's first frame
    // and whenever the toggle shows or hides it.
    Engine::EventSink<bool> OverlayShownCallback() { return overlayShownCallback.Sink(); }

private:
    // Who tells what.
    friend class LevelsController;
    friend class TutorialController;
    friend class DebugOverlayToggle;

    Engine::Event<Level&, int32_t> levelCreatedCallback;
    Engine::Event<TutorialController&> tutorialStartedCallback;
    Engine::Event<TutorialController&> tutorialEndedCallback;
    Engine::Event<bool> overlayShownCallback;
};
} // namespace Varnello
