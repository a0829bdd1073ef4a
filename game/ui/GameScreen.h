// The game screen: the animated start hint and the level progress bar; the first press anywhere
// removes the hint and asks the game to start the level.
#pragma once

#include "engine/scene/Event.h"
#include "engine/tween/Sequence.h"
#include "game/core/ClickType.h"
#include "game/levels/LevelData.h"
#include "game/ui/ScreenBase.h"

namespace Engine
{
class UIRect;
class UIImage;
class UIText;
} // namespace Engine

namespace Varnello::UI
{
// A hand that taps and swipes to show the player what to do.
class StartInputHandler : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<StartInputHandler>& b);

    // Builds and starts the endless hint animation.
    void PlayHandlerAnimation();
    // Ends the animation at its end state.
    void OnDestroy() override;

private:
    Engine::Ref<Engine::UIRect> handler;
    Engine::Ref<Engine::UIImage> hand;
    Engine::Ref<Engine::UIImage> tapSymbol;
    float offsetAmplitude = 0;
    float startHandScale = 1;
    float animateStepTime = 0;
    float animateTapTime = 0;
    float intervalBetweenSteps = 0;
    Engine::Sequence handSequence;
};

// The share of the start-to-finish distance (along world z) that the character has covered.
class LevelProgressBar : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelProgressBar>& b);

    void Setup(int currentLevelNumber);
    float Distance() const { return distance; }
    // The share of the way shown now (0 .. 1).
    float Value() const { return value; }

    // The fill for a character at world z `z`: (distance − (end − z)) / distance; for a level
    // whose finish lies at the start, 1 once the character is at or past it, else 0.
    static float Progress(float startZ, float endZ, float z);

private:
    void CalculateLevelLength();
    void ChangeValue(Engine::Vector3 currentPosition);

    Engine::Ref<Engine::UIImage> fill;
    Engine::Ref<Engine::UIText> currentLevelNumberText;
    LevelData currentLevelData;
    float distance = 0;
    float startRoadPosition = 0;
    float endRoadPosition = 0;
    float value = 0;
    Engine::Ref<Character> character;
    Engine::Subscription movedSubscription;
};

class GameScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<GameScreen>& b);

    // Raised once, with Start, at the first press.
    Engine::EventSink<ClickType> StartGameCallback() { return startGameCallback.Sink(); }

    // Called once, right after the screen is created and before its first frame.
    void Setup(int currentLevelNumber);
    // How far along the road the character has got, as its progress bar shows it (0 .. 1).
    float Reached() const;

private:
    Engine::Event<ClickType> startGameCallback;

    void InputFirstActive();
    void DestroyHandler();

    Engine::Ref<StartInputHandler> startInputHandler;
    Engine::Ref<LevelProgressBar> levelProgressBar;
    // The first press's listener; a screen removed before any press takes it with it.
    Engine::Subscription firstPressSubscription;
};
} // namespace Varnello::UI
