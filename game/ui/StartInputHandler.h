// The game screen's start hint: a hand that taps and swipes to show the player what to do.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

namespace Engine
{
class UIImage;
class UIRect;
} // namespace Engine

namespace Varnello::UI
{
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
} // namespace Varnello::UI
