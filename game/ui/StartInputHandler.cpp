#include "game/ui/StartInputHandler.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITweens.h"

namespace Varnello::UI
{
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
} // namespace Varnello::UI
