#include "game/core/GameTypes.h"

#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsReporter.h"
#include "game/camera/CamerasController.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationMachine.h"
#include "game/character/CharacterClashAnimationMachine.h"
#include "game/character/CharacterInteractingHandler.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/ApplicationSettings.h"
#include "game/core/GameController.h"
#include "game/core/Mediator.h"
#include "game/core/PlayerSettings.h"
#include "game/core/StateMachine.h"
#include "game/diagnostics/DebugOverlay.h"
#include "game/diagnostics/DebugOverlayToggle.h"
#include "game/diagnostics/DebugScreenController.h"
#include "game/diagnostics/DebugScreenView.h"
#include "game/diagnostics/DebuggerComponent.h"
#include "game/input/InputController.h"
#include "game/input/Player.h"
#include "game/levels/Level.h"
#include "game/levels/LevelLook.h"
#include "game/levels/LevelResultHandler.h"
#include "game/levels/LevelSetting.h"
#include "game/levels/LevelWalls.h"
#include "game/levels/LevelsController.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/shooting/CommonBullet.h"
#include "game/shooting/CommonPistol.h"
#include "game/shooting/ImpactSparks.h"
#include "game/shooting/MuzzleFlash.h"
#include "game/shooting/ShootPoint.h"
#include "game/shooting/WeaponConfig.h"
#include "game/shooting/WeaponSpawnPoint.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialHint.h"
#include "game/tutorial/TutorialShootingTrigger.h"
#include "game/ui/ClashVeil.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SafeArea.h"
#include "game/ui/ScreensController.h"
#include "game/ui/WinScreen.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/HealthLabelFocus.h"
#include "game/walls/NonDestructibleWall.h"
#include "game/walls/WallHitFeedback.h"
#include "game/walls/WallPowerConfig.h"
#include "game/walls/WallVisualization.h"
#include "game/walls/WallWithHealth.h"

namespace Varnello
{
namespace
{
using Engine::TypeOf;

void RegisterCoreAndLevelTypes()
{
    // core
    TypeOf<Mediator>();
    TypeOf<StateMachine>();
    TypeOf<GameController>();
    TypeOf<Application::ApplicationSettings>();
    TypeOf<Application::PlayerSettings>();
    // levels
    TypeOf<LevelsController>();
    TypeOf<LevelResultHandler>();
    TypeOf<LevelConfig>();
    TypeOf<LevelControllerConfig>();
    TypeOf<Level>();
    TypeOf<LevelObjectCreator>();
    TypeOf<Road>();
    TypeOf<Finish>();
    TypeOf<LevelEndArea>();
    TypeOf<LevelWalls>();
    TypeOf<LevelSetting>();
    TypeOf<LevelLook>();
}

void RegisterCharacterInputAndShootingTypes()
{
    // character
    TypeOf<Character>();
    TypeOf<CharacterConfig>();
    TypeOf<CharacterMovementController>();
    TypeOf<CharacterInteractingHandler>();
    TypeOf<CharacterAnimationMachine>();
    TypeOf<CharacterClashAnimationMachine>();
    // input
    TypeOf<InputController>();
    TypeOf<InputConfig>();
    TypeOf<Player>();
    // shooting and the pool
    TypeOf<CharacterShootingController>();
    TypeOf<WeaponConfig>();
    TypeOf<BulletConfig>();
    TypeOf<CommonPistol>();
    TypeOf<ShootPoint>();
    TypeOf<WeaponSpawnPoint>();
    TypeOf<CommonBullet>();
    TypeOf<ImpactSparks>();
    TypeOf<MuzzleFlash>();
    TypeOf<ObjectPool::ObjectPooler>();
}

void RegisterWallCameraAndAnalyticsTypes()
{
    // walls
    TypeOf<WallBase>();
    TypeOf<WallWithHealth>();
    TypeOf<NonDestructibleWall>();
    TypeOf<DestructibleWall>();
    TypeOf<HealthLabelFocus>();
    TypeOf<DestructibleWallPart>();
    TypeOf<DestructibleWallConfig>();
    TypeOf<WallHitFeedback>();
    TypeOf<WallPowerConfig>();
    TypeOf<WallVisualization>();
    // camera
    TypeOf<CameraBase>();
    TypeOf<CamerasController>();
    TypeOf<CameraConfig>();
    // analytics
    TypeOf<Analytics>();
    TypeOf<AnalyticsEventsNames>();
    TypeOf<AnalyticsInitializer>();
    TypeOf<AnalyticsReporter>();
}

void RegisterScreenTutorialAndDiagnosticsTypes()
{
    // screens
    TypeOf<UI::ScreensController>();
    TypeOf<UI::SafeArea>();
    TypeOf<UI::LoadingScreen>();
    TypeOf<UI::GameScreen>();
    TypeOf<UI::PauseMenu>();
    TypeOf<UI::StartInputHandler>();
    TypeOf<UI::LevelProgressBar>();
    TypeOf<UI::WinScreen>();
    TypeOf<UI::LoseScreen>();
    TypeOf<UI::ConfettiAnimation>();
    TypeOf<UI::ClashVeil>();
    // tutorial
    TypeOf<TutorialController>();
    TypeOf<TutorialShootingTrigger>();
    TypeOf<TutorialHint>();
    // diagnostics
    TypeOf<General::DebuggerComponent>();
    TypeOf<DebugScreenView>();
    TypeOf<DebugScreenController>();
    TypeOf<DebugOverlayToggle>();
    TypeOf<DebugOverlay>();
}

constexpr void (*Parts[])() = {RegisterCoreAndLevelTypes, RegisterCharacterInputAndShootingTypes,
                               RegisterWallCameraAndAnalyticsTypes, RegisterScreenTutorialAndDiagnosticsTypes};
} // namespace

void RegisterGameTypes()
{
    for (void (*part)() : Parts)
        part();
}

std::span<void (*const)()> GameTypeParts()
{
    return Parts;
}
} // namespace Varnello
