// Application-wide settings that the game applies and the runner honours.
#pragma once

namespace Engine
{
class Application
{
public:
    // Frames per second the runner aims for; the headless runner steps exactly 1 / this.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Whether the application runs in the background (pause) right now.
    static bool IsPaused();
    static void SetPaused(bool paused);
    // Asks the runner to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};
} // namespace Engine
