// The player's switches: what the preference store holds, what they do to the mixer and to
// vibration, and a stored value that makes no sense.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"
#include "game/core/PlayerSettings.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace
{
using Varnello::Application::PlayerSetting;
using Varnello::Application::PlayerSettings;

// The preference store and the warnings of the persistence tests, and a world with a mixer.
class PlayerSettingsTest : public PersistenceTests::PersistenceTest
{
protected:
    Engine::World world;
    Engine::AudioMixer mixer;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        mixer.Install(world);
    }
    void TearDown() override
    {
        PersistenceTest::TearDown();
        Engine::Haptics::SetEnabled(true);
    }
};

TEST_F(PlayerSettingsTest, EverySwitchIsOnUntilSwitchedOffAndTheStoreKeepsIt)
{
    for (PlayerSetting setting : {PlayerSetting::Sound, PlayerSetting::Music, PlayerSetting::Vibration})
        EXPECT_TRUE(PlayerSettings::IsOn(setting));
    PlayerSettings::Set(PlayerSetting::Music, false);
    PlayerSettings::Set(PlayerSetting::Vibration, false);
    EXPECT_EQ(store.Values(),
              (std::map<std::string, std::string>{{"settings.music", "off"}, {"settings.vibration", "off"}}));
    EXPECT_TRUE(mixer.GroupMuted(Engine::AudioGroup::Music));
    EXPECT_FALSE(mixer.GroupMuted(Engine::AudioGroup::Sound));
    EXPECT_FALSE(Engine::Haptics::Enabled());

    // A new scene (the next run) applies what is stored.
    Engine::World next;
    Engine::AudioMixer nextMixer;
    nextMixer.Install(next);
    Engine::Haptics::SetEnabled(true);
    next.CreateObject("Game")->AddComponent<PlayerSettings>();
    EXPECT_TRUE(nextMixer.GroupMuted(Engine::AudioGroup::Music));
    EXPECT_FALSE(nextMixer.GroupMuted(Engine::AudioGroup::Sound));
    EXPECT_FALSE(Engine::Haptics::Enabled());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PlayerSettingsTest, AStoredValueThatIsNeitherOnNorOffCountsAsOnWithAWarning)
{
    store.SetString("settings.sound", "maybe");
    EXPECT_TRUE(PlayerSettings::IsOn(PlayerSetting::Sound));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("settings.sound"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("maybe"), std::string::npos) << warnings[0];
}
} // namespace
