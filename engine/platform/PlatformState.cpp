// The state the game reads through Input, Screen and Application, and its writing side.
#include "engine/platform/PlatformState.h"

#include "engine/platform/Application.h"

namespace Engine
{
namespace
{
struct SharedState
{
    PointerState pointer;
    PointerState previous;
    int width = 1080;
    int height = 1920;
    ScreenRect safeArea;
    int sleepTimeout = -2;
    int targetFrameRate = 60;
    bool paused = false;
    bool quit = false;
};

SharedState& Shared()
{
    static SharedState state;
    return state;
}
} // namespace

bool Input::PrimaryHeld()
{
    return Shared().pointer.primaryHeld;
}
Vector2 Input::PrimaryPosition()
{
    return Shared().pointer.primaryPosition;
}
bool Input::PrimaryPressedThisFrame()
{
    return Shared().pointer.primaryHeld && !Shared().previous.primaryHeld;
}
bool Input::BackPressedThisFrame()
{
    return Shared().pointer.backHeld && !Shared().previous.backHeld;
}
bool Input::PrimaryReleasedThisFrame()
{
    return !Shared().pointer.primaryHeld && Shared().previous.primaryHeld;
}
bool Input::SecondaryHeld()
{
    return Shared().pointer.secondaryHeld;
}
bool Input::MiddleHeld()
{
    return Shared().pointer.middleHeld;
}
int Input::TouchCount()
{
    return Shared().pointer.touchCount;
}
const PointerState& Input::State()
{
    return Shared().pointer;
}

int Screen::Width()
{
    return Shared().width;
}
int Screen::Height()
{
    return Shared().height;
}

ScreenRect Screen::SafeArea()
{
    const SharedState& state = Shared();
    if (state.safeArea.width <= 0 || state.safeArea.height <= 0)
        return ScreenRect{0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
    return state.safeArea;
}

int Screen::SleepTimeout()
{
    return Shared().sleepTimeout;
}
void Screen::SetSleepTimeout(int seconds)
{
    Shared().sleepTimeout = seconds;
}

int Application::TargetFrameRate()
{
    return Shared().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond)
{
    Shared().targetFrameRate = framesPerSecond;
}
bool Application::IsPaused()
{
    return Shared().paused;
}
void Application::Quit()
{
    Shared().quit = true;
}

// ---- the backends' side ----------------------------------------------------------------------

void PlatformState::SetPointer(const PointerState& state)
{
    Shared().previous = Shared().pointer;
    Shared().pointer = state;
}

void PlatformState::ClearPointer()
{
    Shared().previous = PointerState{};
    Shared().pointer = PointerState{};
}

void PlatformState::SetScreenSize(int width, int height)
{
    Shared().width = width;
    Shared().height = height;
}

void PlatformState::SetSafeArea(ScreenRect area)
{
    Shared().safeArea = area;
}

void PlatformState::SetPaused(bool paused)
{
    Shared().paused = paused;
}

bool PlatformState::QuitRequested()
{
    return Shared().quit;
}

void PlatformState::ResetQuit()
{
    Shared().quit = false;
}
} // namespace Engine
