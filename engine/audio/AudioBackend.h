// The seam between the mixer and whatever makes its voices heard: a sound device (OpenAL), or
// nothing at all (the null backend, which keeps time, records what starts and can render the
// mix to a file). The mixer decides every voice's gain, pan and pitch; a backend only plays.
#pragma once

#include <memory>

namespace Engine
{
class AudioClip;

// How one voice sounds now.
struct VoiceSettings
{
    float gain = 1;  // 0 silent, 1 as recorded
    float pan = 0;   // -1 left, 0 centre, +1 right (mono clips; stereo clips keep their sides)
    float pitch = 1; // playback speed: 2 an octave up
    bool loop = false;
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // What logs call it.
    virtual const char* Name() const = 0;
    // How many voices can sound at once; fixed for the backend's life.
    virtual int VoiceCount() const = 0;

    // ---- voices (0 to VoiceCount() - 1)
    // Plays `clip` on `voice` from its beginning, replacing what the voice played.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void Change(int voice, const VoiceSettings& settings) = 0;
    virtual void Stop(int voice) = 0;
    // Holds the voice where it is (true) or lets it go on (false).
    virtual void Hold(int voice, bool held) = 0;
    // Whether the voice is playing or held; a clip that is not looped ends by itself.
    virtual bool IsSounding(int voice) const = 0;

    // ---- time
    // `seconds` of real time have passed since the last call. A device keeps its own time and
    // ignores it; the null backend moves its voices on (and renders them, when asked to).
    virtual void Advance(float seconds) = 0;
};
} // namespace Engine
