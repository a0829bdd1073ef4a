#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITweens.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/input/InputController.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/ui/GameScreen.h"
#include "game/ui/ScreensController.h"
#include "game/ui/WinScreen.h"

namespace Varnello::UI
{
// ---- screens controller --------------------------------------------------------------------

namespace
{
// Adds the name of `Kind` to `missing` when no template of that kind is among `templates`.
template <class Kind> void NoteMissingKind(const std::vector<Engine::Ref<ScreenBase>>& templates, std::string& missing)
{
    for (const Engine::Ref<ScreenBase>& entry : templates)
        if (dynamic_cast<Kind*>(entry.Get()))
            return;
    missing += (missing.empty() ? "" : ", ") + Engine::TypeOf<Kind>().name;
}
} // namespace

void ScreensController::Reflect(Engine::TypeBuilder<ScreensController>& b)
{
    b.Name("Varnello.UI.ScreensController")
        .Base<Engine::Component>()
        .Field("parent", &ScreensController::parent, Engine::Required)
        .Field("screenPrefabs", &ScreensController::screenPrefabs, Engine::Required)
        .Field("delayBeforeWinScreenShowing", &ScreensController::delayBeforeWinScreenShowing)
        .Field("delayBeforeLoseScreenShowing", &ScreensController::delayBeforeLoseScreenShowing);
}

void ScreensController::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    std::string missing;
    NoteMissingKind<LoadingScreen>(screenPrefabs, missing);
    NoteMissingKind<GameScreen>(screenPrefabs, missing);
    NoteMissingKind<WinScreen>(screenPrefabs, missing);
    NoteMissingKind<LoseScreen>(screenPrefabs, missing);
    if (!missing.empty())
        context.Fail(place.Of("screenPrefabs"), fmt::format("expected a template of each screen kind (LoadingScreen, "
                                                            "GameScreen, WinScreen, LoseScreen); there is none of: {}",
                                                            missing));
}

void ScreensController::OnEnable()
{
    stateSubscription = Mediator::Instance()->StateMachine()->GameStateChangedCallback().Subscribe(
        this, &ScreensController::GameStateHandling);
}

void ScreensController::OnDisable()
{
    // Disabled, the controller no longer follows the game's states.
    stateSubscription.End();
}

template <class T> T* ScreensController::ShowScreen()
{
    DestroyCurrentScreen();
    for (const Engine::Ref<ScreenBase>& entry : screenPrefabs)
    {
        if (!entry)
            continue;
        if (T* typed = dynamic_cast<T*>(entry.Get()))
        {
            T* copy = GetWorld()->Instantiate(*typed, &parent->GetTransform(), false);
            copy->Owner().SetName(typed->Owner().Name());
            return copy;
        }
    }
    Engine::Debug::LogError(
        fmt::format("The screens controller has no screen template of kind {}.", Engine::TypeOf<T>().name));
    return nullptr;
}

void ScreensController::DestroyCurrentScreen()
{
    if (!currentScreen)
        return;
    GetWorld()->Destroy(&currentScreen->Owner());
    currentScreen = nullptr;
}

void ScreensController::ShowLoadingScreen()
{
    currentScreen = ShowScreen<LoadingScreen>();
}

void ScreensController::ShowGameScreen()
{
    GameScreen* screen = ShowScreen<GameScreen>();
    if (!screen)
        return;
    screen->Setup(GetCurrentLevelNumber());
    screenSubscription = screen->StartGameCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

void ScreensController::ShowWinScreen()
{
    StartRoutine(ShowWinScreenRoutine(delayBeforeWinScreenShowing));
}
void ScreensController::ShowLoseScreen()
{
    StartRoutine(ShowLoseScreenRoutine());
}

Engine::Routine ScreensController::ShowLoseScreenRoutine()
{
    co_await Engine::WaitForSeconds{delayBeforeLoseScreenShowing};
    // The game screen still shows how far the character got; the lose screen replaces it.
    auto* game = dynamic_cast<GameScreen*>(currentScreen.Get());
    float reached = game ? game->Reached() : 0.0f;
    LoseScreen* screen = ShowScreen<LoseScreen>();
    if (!screen)
        co_return;
    // A loss leaves the stored index as it was: this is the level just lost.
    screen->Setup(GetCurrentLevelNumber(), reached);
    screenSubscription = screen->TryAgainButtonClickedCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

Engine::Routine ScreensController::ShowWinScreenRoutine(float delay)
{
    co_await Engine::WaitForSeconds{delay};
    WinScreen* screen = ShowScreen<WinScreen>();
    if (!screen)
        co_return;
    // The win result has advanced the stored index already: this is the level just won.
    screen->Setup(GetCurrentLevelNumber() - 1);
    screenSubscription = screen->NextLevelButtonClickedCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

void ScreensController::GameStateHandling(GameState state)
{
    switch (state)
    {
    case GameState::Initialization: ShowLoadingScreen(); break;
    case GameState::WaitingStart: ShowGameScreen(); break;
    case GameState::Lose: ShowLoseScreen(); break;
    case GameState::Win: ShowWinScreen(); break;
    default: break; // the game screen stays
    }
}

void ScreensController::PullClickSource(ClickType clickType)
{
    Mediator::Instance()->StateMachine()->HandleClick(clickType);
}

int ScreensController::GetCurrentLevelNumber() const
{
    // The 1-based number; an index at the top of its range shows that top rather than overflow.
    int32_t index = Mediator::Instance()->LevelsController()->saveLoadData.currentLevelIndex;
    return index < std::numeric_limits<int32_t>::max() ? index + 1 : index;
}

void SafeArea::InitSafeArea()
{
    Engine::UIRect* rect = GetComponent<Engine::UIRect>();
    if (!rect)
        return;
    Engine::ScreenRect area = Engine::Screen::SafeArea();
    float width = static_cast<float>(Engine::Screen::Width());
    float height = static_cast<float>(Engine::Screen::Height());
    rect->SetAnchors(Engine::Vector2(area.x / width, area.y / height),
                     Engine::Vector2((area.x + area.width) / width, (area.y + area.height) / height));
}

// ---- game screen ---------------------------------------------------------------------------

void StartInputHandler::Reflect(Engine::TypeBuilder<StartInputHandler>& b)
{
    b.Name("Varnello.UI.StartInputHandler")
        .Base<Engine::Component>()
        .Field("handler", &StartInputHandler::handler, Engine::Required)
        .Field("hand", &StartInputHandler::hand, Engine::Required)
        .Field("tapSymbol", &StartInputHandler::tapSymbol, Engine::Required)
        .Field("offsetAmplitude", &StartInputHandler::offsetAmplitude)
        .Field("startHandScale", &StartInputHandler::startHandScale)
        .Field("animateStepTime", &StartInputHandler::animateStepTime)
        .Field("animateTapTime", &StartInputHandler::animateTapTime)
        .Field("intervalBetweenSteps", &StartInputHandler::intervalBetweenSteps);
}

void StartInputHandler::PlayHandlerAnimation()
{
    using Engine::Tweens;
    using Engine::UITweens;
    float x0 = handler->AnchoredPosition().x;
    Engine::Transform& handTransform = hand->GetTransform();
    handSequence = Tweens::CreateSequence();
    handSequence.Append(Tweens::ScaleUniform(handTransform, startHandScale, 0))
        .AppendInterval(intervalBetweenSteps)
        .Append(Tweens::ScaleUniform(handTransform, 1, animateTapTime))
        .Join(UITweens::Fade(*tapSymbol, 1, animateTapTime))
        .AppendInterval(intervalBetweenSteps)
        .Append(UITweens::AnchorMoveX(*handler, x0 - offsetAmplitude, animateStepTime).SetEase(Engine::Ease::Linear))
        .AppendInterval(intervalBetweenSteps)
        .Append(UITweens::AnchorMoveX(*handler, 0, animateStepTime).SetEase(Engine::Ease::Linear))
        .Append(UITweens::AnchorMoveX(*handler, x0 + offsetAmplitude, animateStepTime).SetEase(Engine::Ease::Linear))
        .AppendInterval(intervalBetweenSteps)
        .Append(UITweens::AnchorMoveX(*handler, 0, animateStepTime).SetEase(Engine::Ease::Linear))
        .Append(Tweens::ScaleUniform(handTransform, startHandScale, animateTapTime))
        .Join(UITweens::Fade(*tapSymbol, 0, animateTapTime))
        .AppendInterval(intervalBetweenSteps)
        .SetLoops(-1, Engine::LoopType::Restart);
}

void StartInputHandler::OnDestroy()
{
    handSequence.Kill(true);
}

void LevelProgressBar::Reflect(Engine::TypeBuilder<LevelProgressBar>& b)
{
    b.Name("Varnello.UI.LevelProgressBar")
        .Base<Engine::Component>()
        .Field("fill", &LevelProgressBar::fill, Engine::Required)
        .Field("currentLevelNumberText", &LevelProgressBar::currentLevelNumberText, Engine::Required);
}

float LevelProgressBar::Progress(float startZ, float endZ, float z)
{
    float span = endZ - startZ;
    if (span == 0.0f)
        return z >= endZ ? 1.0f : 0.0f;
    return (span - (endZ - z)) / span;
}

void LevelProgressBar::Setup(int currentLevelNumber)
{
    currentLevelNumberText->SetText(fmt::format("{}", currentLevelNumber));
    Level* level = Mediator::Instance()->LevelsController()->CurrentLevel();
    if (!level)
        return; // no level was created (missing content): the bar stays empty
    currentLevelData = level->GetLevelData();
    character = currentLevelData.currentCharacter;
    movedSubscription = character->MovedCallback().Subscribe(this, &LevelProgressBar::ChangeValue);
    CalculateLevelLength();
}

void LevelProgressBar::CalculateLevelLength()
{
    startRoadPosition = character->CacheTransform().Position().z;
    Finish* finish = currentLevelData.Finish();
    endRoadPosition = finish ? finish->CacheTransform().Position().z : startRoadPosition;
    distance = endRoadPosition - startRoadPosition;
}

void LevelProgressBar::ChangeValue(Engine::Vector3 currentPosition)
{
    value = Progress(startRoadPosition, endRoadPosition, currentPosition.z);
    fill->SetFillAmount(value);
}

void GameScreen::Reflect(Engine::TypeBuilder<GameScreen>& b)
{
    b.Name("Varnello.UI.GameScreen")
        .Base<ScreenBase>()
        .Field("startInputHandler", &GameScreen::startInputHandler, Engine::Required)
        .Field("levelProgressBar", &GameScreen::levelProgressBar, Engine::Required);
}

float GameScreen::Reached() const
{
    return levelProgressBar ? std::clamp(levelProgressBar->Value(), 0.0f, 1.0f) : 0.0f;
}

void GameScreen::Setup(int currentLevelNumber)
{
    startInputHandler->PlayHandlerAnimation();
    levelProgressBar->Setup(currentLevelNumber);
    firstPressSubscription =
        Mediator::Instance()->InputController()->PressedCallback().Subscribe(this, &GameScreen::InputFirstActive);
}

void GameScreen::InputFirstActive()
{
    // Only the first press starts the level.
    firstPressSubscription.End();
    startGameCallback.Raise(ClickType::Start);
    DestroyHandler();
}

void GameScreen::DestroyHandler()
{
    if (startInputHandler)
        GetWorld()->Destroy(&startInputHandler->Owner());
}

// ---- win and lose screens ------------------------------------------------------------------

void ConfettiAnimation::Reflect(Engine::TypeBuilder<ConfettiAnimation>& b)
{
    b.Name("Varnello.UI.ConfettiAnimation")
        .Base<Engine::Component>()
        .Field("prefab", &ConfettiAnimation::prefab, Engine::Required)
        .Field("sprites", &ConfettiAnimation::sprites);
}

void ConfettiAnimation::PlayAnimation()
{
    using Engine::Tweens;
    Tweens::SetCapacity(200, 150);
    sequencesConfetti.clear();
    sequencesRotate.clear();
    for (const std::shared_ptr<Engine::Sprite>& sprite : sprites)
    {
        Engine::UIImage* piece = GetWorld()->Instantiate(*prefab, &GetTransform(), false);
        piece->SetSprite(sprite);
        Engine::Vector2 p = Engine::Random::InsideUnitCircle();
        float r = Engine::Random::Range(1.0f, 3.0f);
        Engine::Transform& transform = piece->GetTransform();

        Engine::Sequence spin = Tweens::CreateSequence();
        spin.Append(Tweens::LocalRotate(transform, Engine::Vector3(0, 0, 180), 0.25f).SetEase(Engine::Ease::Linear))
            .Append(Tweens::LocalRotate(transform, Engine::Vector3(0, 0, 360), 0.25f).SetEase(Engine::Ease::Linear))
            .SetLoops(-1, Engine::LoopType::Restart);

        Engine::Sequence flight = Tweens::CreateSequence();
        flight.Append(Tweens::LocalJump(transform, Engine::Vector3(600 * p.x, 600 * p.y, 0), 300, 1, 0.3f))
            .Append(Engine::UITweens::Fade(*piece, 0, 0.25f * r))
            .Join(Tweens::MoveY(transform, 0, r))
            .AppendCallback(
                [this, spin]() mutable
                {
                    // This piece's spin stops with its flight: out of the list (a later call may
                    // have made a new one, which no longer holds it), ended at its end state.
                    std::erase(sequencesRotate, spin);
                    spin.Kill(true);
                });
        sequencesRotate.push_back(spin);
        sequencesConfetti.push_back(flight);
    }
}

void ConfettiAnimation::OnDestroy()
{
    for (Engine::Sequence& sequence : sequencesRotate)
        sequence.Kill(true);
    for (Engine::Sequence& sequence : sequencesConfetti)
        sequence.Kill(true);
}

void WinScreen::Reflect(Engine::TypeBuilder<WinScreen>& b)
{
    b.Name("Varnello.UI.WinScreen")
        .Base<ScreenBase>()
        .Field("nextLevelButton", &WinScreen::nextLevelButton, Engine::Required)
        .Field("winText", &WinScreen::winText, Engine::Required)
        .Field("confettiAnimation", &WinScreen::confettiAnimation)
        .Field("delayBeforeConfetti", &WinScreen::delayBeforeConfetti)
        .Field("winSound", &WinScreen::winSound);
}

void WinScreen::Setup(int winLevelNumber)
{
    winText->SetText(fmt::format("LEVEL {} COMPLETE", winLevelNumber));
}

void WinScreen::OnFirstFrame()
{
    buttonSubscription = nextLevelButton->ClickedCallback().Subscribe(this, &WinScreen::HandleNextLevelClicked);
    StartRoutine(ConfettiRoutine());
}

void WinScreen::HandleNextLevelClicked()
{
    nextLevelButtonClickedCallback.Raise(ClickType::MoveNext);
}

Engine::Routine WinScreen::ConfettiRoutine()
{
    co_await Engine::WaitForSeconds{delayBeforeConfetti};
    if (confettiAnimation)
        confettiAnimation->PlayAnimation();
    if (winSound)
        winSound->Play();
}

void LoseScreen::Reflect(Engine::TypeBuilder<LoseScreen>& b)
{
    b.Name("Varnello.UI.LoseScreen")
        .Base<ScreenBase>()
        .Field("tryAgainButton", &LoseScreen::tryAgainButton, Engine::Required)
        .Field("loseSound", &LoseScreen::loseSound)
        .Field("levelText", &LoseScreen::levelText)
        .Field("reachedFill", &LoseScreen::reachedFill)
        .Field("reachedText", &LoseScreen::reachedText)
        .Field("content", &LoseScreen::content)
        .Field("popFrom", &LoseScreen::popFrom)
        .Field("popSeconds", &LoseScreen::popSeconds);
}

void LoseScreen::Setup(int loseLevelNumber, float reached)
{
    if (levelText)
        levelText->SetText(fmt::format("LEVEL {}", loseLevelNumber));
    reached = std::clamp(reached, 0.0f, 1.0f);
    if (reachedFill)
        reachedFill->SetFillAmount(reached);
    if (reachedText)
        reachedText->SetText(fmt::format("{:.0f} % OF THE WAY", std::floor(reached * 100.0f)));
}

void LoseScreen::OnFirstFrame()
{
    buttonSubscription = tryAgainButton->ClickedCallback().Subscribe(this, &LoseScreen::HandleTryAgainClicked);
    if (loseSound)
        loseSound->Play();
    if (content && popSeconds > 0)
    {
        Engine::Transform& transform = content->GetTransform();
        transform.SetLocalScale(Engine::Vector3(popFrom));
        pop = Engine::Tweens::ScaleUniform(transform, 1.0f, popSeconds).SetEase(Engine::Ease::OutBack);
    }
}

void LoseScreen::OnDestroy()
{
    pop.Kill();
}

void LoseScreen::HandleTryAgainClicked()
{
    tryAgainButtonClickedCallback.Raise(ClickType::Restart);
}
} // namespace Varnello::UI
