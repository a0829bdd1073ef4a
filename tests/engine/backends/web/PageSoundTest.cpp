// The page's sound before and after the player's first gesture, with a stand-in device that
// writes down what it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/backends/web/PageSound.h"
#include "engine/base/Log.h"

namespace
{
using Engine::AudioClip;
using Engine::PageSound;
using Engine::VoiceSettings;

struct StandInDevice final : Engine::SoundDevice
{
    explicit StandInDevice(int voices, std::vector<std::string>& calls) : voices(voices), calls(calls) {}
    const char* Name() const override { return "stand-in"; }
    int VoiceCount() const override { return voices; }
    void Start(int voice, const std::shared_ptr<const Engine::SoundSamples>& clip,
               const VoiceSettings& settings) override
    {
        calls.push_back("start " + std::to_string(voice) + " " + clip->Name() + (settings.loop ? " looped" : ""));
    }
    void Change(int voice, const VoiceSettings&) override { calls.push_back("change " + std::to_string(voice)); }
    void Stop(int voice) override { calls.push_back("stop " + std::to_string(voice)); }
    void Hold(int voice, bool held) override { calls.push_back((held ? "hold " : "let go ") + std::to_string(voice)); }
    bool IsSounding(int) const override { return true; }
    void Advance(float) override {}

    int voices;
    std::vector<std::string>& calls;
};

std::shared_ptr<AudioClip> Clip(const std::string& name)
{
    auto clip = std::make_shared<AudioClip>(22050, 1, std::vector<int16_t>(100, 1000));
    clip->SetAssetPath(name);
    return clip;
}

TEST(PageSound, MakesTheDeviceAtTheFirstGestureAndCarriesTheMusicOver)
{
    std::vector<std::string> calls;
    int made = 0;
    bool gone = false;
    {
        PageSound sound(
            4,
            [&](int voices, std::string&)
            {
                ++made;
                // A device with fewer voices than asked for: the others stay silent.
                return std::make_unique<StandInDevice>(voices - 1, calls);
            },
            [&] { gone = true; });
        VoiceSettings looped;
        looped.loop = true;
        sound.Start(0, Clip("Audio/Music"), looped);
        sound.Hold(0, true);
        sound.Start(1, Clip("Audio/Click"), VoiceSettings{});
        sound.Start(3, Clip("Audio/Win"), looped);
        EXPECT_EQ(made, 0) << "no device before the player's gesture";
        EXPECT_TRUE(sound.IsSounding(0));
        EXPECT_FALSE(sound.IsSounding(1)) << "an unlooped sound before the gesture ends at once";
        EXPECT_EQ(sound.VoiceCount(), 4);

        sound.OpenDevice();
        sound.OpenDevice();
        EXPECT_EQ(made, 1);
        EXPECT_EQ(calls, (std::vector<std::string>{"start 0 Audio/Music looped", "hold 0"}));
        EXPECT_STREQ(sound.Name(), "stand-in");

        // Then the device plays what it is given, within its voices.
        calls.clear();
        sound.Hold(0, false);
        sound.Start(2, Clip("Audio/Shot"), VoiceSettings{});
        sound.Start(3, Clip("Audio/Shot"), VoiceSettings{});
        sound.Stop(2);
        EXPECT_EQ(calls, (std::vector<std::string>{"let go 0", "start 2 Audio/Shot", "stop 2"}));
        EXPECT_TRUE(sound.IsSounding(2));
        EXPECT_FALSE(sound.IsSounding(3));
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(PageSound, WithoutADeviceThePagePlaysSilentAndSaysSo)
{
    std::vector<std::string> warnings;
    int listener = Engine::Debug::AddListener(
        [&](const std::string& message, const std::string&, Engine::LogType type)
        {
            if (type == Engine::LogType::Warning)
                warnings.push_back(message);
        });
    PageSound sound(2,
                    [](int, std::string& error) -> std::unique_ptr<Engine::SoundDevice>
                    {
                        error = "the browser made no audio context";
                        return nullptr;
                    });
    VoiceSettings looped;
    looped.loop = true;
    sound.Start(0, Clip("Audio/Music"), looped);
    sound.OpenDevice();
    Engine::Debug::RemoveListener(listener);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the browser made no audio context"), std::string::npos) << warnings[0];
    sound.Start(1, Clip("Audio/Shot"), VoiceSettings{});
    EXPECT_FALSE(sound.IsSounding(1));
}
} // namespace
