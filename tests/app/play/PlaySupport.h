// What the plays of the real levels share: the number of levels, a scratch folder, and where the
// followed character and the level's walls show on the screen of the main camera.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "app/report/LevelPlay.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "tests/support/TempFolder.h"

namespace PlayTests
{
namespace fs = std::filesystem;

inline int CountLevels()
{
    int count = 0;
    while (fs::exists(fmt::format("assets/Levels/Configs/Level_{}.json", count)))
        ++count;
    return count;
}

using TestSupport::TempFolder;

inline Varnello::GameState State()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    return mediator && mediator->StateMachine() ? mediator->StateMachine()->CurrentGameState()
                                                : Varnello::GameState::Initialization;
}

// The character of the level being played, or none.
inline Varnello::Character* PlayedCharacter()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::Level* level =
        mediator && mediator->LevelsController() ? mediator->LevelsController()->CurrentLevel() : nullptr;
    if (!level || level->Owner().IsDestroyRequested())
        return nullptr;
    return level->GetLevelData().currentCharacter.Get();
}

// Where a world point shows on the screen of the main camera: x and y as fractions of the screen
// from its bottom-left corner, and whether it is in front of the camera and inside the screen.
struct OnScreen
{
    float x = 0, y = 0;
    bool inFront = false;
    bool Inside() const { return inFront && x >= 0 && x <= 1 && y >= 0 && y <= 1; }
};

inline OnScreen Project(Engine::Vector3 world)
{
    OnScreen seen;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return seen;
    Engine::Vector3 point = camera->WorldToScreenPoint(world);
    seen.inFront = point.z > camera->nearClip;
    seen.x = point.x / static_cast<float>(Engine::Screen::Width());
    seen.y = point.y / static_cast<float>(Engine::Screen::Height());
    return seen;
}
} // namespace PlayTests
