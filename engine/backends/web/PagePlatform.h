// The browser backend: a world shown in the page's canvas with a WebGL 2 context (the OpenGL ES
// 3 renderer), the pointer from touch and mouse, the page's safe area, pause and resume when the
// page is hidden and shown again, the data folder kept in the browser's storage (PageStorage),
// and the UI drawn over the scene (UIPass). The browser owns the loop: StartRun returns
// at once and each animation frame that the target frame rate asks for runs one frame.
//
//     PageStorage::Open(folder, ready);           // first: the stored files are read back
//     ... in `ready`:
//     PagePlatform platform;                      // lives as long as the page
//     platform.AddPreparingSteps(steps);          // may be run first, a step a turn
//     if (!platform.Open(options, error)) { ... }
//     ... make the world and load the scene ...
//     platform.StartRun({&world, sources, afterFrame});
#pragma once

#include <memory>
#include <string>

#include "engine/base/StepSequence.h"
#include "engine/platform/Platform.h"

namespace Engine
{
class PagePlatform final : public Platform
{
public:
    // The data folder on the page's file system that PageStorage keeps.
    static constexpr const char* DataFolder = "/persistent";
    // The canvas the game draws in; it fills the page.
    static constexpr const char* Canvas = "#canvas";

    PagePlatform();
    ~PagePlatform() override;

    // The slow parts of opening the device (the GL context, the renderer's shaders, the UI's
    // fonts) as steps to run before Open, so that the page can hand control back to the browser
    // between them; Open does whatever is left.
    void AddPreparingSteps(StepSequence& steps);
    // BeginRun, then one frame on each animation frame that the target frame rate asks for
    // until the run is over, then EndRun.
    void StartRun(const PlatformRun& run);

    // ---- services of the device
    std::unique_ptr<SoundDevice> OpenSound(int voices, std::string& error) override;
    // The phone's vibrator (browsers without one ignore the buzz).
    HapticDevice* Vibration() override;

protected:
    bool OpenDevice(std::string& error) override;
    void CloseDevice() override;
    std::string DefaultDataFolder(std::string& error) override;
    std::pair<int, int> DefaultScreenSize() const override;
    RenderSystem* FrameRenderer() override;
    void PollDevice(PointerState& pointer) override;
    bool DeviceInBackground() const override;
    float NextFrameSeconds() override;
    void PresentFrame(int64_t frame) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
