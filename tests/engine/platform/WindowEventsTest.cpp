// What SDL events mean to the game, fed as events without a window: pause changes and pointer.
#include "engine/backends/sdl/WindowEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t Window = 7;

SDL_Event WindowEvent(uint8_t kind, uint32_t window = Window)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = window;
    return event;
}

SDL_Event AppEvent(uint32_t type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event MouseButton(bool down, uint8_t button, int x, int y, uint32_t which = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = Window;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, int64_t touch = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A 540 x 960 window whose drawable is twice as fine, as on a high-density screen.
const Engine::WindowEvents::Surface Dense{540, 960, 1080, 1920};

struct PauseCase
{
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<bool> changes;
};

TEST(WindowEvents, PauseChangesOncePerChange)
{
    const PauseCase cases[] = {
        {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {true}},
        {"focus lost and back",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {true, false}},
        {"focus lost twice",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
         {true}},
        {"gaining focus it has", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}},
        {"minimised, then unfocused, restored, focused",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {true, false}},
        {"restored but still unfocused",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         {true}},
        {"hidden and shown", {WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)}, {true, false}},
        {"sent to the background by the system",
         {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND),
          AppEvent(SDL_APP_WILLENTERFOREGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
         {true, false}},
        {"moved, resized, exposed",
         {WindowEvent(SDL_WINDOWEVENT_MOVED), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
          WindowEvent(SDL_WINDOWEVENT_EXPOSED)},
         {}},
        {"another window", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, Window + 1)}, {}},
    };
    for (const PauseCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Engine::WindowEvents events(Window);
        for (const SDL_Event& event : test.events)
            events.Handle(event);
        EXPECT_EQ(events.TakePauseChanges(), test.changes);
        EXPECT_TRUE(events.TakePauseChanges().empty()); // taken once
        EXPECT_EQ(events.Paused(), !test.changes.empty() && test.changes.back());
    }
}

TEST(WindowEvents, MinimisedOrHiddenIsNotVisibleButUnfocusedIs)
{
    Engine::WindowEvents events(Window);
    events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(events.Visible());
    events.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(events.Visible());
    events.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(events.Visible());
}

TEST(WindowEvents, ClosingAsksToQuit)
{
    for (const SDL_Event& event :
         {AppEvent(SDL_QUIT), WindowEvent(SDL_WINDOWEVENT_CLOSE), AppEvent(SDL_APP_TERMINATING)})
    {
        Engine::WindowEvents events(Window);
        EXPECT_FALSE(events.QuitRequested());
        events.Handle(event);
        EXPECT_TRUE(events.QuitRequested());
    }
}

TEST(WindowEvents, MouseButtonsInPixelsFromTheBottomLeft)
{
    Engine::WindowEvents events(Window);
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 100, 200));
    events.Handle(MouseButton(true, SDL_BUTTON_RIGHT, 100, 200));
    Engine::PointerState state = events.Pointer(Dense);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(200, 1919 - 400));
    EXPECT_TRUE(state.secondaryHeld);
    EXPECT_FALSE(state.middleHeld);
    EXPECT_EQ(state.touchCount, 0);

    // The corners of the window are the corner pixels of the screen.
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 0, 959));
    EXPECT_EQ(events.Pointer(Dense).primaryPosition, Engine::Vector2(0, 1));
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 0, 0));
    EXPECT_EQ(events.Pointer(Dense).primaryPosition, Engine::Vector2(0, 1919));

    events.Handle(MouseButton(false, SDL_BUTTON_RIGHT, 0, 0));
    events.Handle(MouseButton(true, SDL_BUTTON_MIDDLE, 0, 0));
    state = events.Pointer(Dense);
    EXPECT_FALSE(state.secondaryHeld);
    EXPECT_TRUE(state.middleHeld);
}

TEST(WindowEvents, FirstFingerIsThePrimaryPointer)
{
    Engine::WindowEvents events(Window);
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 10, 10));
    events.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f));
    events.Handle(Finger(SDL_FINGERDOWN, 9, 1.0f, 1.0f));
    Engine::PointerState state = events.Pointer(Dense);
    EXPECT_EQ(state.touchCount, 2);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(1079 * 0.5f, 1919 * 0.75f));

    events.Handle(Finger(SDL_FINGERMOTION, 5, 0.0f, 0.0f));
    EXPECT_EQ(events.Pointer(Dense).primaryPosition, Engine::Vector2(0, 1919));

    // When the first finger lifts, the one still down stays beside it (the mouse's button, held
    // all along, leads until another finger goes down).
    events.Handle(Finger(SDL_FINGERUP, 5, 0.0f, 0.0f));
    state = events.Pointer(Dense);
    EXPECT_EQ(state.touchCount, 1);
    ASSERT_EQ(state.otherFingerCount, 1);
    EXPECT_EQ(state.otherFingers[0].position, Engine::Vector2(1079, 0));
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(20, 1919 - 20));
}

TEST(WindowEvents, EventsMadeUpFromTheOtherDeviceCountOnce)
{
    Engine::WindowEvents events(Window);
    events.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    events.Handle(MouseButton(true, SDL_BUTTON_RIGHT, 3, 3, SDL_TOUCH_MOUSEID)); // from the finger
    events.Handle(Finger(SDL_FINGERDOWN, 2, 0.2f, 0.2f, SDL_MOUSE_TOUCHID));     // from the mouse
    Engine::PointerState state = events.Pointer(Dense);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_FALSE(state.secondaryHeld);
}

TEST(WindowEvents, QuickTapShowsForOnePoll)
{
    Engine::WindowEvents events(Window);
    events.BeginPoll();
    events.Handle(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
    events.Handle(Finger(SDL_FINGERUP, 1, 0.25f, 0.5f));
    Engine::PointerState state = events.Pointer(Dense);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.touchCount, 0);
    EXPECT_EQ(state.primaryPosition, Engine::Vector2(1079 * 0.25f, 1919 * 0.5f));
    events.BeginPoll();
    EXPECT_FALSE(events.Pointer(Dense).primaryHeld);

    // A press held over from the previous poll ends when it is released.
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 5, 5));
    events.BeginPoll();
    events.Handle(MouseButton(false, SDL_BUTTON_LEFT, 5, 5));
    EXPECT_FALSE(events.Pointer(Dense).primaryHeld);
}

TEST(WindowEvents, EscapeAndThePhonesBackKeyAreTheBackKey)
{
    auto key = [](bool down, SDL_Keycode code)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = code;
        return event;
    };
    Engine::WindowEvents events(Window);
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK})
    {
        events.BeginPoll();
        events.Handle(key(true, code));
        EXPECT_TRUE(events.Pointer(Dense).backHeld);
        events.BeginPoll();
        events.Handle(key(false, code));
        EXPECT_FALSE(events.Pointer(Dense).backHeld);
        // Down and up within one poll still shows for that poll.
        events.BeginPoll();
        events.Handle(key(true, code));
        events.Handle(key(false, code));
        EXPECT_TRUE(events.Pointer(Dense).backHeld);
        events.BeginPoll();
        EXPECT_FALSE(events.Pointer(Dense).backHeld);
    }
    events.Handle(key(true, SDLK_SPACE));
    EXPECT_FALSE(events.Pointer(Dense).backHeld) << "other keys are not the back key";
}

TEST(WindowEvents, LeavingTheForegroundLetsGoOfWhatIsHeld)
{
    Engine::WindowEvents events(Window);
    events.Handle(MouseButton(true, SDL_BUTTON_LEFT, 5, 5));
    events.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Engine::PointerState state = events.Pointer(Dense);
    EXPECT_FALSE(state.primaryHeld);
    EXPECT_EQ(state.touchCount, 0);
}
} // namespace
