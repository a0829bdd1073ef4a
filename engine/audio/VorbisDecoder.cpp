#include "engine/audio/VorbisDecoder.h"

#include <algorithm>
#include <limits>

// The declarations only: the decoder itself is compiled once into the stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace Engine
{
struct VorbisDecoder::Stream
{
    stb_vorbis* vorbis = nullptr;
};

VorbisDecoder::~VorbisDecoder()
{
    if (stream_)
        stb_vorbis_close(stream_->vorbis);
    delete stream_;
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        error = "the file is too large to decode";
        return nullptr;
    }
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    decoder->bytes_ = std::move(bytes);
    int failure = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(decoder->bytes_.data(), static_cast<int>(decoder->bytes_.size()), &failure, nullptr);
    if (!vorbis)
    {
        error = "not an Ogg Vorbis file that can be decoded";
        return nullptr;
    }
    decoder->stream_ = new Stream{vorbis};
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels != 1 && info.channels != 2)
    {
        error = "it has " + std::to_string(info.channels) + " channels (one or two are played)";
        return nullptr;
    }
    decoder->sampleRate_ = static_cast<int>(info.sample_rate);
    decoder->channels_ = info.channels;
    decoder->frameCount_ = stb_vorbis_stream_length_in_samples(vorbis);
    return decoder;
}

size_t VorbisDecoder::Decode(std::vector<int16_t>& samples, size_t frames)
{
    const size_t start = samples.size();
    const size_t asked = std::min(frames, static_cast<size_t>(std::numeric_limits<int>::max() / 2));
    samples.resize(start + asked * static_cast<size_t>(channels_));
    const int decoded = stb_vorbis_get_samples_short_interleaved(stream_->vorbis, channels_, samples.data() + start,
                                                                 static_cast<int>(asked) * channels_);
    samples.resize(start + static_cast<size_t>(std::max(decoded, 0)) * static_cast<size_t>(channels_));
    return static_cast<size_t>(std::max(decoded, 0));
}
} // namespace Engine
