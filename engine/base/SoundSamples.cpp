#include "engine/base/SoundSamples.h"

#include <atomic>

namespace Engine
{
namespace
{
uint64_t NextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}
} // namespace

SoundSamples::SoundSamples() : serial_(NextSerial()) {}

SoundSamples::SoundSamples(int sampleRate, int channels, std::vector<int16_t> samples) : serial_(NextSerial())
{
    if (sampleRate <= 0 || (channels != 1 && channels != 2))
        return;
    sampleRate_ = sampleRate;
    channels_ = channels;
    samples_ = std::move(samples);
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels));
    frames_ = samples_.size() / static_cast<size_t>(channels);
}

SoundSamples::SoundSamples(int sampleRate, int channels, size_t frames) : serial_(NextSerial())
{
    if (sampleRate <= 0 || (channels != 1 && channels != 2))
        return;
    sampleRate_ = sampleRate;
    channels_ = channels;
    frames_ = frames;
    samples_.reserve(frames * static_cast<size_t>(channels));
    complete_ = false;
}

const std::vector<int16_t>& SoundSamples::Samples() const
{
    if (!complete_)
    {
        CompleteSamples(samples_);
        SamplesComplete();
    }
    return samples_;
}

void SoundSamples::CompleteSamples(std::vector<int16_t>&) const {}

void SoundSamples::SamplesComplete() const
{
    samples_.resize(frames_ * static_cast<size_t>(channels_));
    complete_ = true;
}

float SoundSamples::Duration() const
{
    return sampleRate_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_) : 0.0f;
}

const std::string& SoundSamples::Name() const
{
    static const std::string unnamed = "(clip)";
    return unnamed;
}
} // namespace Engine
