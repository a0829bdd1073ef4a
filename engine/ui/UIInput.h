// The UI's step of the frame: hands the pointer to the widgets of every canvas once per frame.
// Put it into a world's `ui` slot (the application's world systems do); a world without it runs
// its UI without presses or clicks.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Systems.h"
#include "engine/ui/Rect.h"

namespace Engine
{
class World;
class UIInteractable;

// Reads Engine::Input and never consumes it: the game keeps reading the same pointer for its
// own presses, swipes and holds, so a press on a button is also a press for the game, unless
// the widget keeps its presses (UIInteractable::keepsPress): then PressKeptByWidget tells the
// game to pass that press by, from the frame it begins to the frame it is lifted.
//
// Per frame: an open dropdown list takes the pointer first and alone. Otherwise a press goes
// to the top-most interactable widget under it — the canvas of the highest sort order first,
// inside a canvas the last in hierarchy order (children above their parents, later siblings
// above earlier ones); only enabled, interactable widgets on active objects take part. That
// widget is pressed until the pointer comes up; it is clicked when the pointer comes up over
// it (where it was in its last held frame: a lifted finger has no place). Events are raised
// after the walk over the UI, so listeners may change the UI freely.
//
// The other fingers (beside the primary one) press widgets by the same rules, each on its own:
// a second finger presses the pause button while the first steers and fires. They never reach
// the game's own reading, which follows the primary pointer only; while a dropdown's list is
// open they press nothing.
class UIInput final : public PointerDispatcher
{
public:
    void Dispatch(World& world) override;
    // The top-most widget under `pixel` in `world`, or nullptr.
    static UIInteractable* HitTest(World& world, Vector2 pixel);
    // Every widget of `world` that takes the pointer now, with its bounds in pixels, canvas by
    // canvas from the lowest sort order and in hierarchy order within one (what lies on top
    // comes later): where a test puts a finger to press each. While a dropdown's list is open,
    // only its visible entries (which alone take the pointer then).
    struct WidgetPlace
    {
        UIInteractable* widget;
        Rect bounds;
        int option = -1; // the entry of an open list
    };
    static void ListWidgets(World& world, std::vector<WidgetPlace>& places);
    // Whether the primary pointer's press (held now) began on a widget that keeps its presses,
    // as the UI's step of this frame found it (the step runs before the frame hooks).
    static bool PressKeptByWidget();

    // Raised after each click on a widget, by any pointer (what the trace records).
    EventSink<UIInteractable&> WidgetClickedCallback() { return widgetClickedCallback.Sink(); }

private:
    Event<UIInteractable&> widgetClickedCallback;

    void DispatchPrimary(World& world);
    void DispatchOtherFingers(World& world);
    void Click(UIInteractable& widget, Vector2 pixel);

    const World* world_ = nullptr;
    Ref<UIInteractable> pressed_; // the widget the pointer went down on
    Vector2 lastHeldPixel_{0};    // where the pointer was in the last frame it was held
    // The other fingers' presses, each followed by the finger's id.
    struct FingerPress
    {
        int finger = 0;
        Ref<UIInteractable> widget; // none: it went down beside every widget
        Vector2 lastPixel{0};
    };
    std::vector<FingerPress> fingerPresses_, fingerPressesKept_;
};
} // namespace Engine
