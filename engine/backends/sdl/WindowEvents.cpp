// Mapping SDL events to the pointer state and the background state of the application.
#include "engine/backends/sdl/WindowEvents.h"

#include <SDL.h>

#include <algorithm>

namespace Engine
{
void WindowEvents::BeginPoll()
{
    backLatched_ = false;
    pointer_.BeginFrame();
}

void WindowEvents::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quit_ = true; return;

    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;

    case SDL_WINDOWEVENT:
        if (windowId_ != 0 && event.window.windowID != windowId_)
            return;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; return;
        default: return;
        }
        break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const SDL_TouchFingerEvent& touch = event.tfinger;
        if (touch.touchId == SDL_MOUSE_TOUCHID)
            return; // a touch made up from the mouse: the mouse itself counts
        const PointerTracker::FingerId id{touch.touchId, touch.fingerId};
        if (event.type == SDL_FINGERUP)
        {
            // Where it was lifted counts for a tap.
            pointer_.FingerMove(id, touch.x, touch.y);
            pointer_.FingerUp(id);
        }
        else
            pointer_.FingerDown(id, touch.x, touch.y); // a motion of a finger not seen down adds it
        return;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key != SDLK_ESCAPE && key != SDLK_AC_BACK)
            return;
        const bool down = event.type == SDL_KEYDOWN;
        if (down && !back_)
            backLatched_ = true; // a press and release within one poll still counts
        back_ = down;
        return;
    }

    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return; // made up from a finger, which counts by itself
        pointer_.MouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent& button = event.button;
        if (button.which == SDL_TOUCH_MOUSEID)
            return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const float x = static_cast<float>(button.x), y = static_cast<float>(button.y);
        if (button.button == SDL_BUTTON_LEFT)
            pointer_.MouseButton(PointerTracker::Button::Left, down, x, y);
        else if (button.button == SDL_BUTTON_RIGHT)
            pointer_.MouseButton(PointerTracker::Button::Right, down, x, y);
        else if (button.button == SDL_BUTTON_MIDDLE)
            pointer_.MouseButton(PointerTracker::Button::Middle, down, x, y);
        else
            pointer_.MouseMove(x, y);
        return;
    }
    default: return;
    }

    // A window or application event changed the background state. A window that leaves the
    // foreground may never see the release of what was held, so nothing stays held.
    if (!focused_ || !Visible())
    {
        pointer_.ReleaseHeld();
        back_ = false;
    }
    NotePauseState();
}

void WindowEvents::NotePauseState()
{
    bool paused = Paused();
    if (paused != reportedPaused_)
    {
        reportedPaused_ = paused;
        pauseChanges_.push_back(paused);
    }
}

bool WindowEvents::Paused() const
{
    return !focused_ || !Visible();
}

std::vector<bool> WindowEvents::TakePauseChanges()
{
    std::vector<bool> changes;
    changes.swap(pauseChanges_);
    return changes;
}

PointerState WindowEvents::Pointer(const Surface& surface) const
{
    const float pixelWidth = static_cast<float>(std::max(surface.pixelWidth, 1));
    const float pixelHeight = static_cast<float>(std::max(surface.pixelHeight, 1));
    const float scaleX = pixelWidth / static_cast<float>(std::max(surface.windowWidth, 1));
    const float scaleY = pixelHeight / static_cast<float>(std::max(surface.windowHeight, 1));
    // Fingers come as 0..1 of the window, 1 being the last pixel; the mouse in points from the
    // top. Both become pixel positions from the bottom-left, kept on the screen.
    auto fromFinger = [&](float x, float y)
    {
        return Vector2(std::clamp(x, 0.0f, 1.0f) * (pixelWidth - 1.0f),
                       (1.0f - std::clamp(y, 0.0f, 1.0f)) * (pixelHeight - 1.0f));
    };
    auto fromMouse = [&](float x, float y)
    {
        return Vector2(std::clamp(x * scaleX, 0.0f, pixelWidth - 1.0f),
                       std::clamp(pixelHeight - 1.0f - y * scaleY, 0.0f, pixelHeight - 1.0f));
    };

    PointerState state = pointer_.Pointer(fromFinger, fromMouse);
    state.backHeld = back_ || backLatched_;
    return state;
}
} // namespace Engine
