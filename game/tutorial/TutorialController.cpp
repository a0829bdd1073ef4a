#include "game/tutorial/TutorialController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/character/Character.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/input/InputController.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/levels/Road.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/tutorial/TutorialHint.h"
#include "game/tutorial/TutorialShootingTrigger.h"
#include "game/ui/ScreensController.h"
#include "game/walls/DestructibleWall.h"

namespace Varnello
{
namespace
{
constexpr float SlowTimeScale = 0.1f;
// The dodge crawls less: the character has to drift across in game time.
constexpr float DodgeTimeScale = 0.3f;
// Clear of the dodge's wall by this much (beside the body) ends its lesson; back inside it starts
// it again.
constexpr float DodgeClearance = 0.15f;
constexpr float NormalTimeScale = 1.0f;
constexpr float RampStep = 0.1f;
constexpr float RampWait = 0.005f; // seconds of game time; a frame may hold several waits
constexpr float HintScaleDuration = 0.2f;
} // namespace

void TutorialController::Reflect(Engine::TypeBuilder<TutorialController>& b)
{
    b.Name("Varnello.TutorialController")
        .Base<Engine::Component>()
        .Field("shootingTriggers", &TutorialController::shootingTriggers, Engine::Required)
        .Field("shootTextPrefab", &TutorialController::shootTextPrefab, Engine::Required)
        .Field("holdShootTextPrefab", &TutorialController::holdShootTextPrefab, Engine::Required)
        .Field("dodgeTrigger", &TutorialController::dodgeTrigger)
        .Field("swipeTextPrefab", &TutorialController::swipeTextPrefab);
}

Varnello::InputController* TutorialController::InputController() const
{
    return Mediator::Instance()->InputController();
}

// ---- start-up and parts --------------------------------------------------------------------

void TutorialController::OnFirstFrame()
{
    Mediator* mediator = Mediator::Instance();
    mediator->PlayEvents().tutorialStartedCallback.Raise(*this);
    started = true;
    UI::ScreensController* screens = mediator->ScreensController();
    canvasParent = screens ? screens->CanvasParent() : nullptr;
    Level* level = mediator->LevelsController() ? mediator->LevelsController()->CurrentLevel() : nullptr;
    if (!level || !level->GetLevelData().currentCharacter)
    {
        Engine::Debug::LogError(
            fmt::format("The tutorial on {} finds no level with a character; it ends at once.", Owner().Name()));
        ended = true;
        GetWorld()->Destroy(this);
        return;
    }
    levelData = level->GetLevelData();
    levelName = level->Owner().Name();
    settledTimeScale = Engine::Time::TimeScale();
    listeners.clash =
        levelData.currentCharacter->ClashedWithWallCallback().Subscribe(this, &TutorialController::ForcedEndTutorial);
    walls = level->GetContainedWalls();
    if (shootingTriggers.empty())
    {
        // Nothing to teach: blocking the shooting now would block it for the whole level.
        Engine::Debug::LogError(fmt::format(
            "The tutorial of {} has no trigger zones; it ends at once and leaves shooting free.", levelName));
        EndTutorial(0);
        return;
    }
    listeners.zones.resize(shootingTriggers.size());
    SetupCurrentTutorialPart();
    SwitchBlockShooting(true);
    SpawnTutorialElement();
}

std::string TutorialController::PartName(int32_t index) const
{
    return fmt::format("part {} of {} of the tutorial of {}", index + 1, shootingTriggers.size(), levelName);
}

void TutorialController::SetupCurrentTutorialPart()
{
    const size_t index = static_cast<size_t>(currentIndex);
    WallBase* wall = index < walls.size() ? walls[index].Get() : nullptr;
    if (auto* destructible = dynamic_cast<DestructibleWall*>(wall))
        listeners.walls += destructible->DestructedCallback().Subscribe(this, &TutorialController::EndShootingTutorial);
    else if (wall)
        Engine::Debug::LogError("Indestructible wall on tutorial");
    else
        Engine::Debug::LogError(fmt::format("There is no wall for {} (the level has {} wall{}): the part can end only "
                                            "with the tutorial.",
                                            PartName(currentIndex), walls.size(), walls.size() == 1 ? "" : "s"));
    if (TutorialShootingTrigger* trigger = shootingTriggers[index].Get())
        listeners.zones[index] = trigger->TriggerEnterCallback().Subscribe(this, &TutorialController::ShootingTutorial);
    else
        Engine::Debug::LogError(fmt::format("The trigger zone of {} is gone.", PartName(currentIndex)));
}

void TutorialController::ShootingTutorial()
{
    if (ended)
        return;
    partReachedCallback.Raise(currentIndex);
    if (shootText)
        ShowingTextAnimation(shootText->GetTransform(), 0, 1);
    if (InputController()->IsPressed())
    {
        StartShooting();
        return;
    }
    StartSlowDown();
    // Once, however often the zone is entered: the new listener replaces one added before.
    listeners.pressToStart = InputController()->PressedCallback().Subscribe(this, &TutorialController::StartShooting);
    waitingForPress = true;
}

void TutorialController::StartShooting()
{
    if (ended)
        return;
    StartSpeedUp();
    listeners.pressToStart.End();
    waitingForPress = false;
    SwitchBlockShooting(false);
    // At the first part the player's own press was refused while shooting was blocked; at later
    // parts this restarts the shooting that the press began.
    levelData.currentCharacter->ChangeShootingState(ShootingState::Shooting);
    // Each replaces the one of an earlier part, if it still listens.
    Varnello::InputController* input = InputController();
    listeners.releaseToSlowDown = input->UnPressedCallback().Subscribe(this, &TutorialController::EnableSlowMoEffect);
    listeners.pressToSpeedUp = input->PressedCallback().Subscribe(this, &TutorialController::DisableSlowMoEffect);
    partInPlay = true;
}

void TutorialController::EndShootingTutorial()
{
    if (ended)
        return;
    partDoneCallback.Raise(currentIndex);
    if (CheckOtherShootingTutorial() && shootText)
        ShowingTextAnimation(shootText->GetTransform(), 1, 0);
    if (ended)
        SettleTimeScale(NormalTimeScale); // no ramp on a controller that goes at the end of this frame
    else
        StartSpeedUp();
    // Between parts presses and releases no longer change the speed; shooting stays free.
    listeners.releaseToSlowDown.End();
    listeners.pressToSpeedUp.End();
    listeners.pressToStart.End();
    waitingForPress = false;
    partInPlay = false;
}

bool TutorialController::CheckOtherShootingTutorial()
{
    currentIndex += 1;
    if (static_cast<size_t>(currentIndex) < shootingTriggers.size())
    {
        SetupCurrentTutorialPart();
        return true;
    }
    if (HasDodgePart())
    {
        ArmDodgePart();
        return true;
    }
    EndTutorial(currentIndex - 1);
    return false;
}

// ---- the dodge -----------------------------------------------------------------------------

void TutorialController::ArmDodgePart()
{
    dodgeArmed = true;
    listeners.zones.back().End();
    // The dodge pairs with the wall after the shooting parts' walls.
    size_t index = shootingTriggers.size();
    WallBase* wall = index < walls.size() ? walls[index].Get() : nullptr;
    auto* capsule = levelData.currentCharacter->GetComponent<Engine::CapsuleCollider>();
    Engine::SplinePath* road = levelData.MainRoad() ? levelData.MainRoad()->Data().RoadSpline() : nullptr;
    if (wall && road)
        dodgeWall = SpanOnRoad(*road, *wall);
    if (!wall || !road || !capsule || !wall->isKilling || dodgeWall.destructible)
    {
        Engine::Debug::LogError(fmt::format("The dodge of the tutorial of {} has no wall to steer around after its "
                                            "shooting parts' walls; it is not taught.",
                                            levelName));
        EndTutorial(currentIndex - 1);
        return;
    }
    bodyRadius = capsule->Radius();
    listeners.dodgeZone =
        dodgeTrigger->TriggerEnterCallback().Subscribe(this, &TutorialController::HandleDodgeZoneEntered);
}

void TutorialController::HandleDodgeZoneEntered()
{
    if (ended || dodging)
        return;
    dodging = true;
    listeners.dodgeZone.End();
    partReachedCallback.Raise(static_cast<int32_t>(shootingTriggers.size()));
}

bool TutorialController::RunsClearOfDodgeWall(float margin) const
{
    float offset = levelData.currentCharacter->MovementController()->RoadFollower()->MotionOffset().x;
    float reach = dodgeWall.halfWidth + bodyRadius + margin;
    return std::abs(offset - dodgeWall.offset) >= reach;
}

void TutorialController::OnFrame()
{
    if (!dodging || ended || !levelData.currentCharacter)
        return;
    Engine::SplineFollower* follower = levelData.currentCharacter->MovementController()->RoadFollower();
    float distance = static_cast<float>(follower->Percent()) * follower->Spline()->Length();
    if (distance > dodgeWall.distance + dodgeWall.halfDepth + bodyRadius)
    {
        // Past the wall: the lesson is learnt.
        partDoneCallback.Raise(static_cast<int32_t>(shootingTriggers.size()));
        EndTutorial(currentIndex - 1);
        return;
    }
    if (dodgeSlowed && RunsClearOfDodgeWall(DodgeClearance))
    {
        dodgeSlowed = false;
        StartSpeedUp();
    }
    else if (!dodgeSlowed && !RunsClearOfDodgeWall(0))
    {
        dodgeSlowed = true;
        if (swipeText)
            if (auto* hint = swipeText->GetComponent<TutorialHint>())
                hint->SlideTowards(dodgeWall.offset > 0 ? -1.0f : 1.0f); // towards the free side
        StartSlowDown(DodgeTimeScale, TutorialHintKind::Swipe);
    }
}

void TutorialController::EndTutorial(int tutorialIndex)
{
    if (ended)
        return;
    ended = true;
    RemoveTutorialElement();
    if (tutorialIndex >= 0 && static_cast<size_t>(tutorialIndex) < listeners.zones.size())
        listeners.zones[static_cast<size_t>(tutorialIndex)].End();
    // Nothing it listens to may reach it from now on, not even later in this frame (a press in
    // the frame of a clash must not free the clashed character's shooting).
    StopListening();
    StopRamps(slowDownRamps);
    StopRamps(speedUpRamps);
    GetWorld()->Destroy(this);
}

void TutorialController::ForcedEndTutorial()
{
    if (ended)
        return;
    SettleTimeScale(NormalTimeScale);
    EndTutorial(currentIndex);
}

void TutorialController::SwitchBlockShooting(bool isBlock)
{
    levelData.currentCharacter->ShootingController()->SwitchBlockShooting(isBlock);
}

void TutorialController::StopListening()
{
    listeners = {};
    dodging = false;
    waitingForPress = false;
    partInPlay = false;
}

void TutorialController::OnDestroy()
{
    StopListening();
    StopRamps(slowDownRamps);
    StopRamps(speedUpRamps);
    // The hints live on the canvas, not in the level: a level removed mid-part takes them along.
    RemoveTutorialElement();
    SettleTimeScale(NormalTimeScale);
    if (Mediator* mediator = Mediator::Instance(); mediator && started)
        mediator->PlayEvents().tutorialEndedCallback.Raise(*this);
}

// ---- hints ---------------------------------------------------------------------------------

void TutorialController::SpawnTutorialElement()
{
    if (!canvasParent)
    {
        Engine::Debug::LogError(fmt::format("The tutorial of {} has no canvas for its hints (the screens controller's "
                                            "canvas); it teaches without them.",
                                            levelName));
        return;
    }
    Engine::Transform* parent = &canvasParent->GetTransform();
    shootText = GetWorld()->Instantiate(*shootTextPrefab, parent, false);
    shootText->Owner().SetActive(false);
    holdShootText = GetWorld()->Instantiate(*holdShootTextPrefab, parent, false);
    holdShootText->Owner().SetActive(false);
    if (swipeTextPrefab)
    {
        swipeText = GetWorld()->Instantiate(*swipeTextPrefab, parent, false);
        swipeText->Owner().SetActive(false);
    }
}

void TutorialController::RemoveTutorialElement()
{
    shootTextSequence.Kill();
    SetShootHintShown(false);
    SetHoldHintShown(false);
    SetSwipeHintShown(false);
    if (shootText)
        GetWorld()->Destroy(&shootText->Owner());
    if (holdShootText)
        GetWorld()->Destroy(&holdShootText->Owner());
    if (swipeText)
        GetWorld()->Destroy(&swipeText->Owner());
    shootText = nullptr;
    holdShootText = nullptr;
    swipeText = nullptr;
}

void TutorialController::ShowingTextAnimation(Engine::Transform& textTransform, float targetStartScale,
                                              float targetEndScale)
{
    using Engine::Tweens;
    // A new pop or shrink replaces one still playing, so that the two never fight over the scale.
    shootTextSequence.Kill();
    shootTextSequence = Tweens::CreateSequence();
    shootTextSequence.Append(Tweens::ScaleUniform(textTransform, targetStartScale, 0))
        .AppendCallback(
            [this]
            {
                if (shootText)
                    shootText->Owner().SetActive(true);
            })
        .Append(Tweens::ScaleUniform(textTransform, targetEndScale, HintScaleDuration));
    SetShootHintShown(targetEndScale > 0);
}

void TutorialController::SetShootHintShown(bool shown)
{
    if (shown == shootHintShown)
        return;
    shootHintShown = shown;
    hintChangedCallback.Raise(TutorialHintKind::Shoot, shown);
}

void TutorialController::SetHoldHintShown(bool shown)
{
    if (holdShootText)
        holdShootText->Owner().SetActive(shown);
    if (shown == holdHintShown)
        return;
    holdHintShown = shown;
    hintChangedCallback.Raise(TutorialHintKind::Hold, shown);
}

void TutorialController::SetSwipeHintShown(bool shown)
{
    if (swipeText)
        swipeText->Owner().SetActive(shown);
    if (shown == swipeHintShown)
        return;
    swipeHintShown = shown;
    hintChangedCallback.Raise(TutorialHintKind::Swipe, shown);
}

// ---- slow motion ---------------------------------------------------------------------------

void TutorialController::EnableSlowMoEffect()
{
    StartSlowDown();
}

void TutorialController::DisableSlowMoEffect()
{
    StartSpeedUp();
}

void TutorialController::StopRamps(std::vector<Engine::RoutineHandle>& ramps)
{
    for (Engine::RoutineHandle ramp : ramps)
        StopRoutine(ramp);
    ramps.clear();
}

void TutorialController::StartSlowDown()
{
    StartSlowDown(SlowTimeScale, TutorialHintKind::Hold);
}

void TutorialController::StartSlowDown(float target, TutorialHintKind hint)
{
    // The latest press or release decides.
    StopRamps(speedUpRamps);
    std::erase_if(slowDownRamps,
                  [this](Engine::RoutineHandle ramp) { return !GetWorld()->Routines().IsRunning(ramp); });
    if (Engine::RoutineHandle ramp = StartRoutine(SlowDownRoutine(target, hint));
        GetWorld()->Routines().IsRunning(ramp))
        slowDownRamps.push_back(ramp);
}

void TutorialController::StartSpeedUp()
{
    StopRamps(slowDownRamps);
    std::erase_if(speedUpRamps, [this](Engine::RoutineHandle ramp) { return !GetWorld()->Routines().IsRunning(ramp); });
    if (Engine::RoutineHandle ramp = StartRoutine(SpeedUpRoutine()); GetWorld()->Routines().IsRunning(ramp))
        speedUpRamps.push_back(ramp);
}

Engine::Routine TutorialController::SlowDownRoutine(float target, TutorialHintKind hint)
{
    // Single-precision steps: nine of them from 1.0 to a tenth (seven to the dodge's three
    // tenths), and the last assignment removes the rounding.
    while (Engine::Time::TimeScale() > target)
    {
        co_await Engine::WaitForSeconds{RampWait};
        Engine::Time::SetTimeScale(Engine::Time::TimeScale() - RampStep);
    }
    SettleTimeScale(target);
    if (hint == TutorialHintKind::Swipe)
        SetSwipeHintShown(true);
    else
        SetHoldHintShown(true);
}

Engine::Routine TutorialController::SpeedUpRoutine()
{
    SetHoldHintShown(false);
    SetSwipeHintShown(false);
    while (Engine::Time::TimeScale() < NormalTimeScale)
    {
        co_await Engine::WaitForSeconds{RampWait};
        Engine::Time::SetTimeScale(Engine::Time::TimeScale() + RampStep);
    }
    SettleTimeScale(NormalTimeScale);
}

void TutorialController::SettleTimeScale(float value)
{
    Engine::Time::SetTimeScale(value);
    if (value == settledTimeScale)
        return;
    settledTimeScale = value;
    timeScaleSettledCallback.Raise(value);
}
} // namespace Varnello
