// What the window's SDL events mean to the game: the pointer (fingers and mouse), whether the
// application is in the background (paused), and whether it was asked to close. Kept apart from
// the window so that it can be fed events in tests; part of the window runner, not for game code.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/PointerTracker.h"

union SDL_Event;

namespace Engine
{
class WindowEvents
{
public:
    // The window whose events count (0: any window).
    explicit WindowEvents(uint32_t windowId = 0) : windowId_(windowId) {}

    // Sizes the pointer positions are converted with: the window in points (what SDL's mouse
    // events use) and its drawable in pixels (what the game sees).
    struct Surface
    {
        int windowWidth = 1;
        int windowHeight = 1;
        int pixelWidth = 1;
        int pixelHeight = 1;
    };

    // ---- per poll
    // Starts a new poll: a press and release that both came in the previous poll are let go.
    void BeginPoll();
    void Handle(const SDL_Event& event);

    // ---- pointer
    // The pointer after the events so far: the primary pointer is the oldest finger on the
    // screen, else the left mouse button; positions are pixels from the bottom-left corner.
    // A press that began and ended within one poll still shows as held for that poll, so a
    // quick tap is not lost.
    PointerState Pointer(const Surface& surface) const;

    // ---- background and closing
    // Whether the application is in the background now: its window minimised or hidden, out
    // of focus, or the system moved it to the background.
    bool Paused() const;
    // Whether the window can be seen (not minimised or hidden): frames are worth drawing.
    bool Visible() const { return !minimized_ && !hidden_ && !background_; }
    // The changes of Paused() since the last call, in order (true: went to the background).
    // Every change is reported, also one that was undone within the same poll.
    std::vector<bool> TakePauseChanges();
    // The user closed the window or the system asked the application to end.
    bool QuitRequested() const { return quit_; }

private:
    void NotePauseState();

    uint32_t windowId_;
    PointerTracker pointer_;   // fingers in 0..1 of the window from its top-left, the mouse in points
    bool back_ = false;        // Escape or the back button is down
    bool backLatched_ = false; // it went down in this poll (and may be up again)

    bool focused_ = true, minimized_ = false, hidden_ = false, background_ = false;
    bool reportedPaused_ = false;
    std::vector<bool> pauseChanges_;
    bool quit_ = false;
};
} // namespace Engine
