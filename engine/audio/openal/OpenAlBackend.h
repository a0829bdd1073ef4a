// The backend that plays through the sound device with OpenAL: one OpenAL source a voice, made
// when the device opens, and one buffer a clip, made the first time the clip plays. Only the
// core API is used. Gains, pans and pitches come from the mixer: OpenAL's own distance model is
// off, and a voice's pan places its source on a circle around the listener.
#pragma once

#include <memory>
#include <string>

#include "engine/base/SoundDevice.h"

namespace Engine
{
class OpenAlBackend final : public SoundDevice
{
public:
    // Opens the default sound device with up to `voiceCount` voices. Nullptr with `error`
    // saying why when there is no device or it cannot play (the caller goes on without sound).
    static std::unique_ptr<OpenAlBackend> Open(int voiceCount, std::string& error);
    ~OpenAlBackend() override;

    const char* Name() const override { return "OpenAL"; }
    int VoiceCount() const override;
    void Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings) override;
    void Change(int voice, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    void Hold(int voice, bool held) override;
    bool IsSounding(int voice) const override;
    void Advance(float seconds) override;

private:
    struct Device;
    explicit OpenAlBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};
} // namespace Engine
