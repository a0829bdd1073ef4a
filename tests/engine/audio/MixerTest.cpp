// The mixer with its null backend: volumes and mutes, voices that end, are stolen or lose their
// source, the pause, the listener, and the rendered mix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/World.h"

namespace
{
using Engine::AudioGroup;
using Engine::AudioSource;

constexpr int Rate = 8000;

// A clip of `seconds` of a sine at `hertz` with peak `level` (0..1).
std::shared_ptr<Engine::AudioClip> Tone(float seconds, float hertz = 440, float level = 0.5f, std::string name = "Tone")
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(level * 32767 * std::sin(2 * 3.14159265 * hertz * i / Rate));
    auto clip = std::make_shared<Engine::AudioClip>(Rate, 1, std::move(samples));
    clip->SetAssetPath(std::move(name));
    return clip;
}

class MixerTest : public ::testing::Test
{
protected:
    Engine::World world;
    Engine::NullAudioBackend* backend = nullptr;
    std::unique_ptr<Engine::AudioMixer> mixer;
    std::vector<std::string> started;

    void SetUp() override
    {
        auto made = std::make_unique<Engine::NullAudioBackend>(4);
        backend = made.get();
        backend->SetStartListener([this](const Engine::SoundSamples& clip, const Engine::VoiceSettings&)
                                  { started.push_back(clip.Name()); });
        mixer = std::make_unique<Engine::AudioMixer>(std::move(made));
        mixer->Install(world);
    }

    AudioSource* Source(const std::string& name, std::shared_ptr<Engine::AudioClip> clip, Engine::Vector3 at = {})
    {
        Engine::SceneObject* object = world.CreateObject(name);
        object->GetTransform().SetPosition(at);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }

    void Frames(int count, float seconds = 0.02f)
    {
        for (int i = 0; i < count; ++i)
            world.RunFrame(seconds);
    }
};

TEST_F(MixerTest, MasterVolumeMuteAndGroupMutesSetTheGainOfVoicesThatPlay)
{
    AudioSource* shot = Source("Shot", Tone(2));
    AudioSource* music = Source("Music", Tone(2));
    music->SetGroup(AudioGroup::Music);
    shot->SetVolume(0.5f);
    shot->Play();
    music->Play();
    EXPECT_FLOAT_EQ(mixer->CurrentGain(*shot), 0.5f);

    struct Step
    {
        const char* what;
        float master;
        bool muted, soundMuted, musicMuted;
        float shotGain, musicGain;
    };
    const Step steps[] = {
        {"master at half", 0.5f, false, false, false, 0.25f, 0.5f},
        {"mute", 0.5f, true, false, false, 0, 0},
        {"unmute", 1, false, false, false, 0.5f, 1},
        {"sound off", 1, false, true, false, 0, 1},
        {"music off", 1, false, false, true, 0.5f, 0},
    };
    for (const Step& step : steps)
    {
        mixer->SetMasterVolume(step.master);
        mixer->SetMuted(step.muted);
        mixer->SetGroupMuted(AudioGroup::Sound, step.soundMuted);
        mixer->SetGroupMuted(AudioGroup::Music, step.musicMuted);
        EXPECT_FLOAT_EQ(mixer->CurrentGain(*shot), step.shotGain) << step.what;
        EXPECT_FLOAT_EQ(mixer->CurrentGain(*music), step.musicGain) << step.what;
    }
    // A muted mixer still plays (silently), so that what it plays keeps its time.
    mixer->SetMuted(true);
    shot->PlayOneShot();
    EXPECT_EQ(mixer->SoundingCount(*shot), 2);
    EXPECT_FLOAT_EQ(mixer->CurrentGain(*shot), 0);
    mixer->SetMasterVolume(3);
    EXPECT_FLOAT_EQ(mixer->MasterVolume(), 1);
}

TEST_F(MixerTest, AVoiceEndsWithItsClipUnlessLooped)
{
    AudioSource* once = Source("Once", Tone(0.1f));
    AudioSource* looped = Source("Looped", Tone(0.1f));
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    Frames(4); // 0.08 s
    EXPECT_TRUE(once->IsPlaying());
    Frames(2); // 0.12 s
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_EQ(mixer->SoundingCount(), 1);
    looped->Stop();
    EXPECT_EQ(mixer->SoundingCount(), 0);
    EXPECT_EQ(started, (std::vector<std::string>{"Tone", "Tone"}));
}

TEST_F(MixerTest, ASourceDestroyedWhilePlayingStopsItsOwnVoiceAndLetsItsOneShotsEnd)
{
    AudioSource* wall = Source("Wall", Tone(0.5f));
    AudioSource* other = Source("Other", Tone(2));
    wall->GetTransform().SetPosition({3, 0, 0});
    wall->SetSpatial(true, 1, 10);
    wall->SetLoop(true);
    wall->Play();
    wall->PlayOneShot();
    other->Play();
    ASSERT_EQ(mixer->SoundingCount(), 3);

    world.Destroy(&wall->Owner());
    Frames(1);
    EXPECT_EQ(mixer->SoundingCount(), 2) << "the looped voice stops, the one-shot plays on";
    mixer->SetMasterVolume(0.5f); // a voice without its source still follows the mix
    Frames(25);                   // past the one-shot's end
    EXPECT_EQ(mixer->SoundingCount(), 1);
    EXPECT_TRUE(other->IsPlaying());

    other->SetEnabled(false);
    EXPECT_EQ(mixer->SoundingCount(), 0);
    // The freed voices serve new sounds.
    AudioSource* next = Source("Next", Tone(1));
    for (int i = 0; i < 4; ++i)
        next->PlayOneShot();
    EXPECT_EQ(mixer->SoundingCount(*next), 4);
    next->Stop();
    EXPECT_EQ(mixer->SoundingCount(), 0) << "Stop ends the one-shots too";
}

TEST_F(MixerTest, WhenEveryVoiceIsBusyTheOldestOneShotGivesWayButLoopsStay)
{
    AudioSource* music = Source("Music", Tone(1));
    music->SetLoop(true);
    music->Play();
    AudioSource* gun = Source("Gun", Tone(1));
    for (int i = 0; i < 3; ++i)
        gun->PlayOneShot();
    ASSERT_EQ(mixer->SoundingCount(), 4);
    gun->PlayOneShot();
    gun->PlayOneShot();
    EXPECT_EQ(mixer->SoundingCount(), 4);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(mixer->SoundingCount(*gun), 3);
}

TEST_F(MixerTest, ThePauseHoldsVoicesExceptThoseThatPlayWhilePaused)
{
    AudioSource* shot = Source("Shot", Tone(0.1f));
    AudioSource* music = Source("Music", Tone(0.1f));
    music->SetPlaysWhilePaused(true);
    shot->Play();
    music->Play();
    world.SetGamePaused(true);
    Frames(10); // 0.2 s, longer than the clips
    EXPECT_TRUE(shot->IsPlaying()) << "a held voice keeps its place";
    EXPECT_FALSE(music->IsPlaying());
    world.SetGamePaused(false);
    Frames(6);
    EXPECT_FALSE(shot->IsPlaying());
}

// The platform running the world, which says whether the application is in the background.
struct BackgroundPlatform final : Engine::PlatformPump
{
    bool inBackground = false;
    void PollEvents() override {}
    bool InBackground() const override { return inBackground; }
};

TEST_F(MixerTest, TheApplicationInTheBackgroundHoldsEveryVoice)
{
    BackgroundPlatform platform;
    world.platform = &platform;
    AudioSource* shot = Source("Shot", Tone(0.1f));
    AudioSource* music = Source("Music", Tone(0.1f));
    music->SetPlaysWhilePaused(true);
    shot->Play();
    music->Play();
    platform.inBackground = true;
    Frames(10); // 0.2 s, longer than the clips
    EXPECT_TRUE(shot->IsPlaying());
    EXPECT_TRUE(music->IsPlaying()) << "playing while the game is paused is not playing in the background";
    platform.inBackground = false;
    Frames(6);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());
    world.platform = nullptr;
}

TEST_F(MixerTest, SpatialSourcesArePannedAndFadeWithDistanceFromTheListener)
{
    Engine::SceneObject* camera = world.CreateObject("Camera");
    camera->AddComponent<Engine::AudioListener>();
    camera->GetTransform().SetRotation(Engine::Math::Euler(0, 90, 0)); // facing +X: +Z is to its left
    struct Case
    {
        Engine::Vector3 at;
        float pan, gain;
    };
    const Case cases[] = {
        {{0, 0, -4}, 1, 0.5f},  // to the right, at twice the near distance
        {{0, 0, 1}, -1, 1},     // to the left, nearer than the near distance
        {{100, 0, 0}, 0, 0.1f}, // ahead, beyond the far distance
    };
    std::vector<Engine::VoiceSettings> starts;
    backend->SetStartListener([&starts](const Engine::SoundSamples&, const Engine::VoiceSettings& settings)
                              { starts.push_back(settings); });
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        AudioSource* source = Source("Source", Tone(1), cases[i].at);
        source->SetSpatial(true, 2, 20);
        source->Play();
        ASSERT_EQ(starts.size(), i + 1);
        EXPECT_NEAR(starts[i].pan, cases[i].pan, 1e-4f) << i;
        EXPECT_NEAR(mixer->CurrentGain(*source), cases[i].gain, 1e-4f) << i;
        source->Stop();
    }
    // A source that moves is followed.
    AudioSource* moving = Source("Moving", Tone(1), {0, 0, 2});
    moving->SetSpatial(true, 2, 20);
    moving->Play();
    EXPECT_NEAR(mixer->CurrentGain(*moving), 1, 1e-4f);
    moving->GetTransform().SetPosition({0, 0, 8});
    Frames(1);
    EXPECT_NEAR(mixer->CurrentGain(*moving), 0.25f, 1e-4f);
}

TEST_F(MixerTest, PitchVariesWithinItsRangeOnEveryStart)
{
    AudioSource* shot = Source("Shot", Tone(1));
    shot->SetPitch(1.2f);
    shot->SetPitchVariation(0.05f);
    std::vector<float> pitches;
    backend->SetStartListener([&](const Engine::SoundSamples&, const Engine::VoiceSettings& settings)
                              { pitches.push_back(settings.pitch); });
    for (int i = 0; i < 40; ++i)
        shot->PlayOneShot();
    float low = *std::min_element(pitches.begin(), pitches.end());
    float high = *std::max_element(pitches.begin(), pitches.end());
    EXPECT_GE(low, 1.2f * 0.95f);
    EXPECT_LE(high, 1.2f * 1.05f);
    EXPECT_GT(high - low, 0.05f) << "the starts do not all sound alike";
}

TEST_F(MixerTest, TheRenderedMixIsPannedScaledAndHeldAtTheLimits)
{
    backend->RenderTo(Rate);
    AudioSource* left = Source("Left", Tone(0.5f, 200, 0.5f));
    Engine::SceneObject* camera = world.CreateObject("Camera");
    camera->AddComponent<Engine::AudioListener>();
    left->GetTransform().SetPosition({-1, 0, 0});
    left->SetSpatial(true, 1, 10);
    left->Play();
    Frames(10); // 0.2 s
    const Engine::WavData& mix = backend->Rendered();
    ASSERT_EQ(mix.channels, 2);
    ASSERT_EQ(mix.samples.size(), static_cast<size_t>(0.2 * Rate) * 2);
    int peakLeft = 0, peakRight = 0;
    for (size_t i = 0; i < mix.samples.size(); i += 2)
    {
        peakLeft = std::max(peakLeft, std::abs(static_cast<int>(mix.samples[i])));
        peakRight = std::max(peakRight, std::abs(static_cast<int>(mix.samples[i + 1])));
    }
    EXPECT_NEAR(peakLeft, 0.5 * 32767, 400);
    EXPECT_LT(peakRight, 50);

    // Four loud voices together are held at the limits instead of wrapping round.
    left->SetSpatial(false);
    AudioSource* loud = Source("Loud", Tone(0.5f, 200, 0.9f));
    for (int i = 0; i < 4; ++i)
        loud->PlayOneShot();
    Frames(5);
    int16_t lowest = 0, highest = 0;
    for (size_t i = static_cast<size_t>(0.2 * Rate) * 2; i < mix.samples.size(); ++i)
    {
        lowest = std::min(lowest, mix.samples[i]);
        highest = std::max(highest, mix.samples[i]);
    }
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32767);
}
} // namespace
