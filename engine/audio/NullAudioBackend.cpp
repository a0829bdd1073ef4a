#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SoundSamples.h"

namespace Engine
{
namespace
{
constexpr float QuarterPi = 0.78539816f;
// Frames mixed at a time, so that the scratch buffer stays small.
constexpr size_t BatchFrames = 1024;
} // namespace

NullAudioBackend::NullAudioBackend(int voiceCount) : voices_(static_cast<size_t>(std::max(1, voiceCount))) {}

NullAudioBackend::~NullAudioBackend() = default;

void NullAudioBackend::RenderTo(int sampleRate)
{
    rendering_ = sampleRate > 0;
    rendered_ = WavData{};
    rendered_.sampleRate = sampleRate;
    rendered_.channels = 2;
    renderedSeconds_ = 0;
    elapsedSeconds_ = 0;
    scratch_.assign(BatchFrames * 2, 0.0f);
}

void NullAudioBackend::Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings)
{
    Voice& target = voices_.at(static_cast<size_t>(voice));
    target.clip = clip && !clip->IsSilent() ? clip : nullptr;
    target.settings = settings;
    target.position = 0;
    target.held = false;
    if (startListener_ && clip)
        startListener_(*clip, settings);
}

void NullAudioBackend::Change(int voice, const VoiceSettings& settings)
{
    voices_.at(static_cast<size_t>(voice)).settings = settings;
}

void NullAudioBackend::Stop(int voice)
{
    Voice& target = voices_.at(static_cast<size_t>(voice));
    target.clip = nullptr;
    target.held = false;
}

void NullAudioBackend::Hold(int voice, bool held)
{
    voices_.at(static_cast<size_t>(voice)).held = held;
}

bool NullAudioBackend::IsSounding(int voice) const
{
    return voices_.at(static_cast<size_t>(voice)).clip != nullptr;
}

bool NullAudioBackend::Move(Voice& voice, double clipFrames)
{
    voice.position += clipFrames;
    double length = static_cast<double>(voice.clip->FrameCount());
    if (voice.position < length)
        return true;
    if (!voice.settings.loop)
        return false;
    voice.position = std::fmod(voice.position, length);
    return true;
}

void NullAudioBackend::Advance(float seconds)
{
    if (seconds <= 0)
        return;
    if (!rendering_)
    {
        for (Voice& voice : voices_)
            if (voice.clip && !voice.held)
            {
                double frames = static_cast<double>(seconds) * voice.clip->SampleRate() * voice.settings.pitch;
                if (!Move(voice, frames))
                    voice.clip = nullptr;
            }
        return;
    }
    // The samples owed up to now, counted from the start so that rounding never drifts.
    elapsedSeconds_ += seconds;
    // (A little slack, so that frame times summed in floats still land on whole samples.)
    size_t total = static_cast<size_t>(std::floor(elapsedSeconds_ * rendered_.sampleRate + 1e-3));
    size_t done = rendered_.samples.size() / 2;
    if (total > done)
        Mix(total - done);
}

void NullAudioBackend::Mix(size_t frames)
{
    const float rate = static_cast<float>(rendered_.sampleRate);
    while (frames > 0)
    {
        size_t batch = std::min(frames, BatchFrames);
        std::fill(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(batch * 2), 0.0f);
        for (Voice& voice : voices_)
        {
            if (!voice.clip || voice.held)
                continue;
            const SoundSamples& clip = *voice.clip;
            const std::vector<int16_t>& samples = clip.Samples();
            const size_t length = clip.FrameCount();
            const int channels = clip.Channels();
            const double step = static_cast<double>(clip.SampleRate()) * voice.settings.pitch / rate;
            // Equal-power panning of mono clips; stereo clips keep their sides.
            float angle = (std::clamp(voice.settings.pan, -1.0f, 1.0f) + 1.0f) * QuarterPi;
            float left = channels == 1 ? std::cos(angle) : 1.0f;
            float right = channels == 1 ? std::sin(angle) : 1.0f;
            left *= voice.settings.gain / 32768.0f;
            right *= voice.settings.gain / 32768.0f;
            for (size_t i = 0; i < batch; ++i)
            {
                // Linear interpolation between the two frames around the position.
                size_t at = static_cast<size_t>(voice.position);
                float blend = static_cast<float>(voice.position - static_cast<double>(at));
                size_t next = at + 1 < length ? at + 1 : (voice.settings.loop ? 0 : at);
                float l0 = samples[at * channels], l1 = samples[next * channels];
                float l = l0 + (l1 - l0) * blend, r = l;
                if (channels == 2)
                {
                    float r0 = samples[at * 2 + 1], r1 = samples[next * 2 + 1];
                    r = r0 + (r1 - r0) * blend;
                }
                scratch_[i * 2] += l * left;
                scratch_[i * 2 + 1] += r * right;
                if (!Move(voice, step))
                {
                    voice.clip = nullptr;
                    break;
                }
            }
        }
        for (size_t i = 0; i < batch * 2; ++i)
        {
            float value = std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f;
            rendered_.samples.push_back(static_cast<int16_t>(std::lround(value)));
        }
        frames -= batch;
    }
}
} // namespace Engine
