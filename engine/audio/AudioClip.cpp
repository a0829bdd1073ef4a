#include "engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"

namespace Engine
{
namespace
{
// Frames decoded a part when decoding ahead: a few milliseconds' work on a phone.
constexpr size_t FramesAPart = 16384;

// The clips of this run still being decoded, in the order they were loaded.
std::vector<std::weak_ptr<const AudioClip>>& BeingDecoded()
{
    static std::vector<std::weak_ptr<const AudioClip>> clips;
    return clips;
}

// The bytes of `file`; false when it cannot be read.
bool ReadBytes(const std::string& file, std::vector<uint8_t>& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

AudioClip::AudioClip() = default;

AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
    : SoundSamples(sampleRate, channels, std::move(samples))
{
}

AudioClip::AudioClip(std::unique_ptr<VorbisDecoder> decoder)
    : SoundSamples(decoder->SampleRate(), decoder->Channels(), decoder->FrameCount()), decoder_(std::move(decoder))
{
}

AudioClip::~AudioClip() = default;

const std::string& AudioClip::Name() const
{
    return AssetPath().empty() ? SoundSamples::Name() : AssetPath();
}

void AudioClip::CompleteSamples(std::vector<int16_t>&) const
{
    while (!DecodeSome(FramesAPart * 16))
        continue;
}

bool AudioClip::DecodeSome(size_t frames) const
{
    if (!decoder_)
        return true;
    std::vector<int16_t>& samples = SamplesSoFar();
    const size_t wanted = FrameCount() * static_cast<size_t>(Channels());
    if (decoder_->Decode(samples, frames) > 0 && samples.size() < wanted)
        return false;
    decoder_.reset();
    if (!HasAllSamples())
        SamplesComplete();
    return true;
}

bool AudioClip::DecodeAheadStep()
{
    std::vector<std::weak_ptr<const AudioClip>>& clips = BeingDecoded();
    while (!clips.empty())
    {
        std::shared_ptr<const AudioClip> clip = clips.front().lock();
        if (clip && !clip->DecodeSome(FramesAPart))
            return false;
        clips.erase(clips.begin());
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& path)
{
    std::shared_ptr<AudioClip> clip;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(file, bytes))
    {
        error = "the file cannot be read";
    }
    else if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".ogg") == 0)
    {
        // Only what the clip is now; its samples when they are needed, or decoding ahead.
        if (std::unique_ptr<VorbisDecoder> decoder = VorbisDecoder::Open(std::move(bytes), error))
        {
            clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(decoder)));
            BeingDecoded().push_back(clip);
        }
    }
    else
    {
        WavData data;
        if (WavFile::Decode(bytes.data(), bytes.size(), data, error))
            clip = std::make_shared<AudioClip>(data.sampleRate, data.channels, std::move(data.samples));
    }
    if (!clip)
    {
        Debug::LogWarning(file + ": the sound cannot be played: " + error + "; it stays silent.");
        clip = std::make_shared<AudioClip>();
    }
    clip->SetAssetPath(path);
    return clip;
}
} // namespace Engine
