// The backend of runs without a sound device: voices keep their time as if they were heard, each
// start is reported to a listener (traces and tests), and the mix can be rendered into a WAV
// file as a device would have played it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/base/SoundDevice.h"

namespace Engine
{
class NullAudioBackend final : public SoundDevice
{
public:
    explicit NullAudioBackend(int voiceCount = 32);
    ~NullAudioBackend() override;

    // Called on every start, with the clip and how it was started.
    using StartListener = std::function<void(const SoundSamples& clip, const VoiceSettings& settings)>;
    void SetStartListener(StartListener listener) { startListener_ = std::move(listener); }

    // ---- rendering the mix
    // From now on every Advance mixes the voices into stereo 16-bit samples at `sampleRate`;
    // the samples rendered so far are in Rendered(). Samples that would clip are held at the
    // limits of 16 bits, as a device's output would be.
    void RenderTo(int sampleRate);
    const WavData& Rendered() const { return rendered_; }

    // ---- SoundDevice
    const char* Name() const override { return "null"; }
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    void Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings) override;
    void Change(int voice, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    void Hold(int voice, bool held) override;
    bool IsSounding(int voice) const override;
    void Advance(float seconds) override;

private:
    struct Voice
    {
        std::shared_ptr<const SoundSamples> clip;
        VoiceSettings settings;
        double position = 0; // in the clip's frames
        bool held = false;
    };

    void Mix(size_t frames);
    // Moves `voice` on by `clipFrames`; false when a clip that is not looped has ended.
    static bool Move(Voice& voice, double clipFrames);

    std::vector<Voice> voices_;
    StartListener startListener_;
    bool rendering_ = false;
    WavData rendered_;
    double renderedSeconds_ = 0; // the time the rendered samples cover
    double elapsedSeconds_ = 0;  // the time passed since rendering began
    std::vector<float> scratch_; // one frame batch, left and right
};
} // namespace Engine
