#include "engine/audio/WavFile.h"

#include <cstring>
#include <limits>

#include "engine/base/AtomicFile.h"

namespace Engine
{
namespace
{
// Sounds longer than this are refused rather than decoded into huge buffers.
constexpr uint64_t MaxSamples = 48000ull * 2 * 600;

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xfffe;

uint16_t Read16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
uint32_t Read32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xff));
}
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

int16_t FromFloat(float value)
{
    if (!(value == value))
        return 0; // NaN
    if (value >= 1.0f)
        return std::numeric_limits<int16_t>::max();
    if (value <= -1.0f)
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value * 32767.0f);
}
} // namespace

bool WavFile::Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error)
{
    out = WavData{};
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    {
        error = "not a WAV file (no RIFF WAVE header)";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= size;)
    {
        uint32_t chunkSize = Read32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        if (chunkSize > size - at - 8)
        {
            error = "the chunk '" + std::string(reinterpret_cast<const char*>(bytes + at), 4) + "' runs past the end";
            return false;
        }
        if (std::memcmp(bytes + at, "fmt ", 4) == 0)
        {
            if (chunkSize < 16)
            {
                error = "the format chunk is too short";
                return false;
            }
            format = Read16(body);
            channels = Read16(body + 2);
            rate = Read32(body + 4);
            bits = Read16(body + 14);
            if (format == FormatExtensible && chunkSize >= 26)
                format = Read16(body + 24); // the sub-format's first two bytes name the coding
            haveFormat = true;
        }
        else if (std::memcmp(bytes + at, "data", 4) == 0)
        {
            data = body;
            dataSize = chunkSize;
        }
        at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1); // chunks are padded to even sizes
    }
    if (!haveFormat)
    {
        error = "no format chunk";
        return false;
    }
    if (!data)
    {
        error = "no data chunk";
        return false;
    }
    if (channels != 1 && channels != 2)
    {
        error = std::to_string(channels) + " channels (one or two can be played)";
        return false;
    }
    if (rate < 8000 || rate > 192000)
    {
        error = "a sample rate of " + std::to_string(rate) + " Hz (8000 to 192000 can be played)";
        return false;
    }
    bool pcm8 = format == FormatPcm && bits == 8;
    bool pcm16 = format == FormatPcm && bits == 16;
    bool float32 = format == FormatFloat && bits == 32;
    if (!pcm8 && !pcm16 && !float32)
    {
        error = "coding " + std::to_string(format) + " with " + std::to_string(bits) +
                " bits (8- or 16-bit PCM and 32-bit float can be read)";
        return false;
    }
    size_t bytesPerSample = bits / 8;
    size_t count = dataSize / bytesPerSample;
    count -= count % channels;
    if (count > MaxSamples)
    {
        error = "the sound is longer than ten minutes";
        return false;
    }
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* at = data + i * bytesPerSample;
        if (pcm8)
            out.samples[i] = static_cast<int16_t>((static_cast<int>(at[0]) - 128) * 256);
        else if (pcm16)
            out.samples[i] = static_cast<int16_t>(Read16(at));
        else
        {
            uint32_t raw = Read32(at);
            float value;
            std::memcpy(&value, &raw, sizeof value);
            out.samples[i] = FromFloat(value);
        }
    }
    out.sampleRate = static_cast<int>(rate);
    out.channels = channels;
    return true;
}

std::vector<uint8_t> WavFile::Encode(const WavData& data)
{
    const uint32_t dataBytes = static_cast<uint32_t>(data.samples.size() * 2);
    const uint16_t channels = static_cast<uint16_t>(data.channels);
    const uint32_t rate = static_cast<uint32_t>(data.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, FormatPcm);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2); // bytes per second
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : data.samples)
        Put16(out, static_cast<uint16_t>(sample));
    return out;
}

bool WavFile::Write(const std::string& file, const WavData& data, std::string& error)
{
    std::vector<uint8_t> bytes = Encode(data);
    std::string reason;
    if (AtomicFile::TryReplace(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               &reason))
        return true;
    error = file + ": cannot write the sound: " + reason;
    return false;
}
} // namespace Engine
