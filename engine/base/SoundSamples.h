// A sound as a sound device plays it: 16-bit samples at a sample rate, one or two channels. The
// audio library's clips are sounds (AudioClip); a device plays any sound it is handed and keeps
// what it made of one by its serial.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class SoundSamples
{
public:
    // Silent: no samples.
    SoundSamples();
    // `samples` interleaved by channel; `channels` is 1 or 2 and `sampleRate` above 0 (anything
    // else gives a silent sound).
    SoundSamples(int sampleRate, int channels, std::vector<int16_t> samples);
    virtual ~SoundSamples() = default;
    SoundSamples(const SoundSamples&) = delete;
    SoundSamples& operator=(const SoundSamples&) = delete;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Sample frames (one sample of every channel).
    size_t FrameCount() const { return frames_; }
    float Duration() const;
    // Every sample, interleaved by channel; a sound whose samples come later gives them first.
    const std::vector<int16_t>& Samples() const;
    bool IsSilent() const { return frames_ == 0; }
    // What traces and warnings call it ("(clip)" unless the sound has a name of its own).
    virtual const std::string& Name() const;

    // A number no other sound of this run has, by which devices keep what they made of it.
    uint64_t Serial() const { return serial_; }

protected:
    // A sound of `frames` frames whose samples come later (decoded when first needed): they are
    // added to SamplesSoFar, and CompleteSamples is asked for the rest when they are needed.
    SoundSamples(int sampleRate, int channels, size_t frames);
    // Adds the samples still to come to `samples`; what it leaves out is silence.
    virtual void CompleteSamples(std::vector<int16_t>& samples) const;
    std::vector<int16_t>& SamplesSoFar() const { return samples_; }
    // The samples are all there (with as many frames as the sound has, what is missing silent).
    void SamplesComplete() const;
    bool HasAllSamples() const { return complete_; }

private:
    int sampleRate_ = 0;
    int channels_ = 0;
    size_t frames_ = 0;
    mutable std::vector<int16_t> samples_;
    mutable bool complete_ = true;
    uint64_t serial_ = 0;
};
} // namespace Engine
