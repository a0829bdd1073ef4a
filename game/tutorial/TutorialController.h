// The shooting tutorial of a tutorial level, taught in parts. Part i pairs the trigger zone i with
// the wall i of the level (in the level's order of walls). Shooting is blocked from the level's
// start. When the character runs into the current part's zone the shoot hint pops in; with the
// finger up the game slows down to a tenth of its speed and the hold hint shows until the player
// presses. The press frees and starts the shooting; while the part lasts, a release slows the
// game down again and a press brings it back to full speed. The part ends when its wall bursts:
// full speed again, and the next part is armed or, after the last part, the hints and the
// controller go. A clash with a wall ends the tutorial at once.
//
// A tutorial may then teach the dodge: its dodge zone pairs with the level's wall after the
// shooting parts' walls, a wall to steer around. Once the shooting parts are over and the
// character runs into that zone, the game slows down to three tenths of its speed and the swipe
// hint shows, its hand swiping towards the free side, for as long as the character's body would
// run into the wall; once it runs clear, full speed again (and the lesson again if it steers back
// into the wall's way). The tutorial ends when the character has passed that wall.
//
// The controller is the only writer of the global time scale, and leaves it at exactly 1 however
// it ends: after its last part, at a clash, or with its level (a Restart in slow motion).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/tween/Sequence.h"
#include "game/levels/LevelData.h"
#include "game/levels/WallFairness.h"
#include "game/tutorial/TutorialHintKind.h"

namespace Engine
{
class UIRect;
class UIText;
} // namespace Engine

namespace Varnello
{
class InputController;
class TutorialShootingTrigger;
class WallBase;

class TutorialController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<TutorialController>& b);

    // ---- what the tutorial tells (the trace records it)
    // The time scale each time it settles at a new value: at the end of a ramp, at a clash and
    // when the controller goes.
    Engine::EventSink<float> TimeScaleSettledCallback() { return timeScaleSettledCallback.Sink(); }
    // A hint shown (true) or hidden (false).
    Engine::EventSink<TutorialHintKind, bool> HintChangedCallback() { return hintChangedCallback.Sink(); }
    // The character ran into the zone of a part (a shooting part each time it enters it), and a
    // part was done (its wall burst; the dodge's wall passed); with the part's index, the dodge
    // counting after the shooting parts.
    Engine::EventSink<int32_t> PartReachedCallback() { return partReachedCallback.Sink(); }
    Engine::EventSink<int32_t> PartDoneCallback() { return partDoneCallback.Sink(); }

    // ---- state
    int32_t CurrentIndex() const { return currentIndex; }
    // The character is in the current part's zone and the tutorial waits for the finger.
    bool IsWaitingForPress() const { return waitingForPress; }
    // The part's press came: releases and presses now change the speed.
    bool IsPartInPlay() const { return partInPlay; }
    bool IsShootHintShown() const { return shootHintShown; }
    bool IsHoldHintShown() const { return holdHintShown; }
    bool IsSwipeHintShown() const { return swipeHintShown; }
    // Every shooting part is over: what is left is the dodge, if the tutorial teaches it.
    bool AreShootingPartsOver() const { return dodgeArmed; }
    Engine::UIText* ShootText() const { return shootText.Get(); }
    Engine::UIText* HoldShootText() const { return holdShootText.Get(); }
    Engine::UIText* SwipeText() const { return swipeText.Get(); }

    // ---- hooks
    void OnFirstFrame() override;
    // The dodge: whether the character runs clear of its wall, and whether it has passed it.
    void OnFrame() override;
    // Whoever removes it (its last part, a clash, its level going): its listeners, ramps and
    // hints go with it and the time scale is 1.
    void OnDestroy() override;

private:
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<float> timeScaleSettledCallback;
    Engine::Event<TutorialHintKind, bool> hintChangedCallback;
    Engine::Event<int32_t> partReachedCallback;
    Engine::Event<int32_t> partDoneCallback;

    Varnello::InputController* InputController() const;

    // ---- parts
    void SetupCurrentTutorialPart();
    void ShootingTutorial();
    void StartShooting();
    void EndShootingTutorial();
    // ---- the dodge
    bool HasDodgePart() const { return static_cast<bool>(dodgeTrigger); }
    void ArmDodgePart();
    void HandleDodgeZoneEntered();
    // Whether the character's body keeps `margin` clear of the dodge part's wall sideways.
    bool RunsClearOfDodgeWall(float margin) const;
    bool CheckOtherShootingTutorial();
    void EndTutorial(int tutorialIndex);
    void ForcedEndTutorial();
    void SwitchBlockShooting(bool isBlock);
    // Ends every listener it added, on the zones, the walls, the input and the character.
    void StopListening();
    // The level's name and the part's number, for messages.
    std::string PartName(int32_t index) const;

    // ---- hints
    void SpawnTutorialElement();
    void RemoveTutorialElement();
    void ShowingTextAnimation(Engine::Transform& textTransform, float targetStartScale, float targetEndScale);
    void SetShootHintShown(bool shown);
    void SetHoldHintShown(bool shown);
    void SetSwipeHintShown(bool shown);

    // ---- slow motion
    void EnableSlowMoEffect();
    void DisableSlowMoEffect();
    // Down to a tenth of the speed with the hold hint, or to `target` with `hint`.
    void StartSlowDown();
    void StartSlowDown(float target, TutorialHintKind hint);
    void StartSpeedUp();
    void StopRamps(std::vector<Engine::RoutineHandle>& ramps);
    Engine::Routine SlowDownRoutine(float target, TutorialHintKind hint);
    Engine::Routine SpeedUpRoutine();
    // Sets the time scale to exactly `value` and tells when it is a new settled value.
    void SettleTimeScale(float value);

    // ---- authored
    std::vector<Engine::Ref<TutorialShootingTrigger>> shootingTriggers;
    Engine::Ref<Engine::UIText> shootTextPrefab;
    Engine::Ref<Engine::UIText> holdShootTextPrefab;
    Engine::Ref<TutorialShootingTrigger> dodgeTrigger; // none: no dodge is taught
    Engine::Ref<Engine::UIText> swipeTextPrefab;

    // ---- at run time
    Engine::Ref<Engine::UIRect> canvasParent;
    Engine::Ref<Engine::UIText> shootText;
    Engine::Ref<Engine::UIText> holdShootText;
    Engine::Ref<Engine::UIText> swipeText;
    int32_t currentIndex = 0;
    std::vector<Engine::Ref<WallBase>> walls;
    LevelData levelData;
    std::string levelName;

    Engine::Sequence shootTextSequence;
    // Ramps of each direction that may still run: a new ramp stops those of the other direction.
    std::vector<Engine::RoutineHandle> slowDownRamps;
    std::vector<Engine::RoutineHandle> speedUpRamps;
    float settledTimeScale = 1;
    bool started = false; // told to the play's observers
    bool ended = false;
    bool waitingForPress = false;
    bool partInPlay = false;
    bool shootHintShown = false;
    bool holdHintShown = false;
    bool swipeHintShown = false;
    // The dodge: armed after the shooting parts, going on from its zone until its wall is passed.
    bool dodgeArmed = false;
    bool dodging = false;
    bool dodgeSlowed = false;
    WallSpan dodgeWall;
    float bodyRadius = 0;

    // ---- its listeners: each ends when the tutorial's course removes it, and all end with it
    struct Listeners
    {
        Engine::Subscription clash;              // the character's clash: the forced end
        Engine::Subscriptions walls;             // each armed part's wall bursting
        std::vector<Engine::Subscription> zones; // each armed part's zone, by part
        Engine::Subscription dodgeZone;          // the dodge's zone, until the character enters it
        Engine::Subscription pressToStart;       // the press a part waits for
        Engine::Subscription releaseToSlowDown;  // while a part is in play
        Engine::Subscription pressToSpeedUp;     // while a part is in play
    } listeners;
};
} // namespace Varnello
