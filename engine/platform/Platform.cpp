#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace Engine
{
namespace
{
struct PlatformState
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

PlatformState& Shared()
{
    static PlatformState state;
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
    return Engine::Shared().pointer;
}

void Input::SetState(const PointerState& state)
{
    Engine::Shared().previous = Engine::Shared().pointer;
    Engine::Shared().pointer = state;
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
    const PlatformState& state = Shared();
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

void Screen::SetSize(int width, int height)
{
    Shared().width = width;
    Shared().height = height;
}

void Screen::SetSafeArea(ScreenRect area)
{
    Shared().safeArea = area;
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
void Application::SetPaused(bool paused)
{
    Shared().paused = paused;
}
void Application::Quit()
{
    Shared().quit = true;
}
bool Application::QuitRequested()
{
    return Shared().quit;
}
void Application::ResetQuit()
{
    Shared().quit = false;
}
} // namespace Engine
