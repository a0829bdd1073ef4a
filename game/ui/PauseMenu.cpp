#include "game/ui/PauseMenu.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/scene/World.h"
#include "game/core/PlayerSettings.h"

namespace Varnello::UI
{
using Application::PlayerSetting;
using Application::PlayerSettings;

void PauseMenu::Reflect(Engine::TypeBuilder<PauseMenu>& b)
{
    b.Name("Varnello.UI.PauseMenu")
        .Base<Engine::Component>()
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("panel", &PauseMenu::panel)
        .Field("resumeButton", &PauseMenu::resumeButton)
        .Field("soundToggle", &PauseMenu::soundToggle)
        .Field("musicToggle", &PauseMenu::musicToggle)
        .Field("vibrationToggle", &PauseMenu::vibrationToggle)
        .Field("sharePlayDataToggle", &PauseMenu::sharePlayDataToggle, Engine::Required);
}

void PauseMenu::OnEnable()
{
    subscriptions += pauseButton->ClickedCallback().Subscribe(this, &PauseMenu::Pause);
    subscriptions += resumeButton->ClickedCallback().Subscribe(this, &PauseMenu::Resume);
    subscriptions += soundToggle->ValueChangedCallback().Subscribe(this, &PauseMenu::HandleSound);
    subscriptions += musicToggle->ValueChangedCallback().Subscribe(this, &PauseMenu::HandleMusic);
    subscriptions += vibrationToggle->ValueChangedCallback().Subscribe(this, &PauseMenu::HandleVibration);
    subscriptions += sharePlayDataToggle->ValueChangedCallback().Subscribe(this, &PauseMenu::HandleSharePlayData);
    panel->SetActive(false);
}

void PauseMenu::OnDisable()
{
    if (paused)
        Resume();
    // Enabling it again adds its listeners again.
    subscriptions.EndAll();
}

void PauseMenu::Pause()
{
    if (paused)
        return;
    paused = true;
    GetWorld()->SetGamePaused(true);
    // The switches show what is stored, whoever changed it last.
    soundToggle->SetIsOnWithoutNotify(PlayerSettings::IsOn(PlayerSetting::Sound));
    musicToggle->SetIsOnWithoutNotify(PlayerSettings::IsOn(PlayerSetting::Music));
    vibrationToggle->SetIsOnWithoutNotify(PlayerSettings::IsOn(PlayerSetting::Vibration));
    sharePlayDataToggle->SetIsOnWithoutNotify(PlayerSettings::IsOn(PlayerSetting::SharePlayData));
    panel->SetActive(true);
    pauseButton->Owner().SetActive(false);
}

void PauseMenu::Resume()
{
    if (!paused)
        return;
    paused = false;
    GetWorld()->SetGamePaused(false);
    if (panel)
        panel->SetActive(false);
    if (pauseButton)
        pauseButton->Owner().SetActive(true);
}

void PauseMenu::OnFrame()
{
    if (!Engine::Input::BackPressedThisFrame())
        return;
    if (paused)
        Resume();
    else
        Pause();
}

void PauseMenu::OnPause(bool applicationPaused)
{
    if (applicationPaused)
        Pause();
}

void PauseMenu::HandleSound(bool on)
{
    PlayerSettings::Set(PlayerSetting::Sound, on);
}

void PauseMenu::HandleMusic(bool on)
{
    PlayerSettings::Set(PlayerSetting::Music, on);
}

void PauseMenu::HandleVibration(bool on)
{
    PlayerSettings::Set(PlayerSetting::Vibration, on);
    // A short buzz says that vibration is back.
    if (on)
        Engine::Haptics::Vibrate(0.5f, 0.05f);
}

void PauseMenu::HandleSharePlayData(bool on)
{
    PlayerSettings::Set(PlayerSetting::SharePlayData, on);
}
} // namespace Varnello::UI
