// Internal to engine/ui: hands the pointer to the UI widgets once per frame.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
class World;
class UIInteractable;

namespace detail
{
// Reads Engine::Input and never consumes it: the game keeps reading the same pointer for its
// own presses, swipes and holds, so a press on a button is also a press for the game.
//
// Per frame: an open dropdown list takes the pointer first and alone. Otherwise a press goes
// to the top-most interactable widget under it — the canvas of the highest sort order first,
// inside a canvas the last in hierarchy order (children above their parents, later siblings
// above earlier ones); only enabled, interactable widgets on active objects take part. That
// widget is pressed until the pointer comes up; it is clicked when the pointer comes up over
// it. Events are raised after the walk over the UI, so listeners may change the UI freely.
class UIInput
{
public:
    static void Dispatch(World& world);
    // The top-most widget under `pixel` in `world`, or nullptr.
    static UIInteractable* HitTest(World& world, Vector2 pixel);
};
} // namespace detail
} // namespace Engine
