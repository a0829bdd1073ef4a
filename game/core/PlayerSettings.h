// The player's own switches: sound effects, music, vibration and sharing play data. Each is on
// until the player switches it off; the choice is kept in the device's preference store
// ("settings.sound", "settings.music", "settings.vibration", "settings.share-play-data", each
// "on" or "off") and so lasts across runs. The
// component applies the stored switches once, when the scene is created; the pause menu changes
// them through Set.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/PlayerSetting.h"

namespace Varnello::Application
{
class PlayerSettings : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<PlayerSettings>& b)
    {
        b.Name("Varnello.Application.PlayerSettings").Base<Engine::Component>();
    }

    // The stored switch; on when nothing is stored (a value that is neither "on" nor "off" is
    // reported as a warning and counts as on).
    static bool IsOn(PlayerSetting setting);
    // Stores the switch, writes the store to the device at once, and applies it.
    static void Set(PlayerSetting setting, bool on);
    // Applies every stored switch to the current world's mixer, to vibration and to the analytics
    // services.
    static void ApplyAll();
    // The preference key of a switch.
    static std::string Key(PlayerSetting setting);

    void OnCreate() override { ApplyAll(); }

private:
    static void Apply(PlayerSetting setting, bool on);
};
} // namespace Varnello::Application
