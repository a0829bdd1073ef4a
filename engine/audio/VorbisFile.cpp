#include "engine/audio/VorbisFile.h"

#include <cstdlib>
#include <limits>

// The declarations only: the decoder itself is compiled once into the stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace Engine
{
bool VorbisFile::Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error)
{
    out = WavData{};
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        error = "the file is too large to decode";
        return false;
    }
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate, &decoded);
    if (frames < 0 || !decoded)
    {
        std::free(decoded);
        error = "not an Ogg Vorbis file that can be decoded";
        return false;
    }
    if (channels != 1 && channels != 2)
    {
        std::free(decoded);
        error = "it has " + std::to_string(channels) + " channels (one or two are played)";
        return false;
    }
    out.samples.assign(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(decoded);
    out.sampleRate = rate;
    out.channels = channels;
    return true;
}
} // namespace Engine
