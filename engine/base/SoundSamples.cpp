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
