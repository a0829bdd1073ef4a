// WAV reading and writing, Ogg Vorbis reading, and clips that cannot be decoded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"

namespace
{
using Engine::WavData;
using Engine::WavFile;

std::vector<uint8_t> Header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes)
{
    WavData empty{static_cast<int>(rate), channels, {}};
    std::vector<uint8_t> bytes = WavFile::Encode(empty);
    auto put16 = [&](size_t at, uint16_t v)
    {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put16(20, format);
    put16(22, channels);
    put32(24, rate);
    put16(34, bits);
    put32(40, dataBytes);
    return bytes;
}

TEST(WavFile, EncodedDataDecodesToTheSameSamples)
{
    WavData stereo{22050, 2, {0, 1, -1, 32767, -32768, 1234}};
    std::vector<uint8_t> bytes = WavFile::Encode(stereo);
    EXPECT_EQ(bytes.size(), 44u + 12u);
    WavData back;
    std::string error;
    ASSERT_TRUE(WavFile::Decode(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, stereo.samples);
    // The same data always gives the same bytes.
    EXPECT_EQ(WavFile::Encode(back), bytes);
}

TEST(WavFile, ReadsEightBitAndFloatSamplesAsSixteenBit)
{
    std::vector<uint8_t> eight = Header(1, 1, 8000, 8, 3);
    eight.insert(eight.end(), {0, 128, 255, 0}); // a pad byte after the odd-sized chunk
    WavData data;
    std::string error;
    ASSERT_TRUE(WavFile::Decode(eight.data(), eight.size(), data, error)) << error;
    EXPECT_EQ(data.samples, (std::vector<int16_t>{-32768, 0, 32512}));

    std::vector<uint8_t> floats = Header(3, 1, 48000, 32, 12);
    for (float value : {0.5f, -2.0f, 1.0f})
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        floats.insert(floats.end(), raw, raw + 4);
    }
    ASSERT_TRUE(WavFile::Decode(floats.data(), floats.size(), data, error)) << error;
    EXPECT_EQ(data.samples, (std::vector<int16_t>{16383, -32768, 32767}));
}

TEST(WavFile, RefusesWhatItCannotPlayAndSaysWhy)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> truncated = Header(1, 1, 22050, 16, 1000);
    std::vector<uint8_t> noData = Header(1, 1, 22050, 16, 0);
    noData[36] = 'j'; // the data chunk renamed
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV file"},
        {"chunk past the end", truncated, "runs past the end"},
        {"no data chunk", noData, "no data chunk"},
        {"three channels", Header(1, 3, 22050, 16, 0), "3 channels"},
        {"24-bit", Header(1, 1, 22050, 24, 0), "24 bits"},
        {"compressed", Header(2, 1, 22050, 4, 0), "coding 2"},
        {"zero rate", Header(1, 1, 0, 16, 0), "sample rate of 0"},
    };
    for (const Case& c : cases)
    {
        WavData data;
        std::string error;
        EXPECT_FALSE(WavFile::Decode(c.bytes.data(), c.bytes.size(), data, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(data.samples.empty()) << c.name;
    }
}

TEST(AudioClip, AnUndecodableFileIsASilentClipAndAWarningNamingIt)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() / "breakwall-bad-sound.wav";
    std::ofstream(file) << "this is no sound";
    std::vector<std::string> warnings;
    int listener = Engine::Debug::AddListener(
        [&](const std::string& message, const std::string&, Engine::LogType type)
        {
            if (type == Engine::LogType::Warning)
                warnings.push_back(message);
        });
    std::shared_ptr<Engine::AudioClip> clip = Engine::AudioClip::Load(file.string(), "Audio/Bad");
    Engine::Debug::RemoveListener(listener);
    std::filesystem::remove(file);

    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->IsSilent());
    EXPECT_EQ(clip->Name(), "Audio/Bad");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("not a WAV file"), std::string::npos) << warnings[0];
}

// Ogg Vorbis, as the browser build packs the game's sounds: a half-second 440 Hz tone at half
// scale (made by sox and Debian's oggenc) decodes to that tone, whole.
std::vector<uint8_t> ToneFile()
{
    std::ifstream in("tests/engine/audio/fixtures/Tone.ogg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(VorbisDecoder, DecodesToTheSoundThatWasEncoded)
{
    std::string error;
    std::unique_ptr<Engine::VorbisDecoder> decoder = Engine::VorbisDecoder::Open(ToneFile(), error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->SampleRate(), 22050);
    EXPECT_EQ(decoder->Channels(), 1);
    EXPECT_EQ(decoder->FrameCount(), 11025u);
    // In parts of any size, to the end of the file.
    WavData data;
    size_t parts = 0;
    while (decoder->Decode(data.samples, 1000) > 0)
        ++parts;
    EXPECT_EQ(parts, 12u);
    ASSERT_EQ(data.samples.size(), 11025u); // every frame, no padding
    // The tone's amplitude by projection on a sine and a cosine of 440 Hz, and what is left.
    const double step = 2 * 3.14159265358979 * 440 / 22050;
    double sine = 0, cosine = 0;
    for (size_t i = 0; i < data.samples.size(); ++i)
    {
        sine += data.samples[i] * std::sin(step * static_cast<double>(i));
        cosine += data.samples[i] * std::cos(step * static_cast<double>(i));
    }
    sine *= 2.0 / static_cast<double>(data.samples.size());
    cosine *= 2.0 / static_cast<double>(data.samples.size());
    const double amplitude = std::hypot(sine, cosine);
    EXPECT_NEAR(amplitude, 0.5 * 32767, 0.05 * 0.5 * 32767);
    double residual = 0;
    for (size_t i = 0; i < data.samples.size(); ++i)
    {
        const double t = step * static_cast<double>(i);
        const double left = data.samples[i] - (sine * std::sin(t) + cosine * std::cos(t));
        residual += left * left;
    }
    EXPECT_LT(std::sqrt(residual / static_cast<double>(data.samples.size())), 0.05 * amplitude);

    // A clip of an .ogg file is what it is before it is decoded, and gives the same samples
    // whether it is decoded ahead, a part at a time, or whole when they are first asked for.
    for (bool ahead : {false, true})
    {
        std::shared_ptr<Engine::AudioClip> clip =
            Engine::AudioClip::Load("tests/engine/audio/fixtures/Tone.ogg", "Audio/Tone");
        EXPECT_FALSE(clip->IsSilent());
        EXPECT_FLOAT_EQ(clip->Duration(), 0.5f);
        EXPECT_EQ(clip->FrameCount(), 11025u);
        if (ahead)
            while (!Engine::AudioClip::DecodeAheadStep())
                continue;
        EXPECT_EQ(clip->Samples(), data.samples) << (ahead ? "decoded ahead" : "decoded when asked");
    }
    EXPECT_TRUE(Engine::AudioClip::DecodeAheadStep()) << "nothing is left to decode";
}

TEST(VorbisDecoder, RefusesWhatIsNoVorbisAndSaysWhy)
{
    const std::vector<uint8_t> tone = ToneFile();
    ASSERT_GT(tone.size(), 200u);
    const std::string text = "this is no sound";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"headers only", std::vector<uint8_t>(tone.begin(), tone.begin() + 100)},
        {"a WAV file", WavFile::Encode(WavData{22050, 1, std::vector<int16_t>(100, 1000)})},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Engine::VorbisDecoder::Open(c.bytes, error)) << c.name;
        EXPECT_NE(error.find("not an Ogg Vorbis file"), std::string::npos) << c.name << ": " << error;
    }
}
} // namespace
