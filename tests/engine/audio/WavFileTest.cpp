// WAV reading and writing, and clips that cannot be decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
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
} // namespace
