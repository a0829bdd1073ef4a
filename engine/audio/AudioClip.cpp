#include "engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/VorbisFile.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"

namespace Engine
{
namespace
{
// Reads and decodes the sound file `file`, an Ogg Vorbis file by its ".ogg" ending and a WAV
// file otherwise; an error names the reason, not the file.
bool ReadSound(const std::string& file, WavData& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        out = WavData{};
        error = "the file cannot be read";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool vorbis = file.size() >= 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
    return vorbis ? VorbisFile::Decode(bytes.data(), bytes.size(), out, error)
                  : WavFile::Decode(bytes.data(), bytes.size(), out, error);
}
} // namespace

AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
    : SoundSamples(sampleRate, channels, std::move(samples))
{
}

const std::string& AudioClip::Name() const
{
    return AssetPath().empty() ? SoundSamples::Name() : AssetPath();
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& path)
{
    WavData data;
    std::string error;
    std::shared_ptr<AudioClip> clip;
    if (ReadSound(file, data, error))
        clip = std::make_shared<AudioClip>(data.sampleRate, data.channels, std::move(data.samples));
    else
    {
        Debug::LogWarning(file + ": the sound cannot be played: " + error + "; it stays silent.");
        clip = std::make_shared<AudioClip>();
    }
    clip->SetAssetPath(path);
    return clip;
}
} // namespace Engine
