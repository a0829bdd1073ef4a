// The desktop window backend: a world shown in an SDL window with an OpenGL ES 3.0 context,
// frames paced to the target frame rate, the pointer from the mouse and the touch screen, pause
// and resume when the application leaves and regains the foreground, screenshots, and the UI
// drawn over the scene (UIPass). While the window is minimised or hidden no frames run.
//
//     WindowPlatform platform;
//     if (!platform.Open(options, error)) { ... }   // fails at once without a display
//     ... make the world and load the scene ...
//     return platform.Run({&world, sources, afterFrame});
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace Engine
{
class WindowPlatform final : public Platform
{
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    WindowPlatform();
    ~WindowPlatform() override;

    // Frame times of the frames run so far, in seconds, when the options ask to record them.
    struct FrameTimes
    {
        std::vector<double> work;     // per frame: running the world, drawing, showing
        std::vector<double> interval; // per frame: from the previous frame's start
        // With measurePasses, per frame: the passes of the renderer and showing the frame.
        std::vector<Renderer::FrameStats> passes;
        std::vector<double> present;
    };
    const FrameTimes& Times() const;

    // ---- services: sound through OpenAL, vibration through SDL where the machine has either
    std::unique_ptr<SoundDevice> OpenSound(int voices, std::string& error) override;
    HapticDevice* Vibration() override;

protected:
    bool OpenDevice(std::string& error) override;
    void CloseDevice() override;
    std::string DefaultDataFolder(std::string& error) override;
    std::pair<int, int> DefaultScreenSize() const override { return {DefaultWidth, DefaultHeight}; }
    RenderSystem* FrameRenderer() override;
    void PollDevice(PointerState& pointer) override;
    bool DeviceInBackground() const override;
    bool DeviceClosed() const override;
    float NextFrameSeconds() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    void PresentFrame(int64_t frame) override;
    void WaitForNextFrame() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
