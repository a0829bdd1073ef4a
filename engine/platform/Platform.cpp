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

PlatformState& State()
{
    static PlatformState state;
    return state;
}
}  // namespace

bool Input::PrimaryHeld() { return State().pointer.primaryHeld; }
Vector2 Input::PrimaryPosition() { return State().pointer.primaryPosition; }
bool Input::PrimaryPressedThisFrame() { return State().pointer.primaryHeld && !State().previous.primaryHeld; }
bool Input::PrimaryReleasedThisFrame() { return !State().pointer.primaryHeld && State().previous.primaryHeld; }
bool Input::SecondaryHeld() { return State().pointer.secondaryHeld; }
bool Input::MiddleHeld() { return State().pointer.middleHeld; }
int Input::TouchCount() { return State().pointer.touchCount; }
const PointerState& Input::State() { return Engine::State().pointer; }

void Input::SetState(const PointerState& state)
{
    Engine::State().previous = Engine::State().pointer;
    Engine::State().pointer = state;
}

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

ScreenRect Screen::SafeArea()
{
    const PlatformState& state = State();
    if (state.safeArea.width <= 0 || state.safeArea.height <= 0)
        return ScreenRect{0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
    return state.safeArea;
}

int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int seconds) { State().sleepTimeout = seconds; }

void Screen::SetSize(int width, int height)
{
    State().width = width;
    State().height = height;
}

void Screen::SetSafeArea(ScreenRect area) { State().safeArea = area; }

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::IsPaused() { return State().paused; }
void Application::SetPaused(bool paused) { State().paused = paused; }
void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }
void Application::ResetQuit() { State().quit = false; }
}  // namespace Engine
