// A sound: 16-bit samples at a sample rate, one or two channels, loaded from a WAV or an Ogg
// Vorbis file under assets/ by content path ("Audio/Shot"). A file that cannot be read or decoded gives a silent
// clip and a warning naming the file and the reason: the game plays on without that sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Engine
{
class AudioClip : public Asset
{
public:
    // Loaded from its file only: a clip has no fields of its own in content.
    static void Reflect(TypeBuilder<AudioClip>& b) { b.Name("Engine.AudioClip").Base<Asset>(); }

    AudioClip();
    // `samples` interleaved by channel; `channels` is 1 or 2 and `sampleRate` above 0 (anything
    // else gives a silent clip).
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples);

    // The clip in the WAV or Ogg Vorbis (".ogg") file `file`, named `path`; silent, with a warning, when the file
    // cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& path);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Sample frames (one sample of every channel).
    size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float Duration() const;
    const std::vector<int16_t>& Samples() const { return samples_; }
    bool IsSilent() const { return samples_.empty(); }
    // What traces and warnings call it: the content path, or "(clip)" when made in code.
    const std::string& Name() const;

    // A number no other clip of this run has, by which backends keep what they made of it.
    uint64_t Serial() const { return serial_; }

private:
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
    uint64_t serial_ = 0;
};
} // namespace Engine
