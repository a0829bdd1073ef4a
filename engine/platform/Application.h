// Application-wide settings that the game applies and the platform backend honours.
#pragma once

namespace Engine
{
class Application
{
public:
    // Frames per second the backend aims for; the headless backend steps exactly 1 / this.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Whether the application runs in the background (pause) right now.
    static bool IsPaused();
    // Asks the backend to end the run after the current frame.
    static void Quit();
};
} // namespace Engine
