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
    size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float Duration() const;
    const std::vector<int16_t>& Samples() const { return samples_; }
    bool IsSilent() const { return samples_.empty(); }
    // What traces and warnings call it ("(clip)" unless the sound has a name of its own).
    virtual const std::string& Name() const;

    // A number no other sound of this run has, by which devices keep what they made of it.
    uint64_t Serial() const { return serial_; }

private:
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
    uint64_t serial_ = 0;
};
} // namespace Engine
