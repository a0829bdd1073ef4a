#include "game/ui/LoseScreen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace Varnello::UI
{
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
