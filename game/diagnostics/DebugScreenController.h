// The developer's debug panel: a list of every level configuration by number and template name,
// where choosing one replaces the current level by it and sets its character running at once,
// bypassing the game's states (no state is broadcast); and three background modes for
// recording the game: a chroma-key backdrop, a plain one, and the scene's own sky. The panel is
// hidden after its first frame and shown and hidden by the view's activator button.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/diagnostics/DebugScreenView.h"

namespace Varnello
{
class Level;

class DebugScreenController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DebugScreenController>& b)
    {
        b.Name("Varnello.DebugScreenController")
            .Base<Engine::Component>()
            .Field("debugScreenView", &DebugScreenController::debugScreenView, Engine::Required)
            .Field("chromakeyColor", &DebugScreenController::chromakeyColor, Engine::Range{0, 1})
            .Field("standardColor", &DebugScreenController::standardColor, Engine::Range{0, 1})
            .Field("canSwitchBackground", &DebugScreenController::canSwitchBackground);
    }

    // The backdrop behind the scene that the three toggles choose between.
    enum class Background
    {
        Chromakey,     // sky and fog of chromakeyColor, for keying the game out of a recording
        Standard,      // sky and fog of standardColor
        StandardLight, // the sky and fog the scene's camera was authored with
    };

    // Fills the level list, wires the widgets and hides the panel.
    void OnFirstFrame() override;
    // The developer's tools go on while the game is paused.
    bool RunsWhilePaused() const override { return true; }

    Background CurrentBackground() const { return background; }

private:
    void InitLevelsDropdown();
    Level* LoadLevelPrefab(int index);
    void HandleActivatorClicked();
    void HandleLevelChosen(int32_t index);
    void HandleBackgroundToggled(Background mode, bool isOn);
    void ApplyBackground(Background mode);
    Engine::UIToggle* ToggleOf(Background mode) const;

    Engine::Ref<DebugScreenView> debugScreenView;
    Engine::Color chromakeyColor{0, 1, 0, 1};
    Engine::Color standardColor{0, 0, 0, 1};
    bool canSwitchBackground = true;

    Background background = Background::StandardLight;
    // The camera's own look, kept while another backdrop is shown.
    bool sceneLookKept = false;
    Engine::Color sceneSkyColor;
    Engine::Color sceneFogColor;
    Engine::Subscriptions subscriptions;
};
} // namespace Varnello
