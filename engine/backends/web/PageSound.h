// The page's sound. A browser lets a page make sound only once the player has touched, clicked
// or pressed a key, and making the sound device (the page's audio context) is a long piece of
// work that the page's start-up need not wait for. So the OpenAL device is made at the player's
// first gesture, inside it (where the browser lets it play at once). Until then the voices only
// keep their account: a looped voice (the music) starts on the device when it opens, from its
// beginning; what started unlooped before the first gesture has ended (it could not be heard).
// Part of the browser backend, kept free of the browser's API so that it is tested on the
// desktop (with a stand-in device).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SoundDevice.h"

namespace Engine
{
class PageSound final : public SoundDevice
{
public:
    // Makes the sound device, or nullptr with `error` saying why (the page then stays silent).
    using DeviceMaker = std::function<std::unique_ptr<SoundDevice>(int voices, std::string& error)>;

    // `gone` is called when the backend goes (the page stops telling it of gestures).
    PageSound(int voices, DeviceMaker makeDevice, std::function<void()> gone = {});
    ~PageSound() override;

    // The player's gesture: the device is made now, once. A device that cannot be made is
    // a warning, and the page plays silent.
    void OpenDevice();
    bool DeviceOpen() const { return device_ != nullptr; }

    // ---- the backend
    const char* Name() const override;
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    void Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings) override;
    void Change(int voice, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    void Hold(int voice, bool held) override;
    bool IsSounding(int voice) const override;
    void Advance(float seconds) override;

private:
    // What a voice plays, for the device to take over when it opens.
    struct Voice
    {
        std::shared_ptr<const SoundSamples> clip;
        VoiceSettings settings;
        bool held = false;
    };
    bool OnDevice(int voice) const;

    std::vector<Voice> voices_;
    DeviceMaker makeDevice_;
    std::function<void()> gone_;
    std::unique_ptr<SoundDevice> device_;
    bool tried_ = false;
};
} // namespace Engine
