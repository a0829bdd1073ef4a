// A sound device, as the platform hands it over (Platform::OpenSound) and the audio library's
// mixer plays through it: the device itself (OpenAL), or nothing at all (the audio library's
// null device, which keeps time, records what starts and can render the mix to a file). The
// mixer decides every voice's gain, pan and pitch; a device only plays. It lies below both the
// platform and the audio library, so that neither includes the other.
#pragma once

#include <memory>

namespace Engine
{
class SoundSamples;

// How one voice sounds now.
struct VoiceSettings
{
    float gain = 1;  // 0 silent, 1 as recorded
    float pan = 0;   // -1 left, 0 centre, +1 right (mono clips; stereo clips keep their sides)
    float pitch = 1; // playback speed: 2 an octave up
    bool loop = false;
};

class SoundDevice
{
public:
    virtual ~SoundDevice() = default;

    // What logs call it.
    virtual const char* Name() const = 0;
    // How many voices can sound at once; fixed for the backend's life.
    virtual int VoiceCount() const = 0;

    // ---- voices (0 to VoiceCount() - 1)
    // Plays `sound` on `voice` from its beginning, replacing what the voice played; the device
    // keeps `sound` while the voice plays it.
    virtual void Start(int voice, const std::shared_ptr<const SoundSamples>& sound, const VoiceSettings& settings) = 0;
    virtual void Change(int voice, const VoiceSettings& settings) = 0;
    virtual void Stop(int voice) = 0;
    // Holds the voice where it is (true) or lets it go on (false).
    virtual void Hold(int voice, bool held) = 0;
    // Whether the voice is playing or held; a sound that is not looped ends by itself.
    virtual bool IsSounding(int voice) const = 0;

    // ---- time
    // `seconds` of real time have passed since the last call. A device keeps its own time and
    // ignores it; the null device moves its voices on (and renders them, when asked to).
    virtual void Advance(float seconds) = 0;
};
} // namespace Engine
