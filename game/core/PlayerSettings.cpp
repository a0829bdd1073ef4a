#include "game/core/PlayerSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/base/DeviceStorage.h"
#include "engine/base/Log.h"
#include "engine/platform/AnalyticsServices.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"

namespace Varnello::Application
{
std::string PlayerSettings::Key(PlayerSetting setting)
{
    switch (setting)
    {
    case PlayerSetting::Sound: return "settings.sound";
    case PlayerSetting::Music: return "settings.music";
    case PlayerSetting::Vibration: return "settings.vibration";
    case PlayerSetting::SharePlayData: return "settings.share-play-data";
    }
    return "settings.unknown";
}

bool PlayerSettings::IsOn(PlayerSetting setting)
{
    Engine::PreferenceStore& store = Engine::DeviceStorage::Preferences();
    const std::string key = Key(setting);
    if (!store.HasKey(key))
        return true;
    const std::string value = store.GetString(key);
    if (value == "on" || value == "off")
        return value == "on";
    Engine::Debug::LogWarning("The stored setting " + key + " is '" + value +
                              "', neither 'on' nor 'off'; it counts as on.");
    return true;
}

void PlayerSettings::Set(PlayerSetting setting, bool on)
{
    Engine::PreferenceStore& store = Engine::DeviceStorage::Preferences();
    store.SetString(Key(setting), on ? "on" : "off");
    // A switch is a rare, deliberate act: it is written at once, not only when the game ends.
    if (!store.Save())
        Engine::Debug::LogWarning("The setting " + Key(setting) + " could not be written; it lasts for this run only.");
    Apply(setting, on);
}

void PlayerSettings::ApplyAll()
{
    for (PlayerSetting setting :
         {PlayerSetting::Sound, PlayerSetting::Music, PlayerSetting::Vibration, PlayerSetting::SharePlayData})
        Apply(setting, IsOn(setting));
}

void PlayerSettings::Apply(PlayerSetting setting, bool on)
{
    Engine::AudioMixer* mixer = Engine::AudioMixer::Of(Engine::World::Current());
    switch (setting)
    {
    case PlayerSetting::Sound:
        if (mixer)
            mixer->SetGroupMuted(Engine::AudioGroup::Sound, !on);
        break;
    case PlayerSetting::Music:
        if (mixer)
            mixer->SetGroupMuted(Engine::AudioGroup::Music, !on);
        break;
    case PlayerSetting::Vibration: Engine::Haptics::SetEnabled(on); break;
    case PlayerSetting::SharePlayData: Engine::AnalyticsServices::SetSharingPlayData(on); break;
    }
}
} // namespace Varnello::Application
