// The pause: a button on the game screen, Escape or a phone's back key, or the application going
// to the background stops the world (World::SetGamePaused; the time scale is the tutorial's) and
// shows a panel with Resume and the player's switches for sound, music, vibration and sharing
// play data. Resume, or
// the back key again, lets the world go on. A press on the pause button is not a press for the
// game: it neither starts the level nor fires (the button keeps its presses).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIToggle.h"

namespace Varnello::UI
{
class PauseMenu : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<PauseMenu>& b);

    void Pause();
    void Resume();
    bool IsPaused() const { return paused; }
    Engine::UIButton* PauseButton() const { return pauseButton.Get(); }
    Engine::UIButton* ResumeButton() const { return resumeButton.Get(); }

    void OnEnable() override;
    // A menu that goes (its screen replaced) never leaves the world paused.
    void OnDisable() override;
    // The back key, paused or not.
    void OnFrame() override;
    bool RunsWhilePaused() const override { return true; }
    // Back from the background, the game waits on the panel.
    void OnPause(bool paused) override;

private:
    void HandleSound(bool on);
    void HandleMusic(bool on);
    void HandleVibration(bool on);
    void HandleSharePlayData(bool on);

    Engine::Ref<Engine::UIButton> pauseButton;
    Engine::Ref<Engine::SceneObject> panel;
    Engine::Ref<Engine::UIButton> resumeButton;
    Engine::Ref<Engine::UIToggle> soundToggle;
    Engine::Ref<Engine::UIToggle> musicToggle;
    Engine::Ref<Engine::UIToggle> vibrationToggle;
    Engine::Ref<Engine::UIToggle> sharePlayDataToggle;
    bool paused = false;
    Engine::Subscriptions subscriptions;
};
} // namespace Varnello::UI
