// The headless backend: a screen of pixels that shows nothing, no pointer of its own (pointer
// sources such as the input timeline or the bot give it one), a fixed frame time of
// 1 / the target frame rate so that runs are reproducible, run limits counted in that time, and
// the data folder and preference store in files like every backend.
#pragma once

#include "engine/platform/Platform.h"

namespace Engine
{
class NullPlatform final : public Platform
{
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 1920;

    ~NullPlatform() override;

    // The per-user data folder of the game as desktop systems lay it out ($XDG_DATA_HOME or
    // ~/.local/share, then Varnello/Breakwall); empty with `error` set without a home folder.
    static std::string PerUserDataFolder(std::string& error);

protected:
    bool OpenDevice(std::string& error) override;
    void CloseDevice() override {}
    std::string DefaultDataFolder(std::string& error) override { return PerUserDataFolder(error); }
    std::pair<int, int> DefaultScreenSize() const override { return {DefaultWidth, DefaultHeight}; }
    void PollDevice(PointerState& pointer) override;
    float NextFrameSeconds() override;
    double RunSeconds() const override;
};
} // namespace Engine
