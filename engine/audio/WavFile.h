// WAV files of 16-bit PCM: reading (8- and 16-bit integer and 32-bit float PCM, one or two
// channels, as sound tools write them) and writing (16-bit PCM, the form the game ships).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
struct WavData
{
    int sampleRate = 0;
    int channels = 0;             // 1 or 2
    std::vector<int16_t> samples; // interleaved by channel
};

class WavFile
{
public:
    // Decodes the bytes of a WAV file. False with `error` saying what is wrong (not a RIFF
    // WAVE file, a format it cannot read, a chunk that runs past the end, ...); `out` is then
    // left empty.
    static bool Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);

    // The bytes of a 16-bit PCM WAV file holding `data`: the canonical 44-byte header and the
    // samples, nothing else, so that the same data always gives the same bytes.
    static std::vector<uint8_t> Encode(const WavData& data);
    // Writes `data` to `file`, replacing it whole; false with `error` naming the file.
    static bool Write(const std::string& file, const WavData& data, std::string& error);
};
} // namespace Engine
