#include "game/diagnostics/DebugScreenController.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/render/Camera.h"
#include "game/core/Mediator.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"

namespace Varnello
{
void DebugScreenController::OnFirstFrame()
{
    DebugScreenView& view = *debugScreenView;
    InitLevelsDropdown();
    subscriptions +=
        view.Activator()->ClickedCallback().Subscribe(this, &DebugScreenController::HandleActivatorClicked);
    subscriptions +=
        view.LevelsDropdown()->ValueChangedCallback().Subscribe(this, &DebugScreenController::HandleLevelChosen);

    // The three backdrops are one choice: the scene's own sky to begin with.
    for (Background mode : {Background::Chromakey, Background::Standard, Background::StandardLight})
    {
        Engine::UIToggle* toggle = ToggleOf(mode);
        toggle->SetIsOnWithoutNotify(mode == background);
        subscriptions += toggle->ValueChangedCallback().Subscribe(
            [this, mode](bool isOn) { HandleBackgroundToggled(mode, isOn); }, this);
    }

    // The panel starts hidden; the activator lies outside it.
    Owner().SetActive(false);
}

// ---- the level list ----------------------------------------------------------------------------

void DebugScreenController::InitLevelsDropdown()
{
    Engine::UIDropdown& dropdown = *debugScreenView->LevelsDropdown();
    dropdown.ClearOptions();
    const int count = Mediator::Instance()->LevelsController()->LevelsLoader().GetAvailableLevelsCount();
    std::vector<std::string> options;
    options.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        // An entry for every configuration, so that an entry's position stays its index.
        std::string name;
        try
        {
            Level* prefab = LoadLevelPrefab(i);
            name = prefab ? prefab->Owner().Name() : "(no level)";
        }
        catch (const Engine::ContentError& error)
        {
            name = "(cannot be read)";
            Engine::Debug::LogWarning(
                fmt::format("The level list names configuration {} \"{}\": {}", i, name, error.what()));
        }
        options.push_back(fmt::format("{}) {}", i, name));
    }
    dropdown.AddOptions(options);
}

Level* DebugScreenController::LoadLevelPrefab(int index)
{
    // Looked at, not resolved: listing the levels must not change what a Restart replays.
    return Mediator::Instance()->LevelsController()->LevelsLoader().PeekLevelPrefab(index);
}

void DebugScreenController::HandleLevelChosen(int32_t index)
{
    // The chosen level replaces the current one and runs at once; the game's state and screens
    // stay as they were.
    LevelsController* levels = Mediator::Instance()->LevelsController();
    levels->InitLevel(index, LevelLoadType::Common);
    levels->StartLevel();
}

// ---- showing and hiding --------------------------------------------------------------------------

void DebugScreenController::HandleActivatorClicked()
{
    Owner().SetActive(!Owner().ActiveInHierarchy());
}

// ---- the backdrop ------------------------------------------------------------------------------

Engine::UIToggle* DebugScreenController::ToggleOf(Background mode) const
{
    const DebugScreenView& view = *debugScreenView;
    switch (mode)
    {
    case Background::Chromakey: return view.ChromakeyToggle();
    case Background::Standard: return view.StandardToggle();
    case Background::StandardLight: return view.StandardLightToggle();
    }
    return view.StandardLightToggle();
}

void DebugScreenController::HandleBackgroundToggled(Background mode, bool isOn)
{
    // One of the three is always on: turning the chosen one off keeps it on, and while the
    // backdrop may not be switched every toggle stays as it was.
    if (!canSwitchBackground || (!isOn && mode == background))
    {
        ToggleOf(mode)->SetIsOnWithoutNotify(mode == background);
        return;
    }
    if (!isOn)
        return;
    for (Background other : {Background::Chromakey, Background::Standard, Background::StandardLight})
        ToggleOf(other)->SetIsOnWithoutNotify(other == mode);
    ApplyBackground(mode);
}

void DebugScreenController::ApplyBackground(Background mode)
{
    background = mode;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return;
    if (!sceneLookKept)
    {
        sceneSkyColor = camera->skyColor;
        sceneFogColor = camera->fogColor;
        sceneLookKept = true;
    }
    switch (mode)
    {
    case Background::Chromakey: camera->skyColor = camera->fogColor = chromakeyColor; break;
    case Background::Standard: camera->skyColor = camera->fogColor = standardColor; break;
    case Background::StandardLight:
        camera->skyColor = sceneSkyColor;
        camera->fogColor = sceneFogColor;
        break;
    }
}
} // namespace Varnello
