#include "game/tutorial/TutorialHint.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITweens.h"

namespace Varnello
{
void TutorialHint::Reflect(Engine::TypeBuilder<TutorialHint>& b)
{
    b.Name("Varnello.TutorialHint")
        .Base<Engine::Component>()
        .Field("hand", &TutorialHint::hand)
        .Field("pressRing", &TutorialHint::pressRing)
        .Field("raisedScale", &TutorialHint::raisedScale)
        .Field("pressSeconds", &TutorialHint::pressSeconds)
        .Field("holdSeconds", &TutorialHint::holdSeconds)
        .Field("restSeconds", &TutorialHint::restSeconds)
        .Field("slide", &TutorialHint::slide);
}

void TutorialHint::SlideTowards(float towards)
{
    side = towards < 0 ? -1.0f : 1.0f;
    if (Owner().ActiveInHierarchy())
        PlayPress();
}

void TutorialHint::OnEnable()
{
    PlayPress();
}

void TutorialHint::OnDisable()
{
    // The hand rests raised, the ring gone, until the hint shows again.
    pressSequence.Kill(true);
}

void TutorialHint::OnFrame()
{
    if (Engine::UIRect* rect = GetComponent<Engine::UIRect>())
        rect->SetAlpha(GetWorld()->GamePaused() ? 0.0f : 1.0f);
}

void TutorialHint::PlayPress()
{
    if (!hand)
        return;
    using Engine::Tweens;
    using Engine::UITweens;
    Engine::Transform& handTransform = hand->GetTransform();
    pressSequence.Kill();
    if (!restRead)
    {
        restX = hand->AnchoredPosition().x;
        restRead = true;
    }
    pressSequence = Tweens::CreateSequence();
    pressSequence.Append(Tweens::ScaleUniform(handTransform, raisedScale, 0));
    if (slide != 0)
        pressSequence.Join(UITweens::AnchorMoveX(*hand, restX, 0));
    if (pressRing)
        pressSequence.Join(UITweens::Fade(*pressRing, 0, 0));
    pressSequence.AppendInterval(restSeconds).Append(Tweens::ScaleUniform(handTransform, 1, pressSeconds));
    if (pressRing)
        pressSequence.Join(UITweens::Fade(*pressRing, 1, pressSeconds));
    if (slide != 0)
        pressSequence.Append(UITweens::AnchorMoveX(*hand, restX + slide * side, holdSeconds));
    else
        pressSequence.AppendInterval(holdSeconds);
    pressSequence.Append(Tweens::ScaleUniform(handTransform, raisedScale, pressSeconds));
    if (pressRing)
        pressSequence.Join(UITweens::Fade(*pressRing, 0, pressSeconds));
    pressSequence.SetLoops(-1, Engine::LoopType::Restart).SetUpdate(true);
}
} // namespace Varnello
