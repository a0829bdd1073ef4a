#include "game/ui/WinScreen.h"

#include <fmt/format.h>

#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"

namespace Varnello::UI
{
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
} // namespace Varnello::UI
